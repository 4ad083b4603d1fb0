#pragma once

#include "ServerDialogs.h"

class QWidget;

namespace logbooks {

// The server dialogs as the program shows them: modal over the active window.
class QtServerDialogs final : public ServerDialogs {
public:
    std::optional<ServerLogin> askLogin(const Logbook& logbook, const QString& user) override;
    std::optional<Logbook> askServerLogbook(const Logbook& proposal) override;
};

} // namespace logbooks
