#pragma once

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <optional>

// Opens a database file and keys it as a program that knows both sizes of
// encrypted pages does: 4 KB, and 1 KB for files written before. No key for
// an empty password (a file without encryption). Null when it does not open.
inline sqlite3* openKeyedFile(const QString& file, int flags, const QString& password) {
    const QByteArray key = password.toUtf8();
    sqlite3* db = nullptr;
    for (const char* pageSize :
         {"PRAGMA cipher_page_size = 4096", "PRAGMA cipher_page_size = 1024"}) {
        sqlite3_close_v2(db);
        db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        if (password.isEmpty())
            return db;
        sqlite3_key(db, key.constData(), int(key.size()));
        sqlite3_exec(db, pageSize, nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
            SQLITE_NOTADB)
            return db;
    }
    return db;
}

// Looks into a database file the way another program would: its own handle,
// opened with a password. Nothing when the file does not open with it.
inline std::optional<qint64> countIn(const QString& file, const char* sql,
                                     const QString& password = QStringLiteral("Lemk")) {
    std::optional<qint64> result;
    sqlite3* db = openKeyedFile(file, SQLITE_OPEN_READONLY, password);
    if (db) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return result;
}

// Runs statements on a database file with its own handle; false on an error.
// Every statement that has a parameter ?1 gets `bound` bound to it.
inline bool execIn(const QString& file, const char* sql,
                   const QString& password = QStringLiteral("Lemk"), qint64 bound = 0) {
    sqlite3* db = openKeyedFile(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, password);
    bool ok = db != nullptr;
    for (const char* next = sql; ok && next && *next;) {
        sqlite3_stmt* stmt = nullptr;
        ok = sqlite3_prepare_v2(db, next, -1, &stmt, &next) == SQLITE_OK;
        if (ok && stmt) {
            if (sqlite3_bind_parameter_count(stmt) > 0)
                sqlite3_bind_int64(stmt, 1, bound);
            int rc = SQLITE_ROW;
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(stmt);
            ok = rc == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return ok;
}

// Changes the password of a database file.
inline bool rekey(const QString& file, const QString& from, const QString& to) {
    sqlite3* db = openKeyedFile(file, SQLITE_OPEN_READWRITE, from);
    const QByteArray newKey = to.toUtf8();
    bool ok = db &&
              sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              sqlite3_rekey(db, newKey.constData(), int(newKey.size())) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}
