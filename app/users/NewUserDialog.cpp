/*
 * Builds the add-user form, with name, password and repeated password fields, a hint on allowed
 * names, and OK and cancel buttons. OK passes the trimmed name and both passwords to the adder
 * given at construction. An empty answer clears the password fields and accepts the dialog; any
 * other answer leaves everything as typed and the form open. Cancel rejects without calling the
 * adder.
 */
#include "NewUserDialog.h"

#include "app/ErrorReporter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption becomes the field's buddy, so its & mnemonic moves focus to the field. Both widgets
// are created without a parent and receive one once the layout is set on the dialog.
QLineEdit* addField(QFormLayout* form, const QString& name, const QString& label,
                    QLineEdit::EchoMode echo) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setEchoMode(echo);
    auto* caption = new QLabel(label);
    caption->setBuddy(field);
    form->addRow(caption, field);
    return field;
}

} // namespace

NewUserDialog::NewUserDialog(Adder adder, QWidget* parent)
    : QDialog(parent), m_adder(std::move(adder)) {
    setObjectName(QStringLiteral("NewUserDialog"));
    setWindowTitle(QStringLiteral("Benutzer hinzufügen"));
    auto* form = new QFormLayout;
    EName = addField(form, QStringLiteral("EName"), QStringLiteral("&Benutzername:"),
                     QLineEdit::Normal);
    EKennwort = addField(form, QStringLiteral("EKennwort"), QStringLiteral("&Kennwort:"),
                         QLineEdit::Password);
    EWiederholung = addField(form, QStringLiteral("EWiederholung"),
                             QStringLiteral("Kennwort &wiederholen:"), QLineEdit::Password);
    auto* hint = new QLabel(QStringLiteral(
        "Erlaubt sind Buchstaben, Ziffern, Punkt, Unterstrich und Bindestrich; der Name beginnt "
        "mit einem Buchstaben. Mit Namen und Kennwort öffnet der neue Benutzer dieses "
        "Fahrtenbuch."));
    hint->setWordWrap(true);

    BtOK = new QPushButton(QStringLiteral("OK"));
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtAbbrechen = new QPushButton(QStringLiteral("Abbrechen"));
    BtAbbrechen->setObjectName(QStringLiteral("BtAbbrechen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOK);
    buttons->addWidget(BtAbbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(BtOK, &QPushButton::clicked, this, guard(this, &NewUserDialog::BtOKClick));
    connect(BtAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void NewUserDialog::BtOKClick() {
    const QString refusal =
        m_adder(EName->text().trimmed(), EKennwort->text(), EWiederholung->text());
    // A refusal leaves the fields untouched and shows nothing here; reporting it is up to the
    // adder.
    if (!refusal.isEmpty())
        return;
    // Cleared before accepting, so no password stays in the fields of a closed dialog.
    EKennwort->clear();
    EWiederholung->clear();
    accept();
}
