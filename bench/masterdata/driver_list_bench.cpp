// The driver list of a large fleet: 2 000 drivers over a logbook of
// 1 000 000 entries. Prints the median time of
//  - reading the list (one grouped statement through the database layer;
//    target: at most 200 ms),
//  - the same statement stepped through the bare SQLCipher C API on the same
//    connection, and
//  - the window's whole reload (list read plus grid filled),
// with 1 KB and with 4 KB encrypted pages side by side.
// The filled database is cached in the build tree; "--rebuild" makes it anew.

#include "masterdata/DriverStore.h"
#include "masterdata/Fahrermaske.h"

#include "app/global.h"
#include "bench/support/CachedDatabase.h"
#include "bench/support/PageSize.h"
#include "db/Connection.h"
#include "tests/support/ScriptedDialogs.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kDrivers = 2000; // and the delivered "keine Angabe"
constexpr int kVehicles = 50;
constexpr int kLogbookEntries = 1000000;
constexpr int kRuns = 15;

// Entries are written in time order; each names a driver picked by a simple
// generator, so that every driver has trips spread over the years.
void fillDatabase() {
    db::Connection& c = *gConnection;
    db::Transaction transaction(c);
    db::Statement vehicle(c, QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID, "
                                            "Abgeschlossen) VALUES (?, 0, 0, -1, 0)"));
    std::vector<int> vehicles{1};
    for (int i = 1; i < kVehicles; ++i) {
        vehicle.execute({QStringLiteral("B-TR %1, Lieferwagen").arg(i, 2, 10, QLatin1Char('0'))});
        vehicles.push_back(int(c.lastInsertId()));
    }
    db::Statement driver(
        c, QStringLiteral("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES (?, ?)"));
    std::vector<int> drivers;
    for (int i = 0; i < kDrivers; ++i) {
        driver.execute(
            {QStringLiteral("Fahrer %1 Müller").arg(i, 4, 10, QLatin1Char('0')),
             i % 3 == 0 ? QStringLiteral("Springer, Abteilung %1").arg(i % 17) : QString()});
        drivers.push_back(int(c.lastInsertId()));
    }
    // The logbook's indexes are made again after the rows are in: the same
    // file, built in a fraction of the time.
    db::Recordset indexes = c.query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name='T_vemo' "
                       "AND sql IS NOT NULL"));
    QStringList createIndexes;
    for (indexes.moveFirst(); !indexes.eof(); indexes.moveNext())
        createIndexes << indexes["sql"].asString();
    for (const char* drop :
         {"DROP INDEX IF EXISTS IX_vemo_KFZ_AbDat", "DROP INDEX IF EXISTS IX_vemo_KFZ_kman",
          "DROP INDEX IF EXISTS IX_vemo_Fahrer", "DROP INDEX IF EXISTS IX_vemo_Fahrer_AnDat"})
        c.exec(QString::fromLatin1(drop));
    db::Statement entry(
        c, QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                          "Zweck, Kategorie, Fahrer, Bemerkung) "
                          "VALUES (?, ?, ?, ?, ?, 1, 1, 4, 1, 1, ?, '')"));
    const QDateTime first(QDate(2005, 1, 3), QTime(7, 0));
    quint32 seed = 12345;
    for (int i = 0; i < kLogbookEntries; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const QDateTime start = first.addSecs(qint64(i) * 600);
        entry.execute({vehicles[size_t(i % kVehicles)], start, start.addSecs(500), i * 15,
                       i * 15 + 15, drivers[size_t((seed >> 8) % kDrivers)]});
    }
    for (const QString& create : createIndexes)
        c.exec(create);
    transaction.commit();
}

QString cachedDatabase(bool rebuild) {
    return bench::cachedDatabase(
        QDir(QCoreApplication::applicationDirPath()).filePath("cache"),
        QStringLiteral("driver_list_%1_%2.mdb").arg(kDrivers).arg(kLogbookEntries), rebuild,
        fillDatabase);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Processor time of this process, ms: on a machine shared with other work
// the wall time also counts the time the process waited for a processor.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The same statement through the C API: prepare, step every row and read
// every column, as the layer does; returns the number of rows.
int bareStepping(sqlite3* handle, const QByteArray& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return -1;
    int rows = 0;
    long long checksum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            checksum += sqlite3_column_bytes(stmt, i);
            if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
                checksum += sqlite3_column_text(stmt, i)[0];
        }
        checksum += sqlite3_column_int(stmt, 3);
    }
    sqlite3_finalize(stmt);
    return checksum >= 0 ? rows : -1;
}

