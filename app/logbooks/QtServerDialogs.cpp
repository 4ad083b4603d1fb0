/*
 * Shows each server dialog modally over the active window. Any outcome other than Accepted,
 * closing the window included, becomes nullopt; otherwise the dialog's values are returned.
 */
#include "QtServerDialogs.h"

#include "ServerEntryDialog.h"
#include "ServerLoginDialog.h"

#include <QApplication>

namespace logbooks {

std::optional<ServerLogin> QtServerDialogs::askLogin(const Logbook& logbook, const QString& user) {
    ServerLoginDialog dialog(logbook, user, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.login();
}

std::optional<Logbook> QtServerDialogs::askServerLogbook(const Logbook& proposal) {
    ServerEntryDialog dialog(proposal, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

} // namespace logbooks
