/*
 * Logs into a server logbook in a loop. Each round asks for user and password, opens a probe
 * connection, and then uses the database, sets up an empty one, or gives up. A DbError from
 * connecting or from the setup is shown, and the loop asks again with the last user name.
 * Cancelling, a false beforeConnect, or a declined question returns nullopt.
 */
#include "ServerLogbookLogin.h"

#include "LogbookList.h"
#include "LogbookTexts.h"
#include "ServerDialogs.h"
#include "app/global.h"
#include "platform/UserDialogs.h"
#include "schema/ServerLogbookSetup.h"

namespace logbooks {

namespace {

enum class Outcome { Open, GivenUp };

// The probe's session stays the shared one, so the main window's open
// reuses it instead of logging in again.
Outcome openOrSetUp(const db::ServerLogbook& server, const Logbook& entry,
                    platform::UserDialogs& dialogs) {
    db::Connection probe;
    probe.open(server);
    if (HoldsLogbookTables(probe))
        return Outcome::Open;
    // A database that holds tables but not the logbook's tables is refused and left unchanged.
    if (!TablesOf(probe).isEmpty()) {
        dialogs.message(NotALogbookOnServerText(server), platform::Icon::Warning);
        return Outcome::GivenUp;
    }
    if (!dialogs.question(emptyServerDatabaseQuestion(entry.name, server.database),
                          QStringLiteral("Neues Fahrtenbuch")))
        return Outcome::GivenUp;
    // The setup runs on the probe connection, after which the database counts as an open logbook.
    schema::setUpServerLogbook(probe);
    return Outcome::Open;
}

} // namespace

std::optional<db::ServerLogbook> loginToServerLogbook(const Logbook& entry, ServerDialogs& ask,
                                                      platform::UserDialogs& dialogs,
                                                      const std::function<bool()>& beforeConnect) {
    QString user;
    bool first = true;
    for (;;) {
        std::optional<ServerLogin> login = ask.askLogin(entry, user);
        if (!login)
            return std::nullopt;
        if (first && beforeConnect && !beforeConnect())
            return std::nullopt;
        first = false;
        // The typed user name is kept so that the next login dialog proposes it after a failure.
        user = login->user;
        db::ServerLogbook server;
        server.host = entry.host;
        server.port = entry.port;
        server.database = entry.database;
        server.user = login->user;
        server.password = login->password;
        // The login's copy of the password is cleared once it has been copied into server.
        login->password.clear();
        try {
            if (openOrSetUp(server, entry, dialogs) == Outcome::Open)
                return server;
            // GivenUp ends the login without asking for it again.
            return std::nullopt;
        } catch (const db::DbError& error) {
            dialogs.message(loginFailedText(entry.name, error.message()), platform::Icon::Warning);
        }
    }
}

} // namespace logbooks
