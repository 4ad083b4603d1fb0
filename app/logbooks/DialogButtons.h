#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace logbooks {

// The default button that goes on (its caption with mnemonic, its name and
// its accessible name) and "Abbrechen", which rejects the dialog.
struct DialogButtons {
    QDialogButtonBox* box = nullptr;
    QPushButton* proceed = nullptr;
    QPushButton* cancel = nullptr;
};
DialogButtons makeDialogButtons(QDialog* dialog, const QString& caption, const QString& name,
                                const QString& accessibleName);

} // namespace logbooks
