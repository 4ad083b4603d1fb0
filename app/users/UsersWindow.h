#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTableWidget;
class NewUserDialog;

namespace platform {
class UserDialogs;
}

// "Benutzer": the users of the open server logbook, and for a user who may
// manage them, adding one and taking a user's right away. It works on the
// logbook open at the time of each step (gConnection).
class UsersWindow : public QDialog {
public:
    explicit UsersWindow(platform::UserDialogs& dialogs, QWidget* parent = nullptr);

    void Refresh();
    void BtHinzufuegenClick();
    void BtEntziehenClick();

    QLabel* LAngemeldet = nullptr;
    QTableWidget* LVBenutzer = nullptr;
    QPushButton* BtHinzufuegen = nullptr;
    QPushButton* BtEntziehen = nullptr;
    QPushButton* BtSchliessen = nullptr;
    // The open "Hinzufügen…" form, if any.
    QPointer<NewUserDialog> newUser;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString addUser(const QString& name, const QString& password, const QString& repeated);

    platform::UserDialogs& m_dialogs;
};
