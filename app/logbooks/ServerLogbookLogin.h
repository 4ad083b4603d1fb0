#pragma once

#include "db/ServerLogbook.h"

#include <functional>
#include <optional>

namespace platform {
class UserDialogs;
}

namespace logbooks {

struct Logbook;
class ServerDialogs;

// Asks for the login until the server accepts it or the user gives up; a
// refused login or an unreachable server is shown with what to do, and the
// user tries again. An empty database is set up as a new logbook when the
// user agrees; one holding other tables is refused. Returns the logbook with
// the accepted login, its session left open for the program to reuse.
// beforeConnect runs once, after the first login has been typed and before
// the first connection; when it returns false the login is given up.
std::optional<db::ServerLogbook>
loginToServerLogbook(const Logbook& entry, ServerDialogs& ask, platform::UserDialogs& dialogs,
                     const std::function<bool()>& beforeConnect = {});

} // namespace logbooks
