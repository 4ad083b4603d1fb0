// The driver time tables over the evaluation's logbook of 1 000 000 entries
// and 20 drivers (about 50 000 entries each): view 1 (every driver) and
// view 2 (one driver by days), each beside stepping the same statements
// through the bare SQLCipher API on the same connection (target: at most 2
// times the bare side), with 1 KB and with 4 KB encrypted pages. Uses the
// database that trip_list_bench builds and caches; run that first.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "evaluation/DriverTimeTables.h"

#include "app/global.h"
#include "bench/support/PageSize.h"
#include "db/Connection.h"
#include "platform/TimeZone.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Seven timed runs per side, so median picks index 3 of the seven sorted times.
constexpr int kRuns = 7;

// The statements the two views run, as the tables write them.
const char* const kAllEntries =
    "SELECT Fahrer, CAST(strftime('%s', AbDat) AS INTEGER), CAST(strftime('%s', AnDat) AS "
    "INTEGER), km_ab, km_an FROM T_vemo WHERE Fahrer IS NOT NULL AND (?1 IS NULL OR AbDat >= ?1) "
    "AND (?2 IS NULL OR AnDat <= ?2)";
// The bare side of view 1 steps this right after kAllEntries, so both sides read the entries and
// the driver names.
const char* const kDrivers = "SELECT ID, Bezeichnung FROM T_Fahrer ORDER BY Bezeichnung";
// The day number is the end time in Unix seconds divided by 86400, so an entry ending at 90 000 s
// falls on day 1 and one ending at 172 800 s on day 2.
const char* const kDays =
    "SELECT CAST(strftime('%s', AnDat) AS INTEGER) / 86400 AS Tag, SUM(km_an - km_ab), "
    "SUM(CAST(strftime('%s', AnDat) AS INTEGER) - CAST(strftime('%s', AbDat) AS INTEGER)), "
    "MIN(CAST(strftime('%s', AbDat) AS INTEGER)), MAX(CAST(strftime('%s', AnDat) AS INTEGER)) "
    "FROM T_vemo WHERE Fahrer = ?3 AND (?1 IS NULL OR AbDat >= ?1) AND (?2 IS NULL OR AnDat <= "
    "?2) GROUP BY Tag ORDER BY Tag";

// Returns the number of rows stepped, or -1 if the statement does not prepare. Summing every
// column as int64 makes each value actually be read, not just the rows counted.
qint64 bareStep(sqlite3* db, const char* sql, int driver = 0) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    // Only kDays has ?3. ?1 and ?2 stay unbound and so are NULL, which makes both date conditions
    // true for every row, like the empty range the views get.
    if (sqlite3_bind_parameter_count(stmt) >= 3)
        sqlite3_bind_int(stmt, 3, driver);
    qint64 rows = 0;
    qint64 sum = 0;
    // Any result other than a row, an error included, ends the loop as if the statement were done.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sum += sqlite3_column_int64(stmt, c);
    }
    sqlite3_finalize(stmt);
    return sum == 0x7fffffffffffffff ? -1 : rows;
}

// Converts nanoseconds to milliseconds.
double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Takes its argument by value, so sorting leaves the caller's vector as it was.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figure {
    double ours = 0;
    double bare = 0;
};

// Each run times the bare side first and then ours, so both see much the same page cache. The
// figure holds the two medians.
template <class Ours, class Bare> Figure compare(Ours ours, Bare bare) {
    std::vector<double> ourTimes, bareTimes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        bare();
        bareTimes.push_back(ms(timer));
        timer.restart();
        ours();
        ourTimes.push_back(ms(timer));
    }
    return {median(ourTimes), median(bareTimes)};
}

