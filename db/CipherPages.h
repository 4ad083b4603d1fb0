#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;

namespace db {

// Every encrypted page is decrypted and authenticated on its own; with 1 KB
// pages that fixed cost outweighs the reading itself, with 4 KB it hardly
// shows. Files are written with 4 KB pages; every file written before has
// 1 KB pages and is read as it is, never converted unasked.
inline constexpr int kPageSize = 4096;
inline constexpr int kEarlierPageSize = 1024;

// Sets the size of the encrypted pages of a keyed handle's main database,
// before its first read. SQLITE_MISUSE for a size other than the two above.
int setPageSize(sqlite3* db, int pageSize);

struct KeyedHandle {
    sqlite3* db = nullptr; // the caller closes it, also after a failure (its message)
    bool opened = false;   // the engine opened the file (then rc is of keying or reading)
    int rc = 0;            // SQLITE_OK once the schema was read
    int pageSize = 0;      // the page size the file was read with
};

// Opens the file with flags, keys it and reads its schema, which proves the
// password: with 4 KB pages, and on the engine's "file is encrypted or is not
// a database" once more with 1 KB pages. A wrong password fails both (one
// more key derivation). A journal left by an unfinished write names the
// file's page size, and only that one is tried. prepare runs on each new
// handle before it is keyed.
KeyedHandle openKeyed(const QString& path, int flags, const QByteArray& key,
                      const std::function<void(sqlite3*)>& prepare = {});

} // namespace db
