#pragma once

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace users {

struct LogbookUser {
    QString name;
    bool mayManage = false; // may add users and take their right away
};

// The users of a logbook on a server: the members of its group role. Every
// refusal is a db::DbError with a German text that says what to do; no text
// ever carries a password.
class LogbookUsers {
public:
    explicit LogbookUsers(db::Connection& connection);

    // In German order, without regard to case.
    QList<LogbookUser> list();
    // The name the server knows the program's own session by.
    QString currentUser();
    bool currentUserMayManage();

    // Why this session may not manage users, naming whom to ask; empty when
    // it may.
    QString managerRefusal();
    // Why the right of that user cannot be taken away here; empty when it can.
    QString revokeRefusal(const QString& name);

    enum class Added {
        Created, // a new login with the given password
        Admitted // a login the server already had keeps its own password
    };
    Added add(const QString& name, const QString& password, const QString& repeated);
    void revoke(const QString& name);

private:
    db::Connection& m_connection;
};

} // namespace users
