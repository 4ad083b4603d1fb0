#pragma once

#include <QString>

namespace db {

// Where a logbook shared by an office lives: a database on a PostgreSQL
// server. The password is handed to the server at opening and kept nowhere
// else; no message, log or setting ever carries it.
struct ServerLogbook {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
};

} // namespace db
