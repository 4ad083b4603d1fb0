// Backup and compaction of a database with 1 000 000 logbook entries, each
// beside its bare side measured in the same run:
//   backup (consistent copy from the open, exclusive connection, its quick
//   check, the rename) against the engine's online backup into a new file
//   plus PRAGMA quick_check of that file, both through the C API
//   (target: at most 1.3 times);
//   compaction as kompaktor makes it against sqlcipher_export into a new
//   file plus PRAGMA integrity_check of it through the C API (target: at
//   most 1.3 times).
// Printed for files with 1 KB and with 4 KB encrypted pages side by side. Each figure is the best
// of two runs, the program's and the bare runs taking turns. The filled database is cached in the
// build tree; "--rebuild" makes it anew.

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "admin/BackupCopy.h"
#include "app/global.h"
#include "bench/support/CachedDatabase.h"
#include "bench/support/PageSize.h"
#include "db/CipherPages.h"
#include "db/Connection.h"
#include "db/OnlineBackup.h"
#include "kompaktor/Compactor.h"
#include "tests/support/DatabaseFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kEntries = 1000000;
constexpr int kRounds = 2;
const QString kPassword = QStringLiteral("Lemk");

QString cachedDatabase(bool rebuild) {
    // Fifty vehicles, trips round robin in time order, as years of use leave them.
    const char* const fill =
        "INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) SELECT 'B-TR ' || x || "
        "', Lieferwagen', 1000, x % 2, x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
        "SELECT x+1 FROM c WHERE x<49) SELECT x FROM c);"
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x+1 FROM c WHERE x<?1) "
        "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, Zweck, "
        "Kategorie, Fahrer, Bemerkung) SELECT 1 + x % 50, datetime('2005-01-03 07:00:00', '+' || "
        "(x * 600) || ' seconds'), datetime('2005-01-03 07:08:20', '+' || (x * 600) || "
        "' seconds'), 10000 + x / 50 * 15, 10015 + x / 50 * 15, 1, 1, 4, 1, 1, 1, '' FROM c;"
        "COMMIT;";
    return bench::cachedDatabaseFile(QStringLiteral(TRAVIO_BENCH_CACHE_DIR),
                                     QStringLiteral("backup_%1.mdb").arg(kEntries), rebuild,
                                     [fill](const QString& file) {
                                         if (!execIn(file, fill, kPassword, kEntries - 1)) {
                                             std::fprintf(stderr, "cannot fill the database\n");
                                             std::exit(1);
                                         }
                                     });
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

[[noreturn]] void failed(sqlite3* db, const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void must(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        failed(db, what);
}

// A bare handle on file, keyed, with the page size set before the first read.
sqlite3* openBare(const QString& file, int pageSize, int flags = SQLITE_OPEN_READWRITE) {
    sqlite3* db = nullptr;
    must(db, sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr), "open");
    const QByteArray key = kPassword.toUtf8();
    must(db, sqlite3_key(db, key.constData(), int(key.size())), "key");
    must(db, db::setPageSize(db, pageSize), "page size");
    return db;
}

