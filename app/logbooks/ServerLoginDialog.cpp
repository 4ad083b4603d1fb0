/*
 * Builds a login form for a logbook on a server. It shows a wrapped label naming the logbook, its
 * database, host and port, a user field filled from the caller, and a password field that echoes
 * no text. The login button accepts the dialog and stays disabled while the trimmed user name is
 * empty, checked again on every edit. After acceptance the caller reads the typed pair through
 * login().
 */
#include "ServerLoginDialog.h"

#include "DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace logbooks {

ServerLoginDialog::ServerLoginDialog(const Logbook& logbook, const QString& user, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Anmeldung"));
    setWindowTitle(QStringLiteral("Anmelden – %1").arg(logbook.name));

    // The three-string arg fills %1 to %3 in one pass; the numeric port then fills %4.
    LOrt = new QLabel(QStringLiteral("Das Fahrtenbuch „%1“ liegt in der Datenbank „%2“ auf dem "
                                     "Server „%3“ (Port %4). Bitte melden Sie sich an.")
                          .arg(logbook.name, logbook.database, logbook.host)
                          .arg(logbook.port),
                      this);
    LOrt->setObjectName(QStringLiteral("LOrt"));
    LOrt->setWordWrap(true);

    EBenutzer = new QLineEdit(user, this);
    EBenutzer->setObjectName(QStringLiteral("EBenutzer"));
    EPasswort = new QLineEdit(this);
    EPasswort->setObjectName(QStringLiteral("EPasswort"));
    EPasswort->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Benutzername:"), EBenutzer);
    fields->addRow(QStringLiteral("&Passwort:"), EPasswort);

    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("&Anmelden"), QStringLiteral("BtAnmelden"),
                          QStringLiteral("Anmelden"));
    BtAnmelden = buttons.proceed;
    BtAbbrechen = buttons.cancel;
    connect(BtAnmelden, &QPushButton::clicked, this, &QDialog::accept);
    connect(EBenutzer, &QLineEdit::textChanged, this, &ServerLoginDialog::updateButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LOrt);
    layout->addLayout(fields);
    layout->addWidget(buttons.box);
    setMinimumWidth(420);
    // Sets the button for the name passed in, since textChanged fires only on later edits.
    updateButton();
    // A user name typed before leaves only the password to type again.
    if (user.isEmpty())
        EBenutzer->setFocus();
    else
        EPasswort->setFocus();
}

ServerLogin ServerLoginDialog::login() const {
    // The name loses its surrounding spaces; the password is returned exactly as typed, spaces
    // included.
    return {EBenutzer->text().trimmed(), EPasswort->text()};
}

void ServerLoginDialog::updateButton() {
    BtAnmelden->setEnabled(!EBenutzer->text().trimmed().isEmpty());
}

} // namespace logbooks