// Both views on a working copy of cached: figures of view 1 and view 2.
std::vector<Figure> measure(const QString& cached) {
    // Works on a copy, so the cached file stays unchanged. The copy is deleted when work goes out
    // of scope.
    QTemporaryDir work;
    const QString database = QDir(work.path()).filePath(kDatabaseFileName);
    if (!QFile::copy(cached, database))
        throw std::runtime_error("cannot copy " + cached.toStdString());
    // Makes the copy readable and writable by the owner, whatever permissions the cached file had.
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // OpenDatabase opens the file in gWorkDir, so this assignment must come first.
    gWorkDir = work.path();
    OpenDatabase();
    sqlite3* raw = gConnection->raw();

    // The measured driver is the lowest ID whose name starts with 'Fahrer Nummer'.
    const int driver = gConnection
                           ->query(QStringLiteral("SELECT MIN(ID) FROM T_Fahrer WHERE "
                                                  "Bezeichnung LIKE 'Fahrer Nummer%'"))
                           .field(0)
                           .asInt();
    const qint64 entries = gConnection
                               ->query(QStringLiteral("SELECT COUNT(*) FROM T_vemo WHERE "
                                                      "Fahrer=?"),
                                       {driver})
                               .field(0)
                               .asInt64();
    // One untimed pass loads the pages, so the first timed run does not pay for reading them from
    // disk.
    bareStep(raw, kAllEntries); // warms the page cache

    std::vector<Figure> figures;
    qint64 allRows = 0;
    figures.push_back(compare(
        [&] {
            // Reset on each run, so the printed count is the rows of a single pass.
            allRows = 0;
            evaluation::allDriversTable(*gConnection, {}, [&](const QStringList&) { ++allRows; });
        },
        [&] {
            bareStep(raw, kAllEntries);
            bareStep(raw, kDrivers);
        }));
    qint64 dayRows = 0;
    figures.push_back(compare(
        [&] {
            dayRows = 0;
            evaluation::driverDaysTable(*gConnection, driver, {},
                                        [&](const QStringList&) { ++dayRows; });
        },
        [&] { bareStep(raw, kDays, driver); }));
    // The row counts show both sides did real work. The entry count shows how many entries view 2
    // grouped into days.
    std::printf("%d-byte pages (%s): %lld entries of the measured driver, view 1 %lld rows, "
                "view 2 %lld rows\n",
                gConnection->pageSize(), qPrintable(QFileInfo(cached).fileName()),
                (long long)entries, (long long)allRows, (long long)dayRows);
    // Releases the connection to the working copy before work deletes its directory on return, and
    // leaves an unopened connection for the next page size.
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    // The program's time zone is set before the application and any database exist.
    platform::useProgramTimeZone();
    QCoreApplication app(argc, argv);
    const QString cached = QStringLiteral(TRAVIO_BENCH_CACHE_DIR) +
                           QStringLiteral("/evaluation_50_20_2000_1000000.mdb");
    // Without the cache there is nothing to measure, so the program stops with status 1.
    if (!QFileInfo::exists(cached)) {
        std::fprintf(stderr, "no cached logbook at %s: run trip_list_bench first\n",
                     qPrintable(cached));
        return 1;
    }
    std::vector<std::vector<Figure>> bySize;
    // Each page size is measured on its own copy of the cache with that page size, in the order of
    // kMeasuredPageSizes.
    for (const int pageSize : bench::kMeasuredPageSizes)
        bySize.push_back(measure(bench::cachedWithPageSize(cached, pageSize)));

    std::printf("\nmedians of %d runs, ms; bare: the same statements through the SQLCipher C "
                "API on the same connection (target: ratio <= 2)\n",
                kRuns);
    // The header names 1 KB and then 4 KB, matching the order of bySize.
    std::printf("%-28s %10s %10s %7s %10s %10s %7s\n", "", "1 KB", "bare", "ratio", "4 KB", "bare",
                "ratio");
    const char* const names[] = {"view 1, every driver", "view 2, one driver by days"};
    for (size_t view = 0; view < 2; ++view) {
        std::printf("%-28s", names[view]);
        for (const std::vector<Figure>& figures : bySize)
            std::printf(" %10.1f %10.1f %7.2f", figures[view].ours, figures[view].bare,
                        figures[view].ours / figures[view].bare);
        std::printf("\n");
    }
    return 0;
}
