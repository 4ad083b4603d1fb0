#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "CipherPages.h"

#include <QFile>
#include <QtEndian>
#include <vector>

namespace db {

namespace {

// The page size named by a journal that an unfinished write left beside the
// file (its header is not encrypted); 0 when there is none. The engine plays
// such a journal back into the file at its first read, and it must do that
// with the file's own page size: with the other one the engine crashes.
int pageSizeOfJournal(const QString& path) {
    QFile journal(path + QStringLiteral("-journal"));
    if (!journal.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = journal.read(28);
    static const char kMagic[] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
    if (header.size() < 28 || !header.startsWith(QByteArrayView(kMagic, sizeof kMagic)))
        return 0;
    const int size = int(qFromBigEndian<quint32>(header.constData() + 24));
    return size == kPageSize || size == kEarlierPageSize ? size : 0;
}

} // namespace

int setPageSize(sqlite3* db, int pageSize) {
    // Pragmas take no parameters: one fixed text per size.
    switch (pageSize) {
    case kPageSize:
        return sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    case kEarlierPageSize:
        return sqlite3_exec(db, "PRAGMA cipher_page_size = 1024", nullptr, nullptr, nullptr);
    default:
        return SQLITE_MISUSE;
    }
}

KeyedHandle openKeyed(const QString& path, int flags, const QByteArray& key,
                      const std::function<void(sqlite3*)>& prepare) {
    const QByteArray file = QFile::encodeName(path);
    const int journalPageSize = pageSizeOfJournal(path);
    std::vector<int> pageSizes{kPageSize, kEarlierPageSize};
    if (journalPageSize != 0)
        pageSizes = {journalPageSize};
    KeyedHandle handle;
    for (const int pageSize : pageSizes) {
        sqlite3_close_v2(handle.db);
        handle = {};
        handle.pageSize = pageSize;
        handle.rc = sqlite3_open_v2(file.constData(), &handle.db, flags, nullptr);
        if (handle.rc != SQLITE_OK)
            return handle;
        handle.opened = true;
        if (prepare)
            prepare(handle.db);
        handle.rc = sqlite3_key(handle.db, key.constData(), int(key.size()));
        if (handle.rc == SQLITE_OK)
            handle.rc = setPageSize(handle.db, pageSize);
        if (handle.rc == SQLITE_OK)
            handle.rc = sqlite3_exec(handle.db, "SELECT count(*) FROM sqlite_master", nullptr,
                                     nullptr, nullptr);
        if (handle.rc != SQLITE_NOTADB)
            return handle;
    }
    return handle;
}

} // namespace db
