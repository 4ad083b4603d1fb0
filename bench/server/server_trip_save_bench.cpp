// A trip save plus the reload of what the trip entry window shows after it
// (the path of bench/entry/trip_save_bench.cpp's manual figure: last two
// entries, name lists, standard trips; the trip is not kept as a standard
// trip), for a vehicle whose logbook holds
// 100 000 entries with 5 000 names in each list; median of the saves,
// target at most 50 ms, on the tests' local server (scripts/test-server.sh)
// and on the encrypted file. Beside each the bare side in the same run: one
// logbook entry inserted in its own transaction through bare libpq or the
// SQLCipher C API. The server logbook gets the file's rows by COPY (no
// journal records before the first save). Without a test server the server
// side is skipped.

#include "ServerBench.h"

#include "app/DBAccess.h"
#include "bench/support/BareSql.h"
#include "bench/support/EntryReload.h"
#include "entry/TripSaver.h"
#include "platform/TimeZone.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kEntries = 100000;
constexpr int kNames = 5000;
constexpr int kSaves = 41;
const QDateTime kFirstDeparture(QDate(2003, 1, 1), QTime(8, 0));

using bench::server::median;
using bench::server::msOf;

struct Logbook {
    int car = 0;
    int reference = 0; // odometer at the last arrival
    QDateTime lastArrival;
};

void fillFile(Logbook& book, platform::Clock& clock) {
    TDataBase data(clock);
    book.car = data.InsertVehicle(QStringLiteral("B-XY 42, Testwagen"), "01.01.2003", 10000, 0,
                                  "01.01.2002", 0, -1);
    bench::fillNameLists(kNames);
    bench::fillEntries(book.car, 10000, kEntries, kNames, kFirstDeparture);
    book.lastArrival = kFirstDeparture.addSecs(qint64(kEntries - 1) * 6 * 3600 + 1800);
    book.reference = 10000 + kEntries * 10;
    gConnection->exec("UPDATE T_Optionen SET tFahrt=?, V=?", {12, 150});
}

struct SaveFigures {
    double total = 0;  // median ms of save plus reload
    double reload = 0; // median ms of the reload alone
};

// kSaves saves plus reloads; throws DbError from the program.
SaveFigures saveAndReload(Logbook& book) {
    platform::ScriptedDialogs dialogs;
    std::vector<double> totals, reloads;
    for (int i = 0; i < kSaves; ++i) {
        entry::TripSnapshot trip = bench::typedTrip(book.lastArrival, book.reference, book.car);
        // Without "Stammfahrt": its check is not yet written for the server.
        trip.standardTrip = false;
        QElapsedTimer timer;
        timer.start();
        if (!entry::saveTrip(*gConnection, dialogs, trip).saved)
            throw db::DbError(QStringLiteral("the trip was refused: %1")
                                  .arg(dialogs.failures().join(QLatin1Char(' '))));
        QElapsedTimer reload;
        reload.start();
        bench::reloadEntryWindow(book.car);
        reloads.push_back(msOf(reload));
        totals.push_back(msOf(timer));
        book.lastArrival = book.lastArrival.addSecs(3600 + 1800);
        book.reference += 20;
    }
    return {median(totals), median(reloads)};
}

// One logbook entry in its own transaction, kSaves times; median ms.
template <typename Run> double bareSaves(Run run) {
    std::vector<double> times;
    for (int i = 0; i < kSaves; ++i) {
        QElapsedTimer timer;
        timer.start();
        run(i);
        times.push_back(msOf(timer));
    }
    return median(times);
}

const char kBareInsert[] = "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, "
                           "Art, Zweck, Kategorie, Fahrer, Bemerkung) "
                           "VALUES ($1, $2, $3, 1, 2, 1, 2, 4, 1, 1, 1, '')";

void printRow(const char* engine, const SaveFigures& program, double bare, const char* bareName) {
    std::printf("  %-6s %10.1f %12.1f %8s %10.2f   (bare: %s)\n", engine, program.total,
                program.reload, program.total <= 50 ? "met" : "MISSED", bare, bareName);
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    QCoreApplication app(argc, argv);
    platform::FakeClock clock(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(kDatabaseFileName);
    if (!QFile::copy(QStringLiteral(TRAVIO_DELIVERED_DB), file))
        return 1;
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gWorkDir = dir.path();
    OpenDatabase();
    Logbook book;
    fillFile(book, clock);

    const SaveFigures fileProgram = saveAndReload(book);
    sqlite3* raw = gConnection->raw();
    const double fileBare = bareSaves([&](int i) {
        bench::runBare(raw, {QStringLiteral("BEGIN"), {}});
        bench::runBare(
            raw, {QString::fromLatin1(kBareInsert).replace(QLatin1Char('$'), "?"),
                  {book.car, QStringLiteral("2099-01-01 08:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("2099-01-01 09:00:00")}});
        bench::runBare(raw, {QStringLiteral("COMMIT"), {}});
    });

    std::optional<std::pair<SaveFigures, double>> server;
    if (const std::optional<db::ServerLogbook> test =
            bench::server::serverOrNote("server_trip_save_bench")) {
        std::shared_ptr<db::Connection> fileConnection = gConnection;
        bench::server::ServerLogbook logbook(*test);
        bench::server::BarePg bare(logbook.database.logbook());
        bench::server::copyLogbookFromFile(*fileConnection, bare);
        fileConnection.reset();
        try {
            const SaveFigures program = saveAndReload(book);
            const QByteArray car = QByteArray::number(book.car);
            const double bareMs = bareSaves([&](int i) {
                const QByteArray departure =
                    QStringLiteral("2099-01-01 08:%1:00").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
                const char* values[] = {car.constData(), departure.constData(),
                                        "2099-01-01 09:00:00"};
                bare.exec("BEGIN");
                PQclear(PQexecParams(bare.conn(), kBareInsert, 3, nullptr, values, nullptr, nullptr,
                                     0));
                bare.exec("COMMIT");
            });
            server = std::pair{program, bareMs};
        } catch (const db::DbError& error) {
            std::printf("server: the program's save failed: %s\n", qPrintable(error.message()));
        }
    }

    std::printf("trip save plus reload, vehicle with %d entries, %d names a list; median of %d "
                "(target: at most 50 ms)\n",
                kEntries, kNames, kSaves);
    std::printf("  %-6s %10s %12s %8s %10s\n", "engine", "save ms", "of it reload", "target",
                "bare ms");
    printRow("file", fileProgram, fileBare, "one INSERT in its own transaction, C API");
    if (server)
        printRow("server", server->first, server->second,
                 "one INSERT in its own transaction, libpq");
    return 0;
}
