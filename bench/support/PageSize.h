#pragma once

// Copies of a cached benchmark database with another size of encrypted page,
// made with the engine's own export, so that one benchmark run can measure the
// same data in a file written before 4 KB pages (1 KB) and in a new one.

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "db/PasswordSetting.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bench {

// The page sizes the benchmarks of the largest logbook print side by side:
// files written before 4 KB pages, and new files.
inline constexpr int kMeasuredPageSizes[] = {1024, 4096};

namespace detail {

// The statement that sets the page size of the attached database x; a fixed
// text for each size the engine accepts, so that no number is pasted into SQL.
inline const char* attachedPageSizePragma(int pageSize) {
    switch (pageSize) {
    case 512:
        return "PRAGMA x.cipher_page_size = 512";
    case 1024:
        return "PRAGMA x.cipher_page_size = 1024";
    case 2048:
        return "PRAGMA x.cipher_page_size = 2048";
    case 4096:
        return "PRAGMA x.cipher_page_size = 4096";
    case 8192:
        return "PRAGMA x.cipher_page_size = 8192";
    case 16384:
        return "PRAGMA x.cipher_page_size = 16384";
    case 32768:
        return "PRAGMA x.cipher_page_size = 32768";
    case 65536:
        return "PRAGMA x.cipher_page_size = 65536";
    default:
        return nullptr;
    }
}

inline void pageSizeCheck(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// The source opened and keyed, with its schema read: 4 KB pages first, 1 KB pages (files written
// before) when the engine does not take it.
inline sqlite3* openKeyedSource(const QString& path, const QByteArray& key) {
    const QByteArray file = path.toUtf8();
    for (const char* pragma :
         {"PRAGMA cipher_page_size = 4096", "PRAGMA cipher_page_size = 1024"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_key(db, key.constData(), int(key.size()));
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return db;
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        if (rc != SQLITE_NOTADB)
            throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
    throw std::runtime_error("cannot open " + path.toStdString() +
                             ": neither 4 KB nor 1 KB pages take the password");
}

} // namespace detail

// The path of a copy of the database cached (in the same folder) whose
// encrypted pages are pageSize bytes; made when missing or older than cached.
// The password is the one the benchmarks open their databases with.
inline QString cachedWithPageSize(const QString& cached, int pageSize) {
    const char* targetPragma = detail::attachedPageSizePragma(pageSize);
    if (!targetPragma)
        throw std::invalid_argument("no page size of the engine: " + std::to_string(pageSize));
    const QFileInfo source(cached);
    if (!source.isFile())
        throw std::runtime_error("no cached database at " + cached.toStdString());
    const QDir folder = source.absoluteDir();
    const QString target = folder.filePath(QStringLiteral("%1_page%2.%3")
                                               .arg(source.completeBaseName())
                                               .arg(pageSize)
                                               .arg(source.suffix()));
    const QFileInfo existing(target);
    if (existing.exists() && existing.lastModified() >= source.lastModified())
        return target;

    const QString building = target + QStringLiteral(".building");
    QFile::remove(building);
    // An attached file is opened with the flags of the main one, which does not
    // create files: the engine takes an empty file for a new database.
    QFile(building).open(QIODevice::WriteOnly);
    const QByteArray key = db::passwordSetting(folder.path()).toUtf8();
    sqlite3* db = detail::openKeyedSource(source.absoluteFilePath(), key);
    try {
        sqlite3_stmt* attach = nullptr;
        detail::pageSizeCheck(
            db, sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS x KEY ?", -1, &attach, nullptr),
            "attach");
        const QByteArray file = building.toUtf8();
        sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(attach, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(attach);
        sqlite3_finalize(attach);
        detail::pageSizeCheck(db, rc, "attach");
        detail::pageSizeCheck(db, sqlite3_exec(db, targetPragma, nullptr, nullptr, nullptr),
                              "page size");
        detail::pageSizeCheck(
            db, sqlite3_exec(db, "SELECT sqlcipher_export('x')", nullptr, nullptr, nullptr),
            "export");
        detail::pageSizeCheck(db, sqlite3_exec(db, "DETACH DATABASE x", nullptr, nullptr, nullptr),
                              "detach");
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(building);
        throw;
    }
    sqlite3_close_v2(db);
    QFile::remove(target);
    if (!QFile::rename(building, target))
        throw std::runtime_error("cannot move the copy to " + target.toStdString());
    return target;
}

// The figures of measure, run on the copy of cached with each measured page
// size in turn (first is set for the first run); empty when a run fails.
template <class Figures>
std::vector<Figures>
measuredByPageSize(const QString& cached,
                   const std::function<bool(const QString& copy, bool first, Figures&)>& measure) {
    std::vector<Figures> bySize;
    for (const int pageSize : kMeasuredPageSizes) {
        Figures figures;
        if (!measure(cachedWithPageSize(cached, pageSize), bySize.empty(), figures))
            return {};
        bySize.push_back(figures);
    }
    return bySize;
}

// One line of a table of figures with 1 KB and with 4 KB pages.
inline void printByPageSize(const char* name, double small, double large) {
    std::printf("%-52s %10.1f %10.1f\n", name, small, large);
}

inline void printPageSizeHeading() {
    std::printf("%-52s %10s %10s\n", "", "1 KB", "4 KB");
}

} // namespace bench
