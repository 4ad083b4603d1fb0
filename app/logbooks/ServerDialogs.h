#pragma once

#include "LogbookList.h"

#include <QString>
#include <optional>

namespace logbooks {

// What the user types to open a server logbook. It lives only as long as the
// open needs it; nothing here is ever written anywhere.
struct ServerLogin {
    QString user;
    QString password;
};

// The dialogs of server logbooks, behind an interface so that tests can
// answer them without a modal loop.
class ServerDialogs {
public:
    virtual ~ServerDialogs() = default;
    // User name and password for the logbook; the user name proposed is the
    // one just typed, never a stored one. nullopt when the user cancels.
    virtual std::optional<ServerLogin> askLogin(const Logbook& logbook, const QString& user) = 0;
    // Name, server, port and database of a logbook to add, starting from
    // proposal; nullopt when the user cancels.
    virtual std::optional<Logbook> askServerLogbook(const Logbook& proposal) = 0;
};

} // namespace logbooks
