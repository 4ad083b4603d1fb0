#pragma once

#include "ServerDialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace logbooks {

// Asks user name and password for a logbook on a server. The password is
// typed blind and goes only to the caller.
class ServerLoginDialog : public QDialog {
    Q_OBJECT
public:
    ServerLoginDialog(const Logbook& logbook, const QString& user, QWidget* parent = nullptr);

    QLabel* LOrt = nullptr;
    QLineEdit* EBenutzer = nullptr;
    QLineEdit* EPasswort = nullptr;
    QPushButton* BtAnmelden = nullptr;
    QPushButton* BtAbbrechen = nullptr;

    ServerLogin login() const;

private:
    void updateButton();
};

} // namespace logbooks