struct Figures {
    double firstRead = 0;
    double layer = 0;
    double layerCpu = 0;
    double bare = 0;
    double bareCpu = 0;
    double warm = 0;
    double warmCpu = 0;
    double reload = 0;
};

// Every figure on a working copy of cached; false (with a message) when the
// list is not what was filled.
bool measure(const QString& cached, bool printPlan, Figures& figures) {
    QTemporaryDir work;
    if (!bench::useWorkingCopy(cached, work))
        return false;
    gWorkDir = work.path();
    gDatabasePresent = true;
    OpenDatabase();

    if (printPlan) {
        std::printf("plan of the driver list:\n");
        db::Recordset plan =
            gConnection->query(QStringLiteral("EXPLAIN QUERY PLAN ") + masterdata::driverListSql());
        for (plan.moveFirst(); !plan.eof(); plan.moveNext())
            std::printf("  %s\n", qPrintable(plan["detail"].asString()));
    }

    std::vector<double> layer;
    std::vector<double> layerCpu;
    std::vector<double> bare;
    std::vector<double> bareCpu;
    size_t rows = 0;
    long long entries = 0;
    const QByteArray sql = masterdata::driverListSql().toUtf8();
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        double cpu = cpuMs();
        const std::vector<masterdata::DriverRow> list = masterdata::loadDriverList(*gConnection);
        layer.push_back(ms(timer));
        layerCpu.push_back(cpuMs() - cpu);
        if (run == 0) {
            figures.firstRead = layer.back();
            rows = list.size();
            for (const masterdata::DriverRow& row : list)
                entries += row.tripCount;
        }
        timer.restart();
        cpu = cpuMs();
        const int bareRows = bareStepping(gConnection->raw(), sql);
        bare.push_back(ms(timer));
        bareCpu.push_back(cpuMs() - cpu);
        if (bareRows != int(rows)) {
            std::fprintf(stderr, "the bare statement returned %d rows\n", bareRows);
            return false;
        }
    }
    if (rows != size_t(kDrivers) + 1 || entries != kLogbookEntries) {
        std::fprintf(stderr, "the list holds %zu drivers with %lld entries\n", rows, entries);
        return false;
    }
    figures.layer = median(layer);
    figures.layerCpu = median(layerCpu);
    figures.bare = median(bare);
    figures.bareCpu = median(bareCpu);

    // The engine's page cache holds 2 MB by default, so every read decrypts
    // the index pages again; with room for them only the stepping is left.
    gConnection->exec(QStringLiteral("PRAGMA cache_size = -32768"));
    std::vector<double> warm;
    std::vector<double> warmCpu;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        masterdata::loadDriverList(*gConnection);
        warm.push_back(ms(timer));
        warmCpu.push_back(cpuMs() - cpu);
    }
    gConnection->exec(QStringLiteral("PRAGMA cache_size = -2000"));
    figures.warm = median(warm);
    figures.warmCpu = median(warmCpu);

    platform::ScriptedDialogs dialogs;
    TF_Fahrer window(dialogs);
    std::vector<double> reloads;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.NeuLaden();
        reloads.push_back(ms(timer));
    }
    if (window.SGFahrer->rowCount() != kDrivers + 1) {
        std::fprintf(stderr, "the window lists %d drivers\n", window.SGFahrer->rowCount());
        return false;
    }
    figures.reload = median(reloads);
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/Berlin");
    QApplication app(argc, argv);
    const bool rebuild = app.arguments().contains(QStringLiteral("--rebuild"));
    const QString cached = cachedDatabase(rebuild);

    const std::vector<Figures> bySize = bench::measuredByPageSize<Figures>(cached, measure);
    if (bySize.empty())
        return 1;
    const Figures& small = bySize[0];
    const Figures& large = bySize[1];
    std::printf("driver list, %d drivers over %d logbook entries (%d runs), ms; bare: the same "
                "statement through the SQLCipher C API on the same connection\n",
                kDrivers, kLogbookEntries, kRuns);
    bench::printPageSizeHeading();
    const auto row = bench::printByPageSize;
    row("database layer, first read", small.firstRead, large.firstRead);
    row("database layer, median (target <= 200 ms)", small.layer, large.layer);
    row("  processor time, median", small.layerCpu, large.layerCpu);
    row("bare SQLCipher C API, median", small.bare, large.bare);
    row("  processor time, median", small.bareCpu, large.bareCpu);
    row("database layer with a 32 MB page cache, median", small.warm, large.warm);
    row("  processor time, median", small.warmCpu, large.warmCpu);
    row("window reload (list read, grid filled), median", small.reload, large.reload);
    return 0;
}
