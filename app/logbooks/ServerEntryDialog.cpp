/*
 * Collects the list name, host, port and database of a server logbook, starting from a proposal.
 * Weiter stays disabled until name, server and database each hold more than blanks, and this is
 * re-checked on every edit. entry() then builds a Server logbook from the trimmed fields.
 */
#include "ServerEntryDialog.h"

#include "DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace logbooks {

ServerEntryDialog::ServerEntryDialog(const Logbook& proposal, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_ServerFahrtenbuch"));
    setWindowTitle(QStringLiteral("Fahrtenbuch auf einem Server"));

    auto* intro = new QLabel(QStringLiteral("Geben Sie an, wo das Fahrtenbuch liegt. Eine leere "
                                            "Datenbank richtet Travio nach der Anmeldung als "
                                            "neues Fahrtenbuch ein."),
                             this);
    intro->setWordWrap(true);
    EName = new QLineEdit(proposal.name, this);
    EName->setObjectName(QStringLiteral("EName"));
    EServer = new QLineEdit(proposal.host, this);
    EServer->setObjectName(QStringLiteral("EServer"));
    EPort = new QSpinBox(this);
    EPort->setObjectName(QStringLiteral("EPort"));
    // The range 1–65535 covers every TCP port. setValue clamps a proposal outside it, so a port of
    // 0 is shown as 1.
    EPort->setRange(1, 65535);
    EPort->setValue(proposal.port);
    // No group separator, so a port such as 5432 is not shown as 5.432 in a German locale.
    EPort->setGroupSeparatorShown(false);
    EDatenbank = new QLineEdit(proposal.database, this);
    EDatenbank->setObjectName(QStringLiteral("EDatenbank"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Name des Fahrtenbuchs:"), EName);
    fields->addRow(QStringLiteral("&Server:"), EServer);
    fields->addRow(QStringLiteral("P&ort:"), EPort);
    fields->addRow(QStringLiteral("&Datenbank:"), EDatenbank);

    const DialogButtons buttons = makeDialogButtons(
        this, QStringLiteral("&Weiter"), QStringLiteral("BtWeiter"), QStringLiteral("Weiter"));
    BtWeiter = buttons.proceed;
    BtAbbrechen = buttons.cancel;
    // Accepting checks nothing beyond the three non-empty fields; whether the server can be
    // reached shows only later.
    connect(BtWeiter, &QPushButton::clicked, this, &QDialog::accept);
    // The port needs no check, because the spin box always holds a value in range.
    for (QLineEdit* edit : {EName, EServer, EDatenbank})
        connect(edit, &QLineEdit::textChanged, this, &ServerEntryDialog::updateButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(fields);
    layout->addWidget(buttons.box);
    setMinimumWidth(440);
    // Run once here, so a proposal with empty fields starts with Weiter disabled.
    updateButton();
    EName->setFocus();
}

Logbook ServerEntryDialog::entry() const {
    Logbook logbook;
    logbook.kind = LogbookKind::Server;
    // The fields are trimmed just as updateButton tests them, so a name made only of blanks cannot
    // reach the list.
    logbook.name = EName->text().trimmed();
    logbook.host = EServer->text().trimmed();
    logbook.port = EPort->value();
    logbook.database = EDatenbank->text().trimmed();
    return logbook;
}

void ServerEntryDialog::updateButton() {
    BtWeiter->setEnabled(!EName->text().trimmed().isEmpty() &&
                         !EServer->text().trimmed().isEmpty() &&
                         !EDatenbank->text().trimmed().isEmpty());
}

} // namespace logbooks
