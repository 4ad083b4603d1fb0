/*
 * Builds the button box of a dialog: a default proceed button and "Abbrechen".
 */
#include "DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace logbooks {

DialogButtons makeDialogButtons(QDialog* dialog, const QString& caption, const QString& name,
                                const QString& accessibleName) {
    DialogButtons buttons;
    buttons.box = new QDialogButtonBox(dialog);
    buttons.proceed = buttons.box->addButton(caption, QDialogButtonBox::AcceptRole);
    buttons.proceed->setObjectName(name);
    buttons.proceed->setAccessibleName(accessibleName);
    buttons.proceed->setDefault(true);
    buttons.cancel =
        buttons.box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons.cancel->setObjectName(QStringLiteral("BtAbbrechen"));
    // Only rejection is wired here. The proceed button does not close the dialog; the caller
    // connects it.
    QObject::connect(buttons.box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace logbooks
