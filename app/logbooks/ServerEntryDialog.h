#pragma once

#include "LogbookList.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace logbooks {

// Where a logbook on a server lives, and the name it gets in the list.
class ServerEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit ServerEntryDialog(const Logbook& proposal, QWidget* parent = nullptr);

    QLineEdit* EName = nullptr;
    QLineEdit* EServer = nullptr;
    QSpinBox* EPort = nullptr;
    QLineEdit* EDatenbank = nullptr;
    QPushButton* BtWeiter = nullptr;
    QPushButton* BtAbbrechen = nullptr;

    Logbook entry() const;

private:
    void updateButton();
};

} // namespace logbooks