void runCheck(const QString& file, int pageSize, const char* pragma) {
    sqlite3* db = openBare(file, pageSize, SQLITE_OPEN_READONLY);
    sqlite3_exec(db, "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    must(db, sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr), pragma);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    must(db, rc, pragma);
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

// The page size a file opens with: the sizes the program writes.
int pageSizeOf(const QString& file) {
    for (const int size : {4096, 1024}) {
        sqlite3* db = openBare(file, size, SQLITE_OPEN_READONLY);
        const bool opens = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                        nullptr) == SQLITE_OK;
        sqlite3_close_v2(db);
        if (opens)
            return size;
    }
    std::fprintf(stderr, "%s opens with no known page size\n", qPrintable(file));
    std::exit(1);
}

struct Figures {
    double backup = 1e9, bareBackup = 1e9, compaction = 1e9, bareCompaction = 1e9;
};

// The program's backup from its open connection (the key derived before).
double programBackup(const QString& dir, const QString& target) {
    gWorkDir = dir;
    OpenDatabase();
    QElapsedTimer timer;
    timer.start();
    backup::makeBackup(*gConnection, kPassword, target);
    const double spent = seconds(timer);
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    return spent;
}

// The engine's online backup and a quick check of the copy, from a handle
// whose key is derived before.
double bareBackup(const QString& database, const QString& target, int pageSize) {
    QFile::remove(target);
    sqlite3* source = openBare(database, pageSize);
    must(source,
         sqlite3_exec(source, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
         "source");
    QElapsedTimer timer;
    timer.start();
    sqlite3* destination = openBare(target, pageSize, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    must(destination,
         sqlite3_exec(destination, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr,
                      nullptr, nullptr),
         "destination");
    sqlite3_backup* run = sqlite3_backup_init(destination, "main", source, "main");
    if (!run)
        failed(destination, "backup");
    must(destination, sqlite3_backup_step(run, -1), "backup step");
    must(destination, sqlite3_backup_finish(run), "backup finish");
    sqlite3_close_v2(destination);
    runCheck(target, pageSize, "PRAGMA quick_check");
    const double spent = seconds(timer);
    sqlite3_close_v2(source);
    return spent;
}

double programCompaction(const QString& database) {
    QElapsedTimer timer;
    timer.start();
    kompaktor::compactDatabase(database, kPassword);
    return seconds(timer);
}

// sqlcipher_export into a new file with the page size the program writes,
// and an integrity check of it.
double bareCompaction(const QString& database, const QString& target, int pageSize,
                      int resultPageSize) {
    QFile::remove(target);
    // An attached file opens with the main file's flags, which create nothing.
    QFile(target).open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    sqlite3* source = openBare(database, pageSize);
    sqlite3_stmt* attach = nullptr;
    must(source,
         sqlite3_prepare_v2(source, "ATTACH DATABASE ?1 AS kompakt KEY ?2", -1, &attach, nullptr),
         "attach");
    const QByteArray file = QFile::encodeName(target);
    const QByteArray key = kPassword.toUtf8();
    sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    must(source, sqlite3_step(attach), "attach");
    sqlite3_finalize(attach);
    const char* const resultSize = resultPageSize == 4096
                                       ? "PRAGMA kompakt.cipher_page_size = 4096"
                                       : "PRAGMA kompakt.cipher_page_size = 1024";
    must(source, sqlite3_exec(source, resultSize, nullptr, nullptr, nullptr), "result page size");
    must(source,
         sqlite3_exec(source,
                      "PRAGMA kompakt.journal_mode = OFF; PRAGMA kompakt.synchronous = OFF; "
                      "SELECT sqlcipher_export('kompakt'); DETACH DATABASE kompakt",
                      nullptr, nullptr, nullptr),
         "export");
    sqlite3_close_v2(source);
    runCheck(target, resultPageSize, "PRAGMA integrity_check");
    return seconds(timer);
}

Figures measure(const QString& cached, int pageSize) {
    QTemporaryDir work;
    const QString database = QDir(work.path()).filePath(kDatabaseFileName);
    const QString target = QDir(work.path()).filePath(QStringLiteral("20240603_090000.sav"));
    const QString bareTarget = QDir(work.path()).filePath(QStringLiteral("bare.sav"));
    auto freshDatabase = [&] {
        QFile::remove(database);
        QFile::copy(cached, database);
        QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    freshDatabase();
    std::printf("%d KB pages: %d logbook entries, %.1f MB\n", pageSize / 1024, kEntries,
                double(QFileInfo(database).size()) / 1e6);
    std::fflush(stdout);
    Figures best;
    for (int round = 0; round < kRounds; ++round) {
        best.backup = std::min(best.backup, programBackup(work.path(), target));
        best.bareBackup = std::min(best.bareBackup, bareBackup(database, bareTarget, pageSize));
    }
    for (int round = 0; round < kRounds; ++round) {
        freshDatabase();
        best.compaction = std::min(best.compaction, programCompaction(database));
        const int resultPageSize = pageSizeOf(database);
        freshDatabase();
        best.bareCompaction = std::min(
            best.bareCompaction, bareCompaction(database, bareTarget, pageSize, resultPageSize));
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool rebuild = app.arguments().contains(QStringLiteral("--rebuild"));
    const QString cached = cachedDatabase(rebuild);

    std::vector<std::pair<int, Figures>> results;
    for (const int size : {1024, 4096}) {
        try {
            const QString file =
                pageSizeOf(cached) == size ? cached : bench::cachedWithPageSize(cached, size);
            results.emplace_back(size, measure(file, size));
        } catch (const std::exception& error) {
            // A build whose connection opens only its own page size.
            std::printf("%d KB pages: not measured: %s\n", size / 1024, error.what());
            gConnection = std::make_shared<db::Connection>();
            db::Connection::dropSharedHandle();
        }
    }
    std::sort(results.begin(), results.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    std::printf("\n%-34s", "best of 2, seconds");
    for (const auto& [size, figures] : results)
        std::printf(" | %4d KB pages      ", size / 1024);
    std::printf("\n");
    auto row = [&](const char* what, double Figures::*program, double Figures::*bare) {
        std::printf("%-34s", what);
        for (const auto& [size, figures] : results)
            std::printf(" | %6.2f / %6.2f    ", figures.*program, figures.*bare);
        std::printf("\n%-34s", "  = program / bare (target <= 1.3)");
        for (const auto& [size, figures] : results)
            std::printf(" | %6.2f x           ", figures.*program / figures.*bare);
        std::printf("\n");
    };
    row("backup / bare copy + quick_check", &Figures::backup, &Figures::bareBackup);
    row("compaction / bare export + check", &Figures::compaction, &Figures::bareCompaction);
    return 0;
}
