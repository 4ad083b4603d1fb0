// Storing a full card of 130 000 raw trips the way "Daten übernehmen" stores
// them (card::StoreTrips: one transaction, the waiting counts kept), on the
// tests' local server (scripts/test-server.sh) against a bare COPY of the
// same rows into T_basis (triggers off), target at most 2 times; beside it
// the same on the encrypted file against the bare SQLCipher C API inserting
// the rows with one prepared statement in one transaction (the waiting count
// trigger set aside and counted once, as the import does). Each side runs on
// a fresh logbook of its own. Without a test server the server side is
// skipped.

#include "ServerBench.h"

#include "app/DBAccess.h"
#include "app/WaitingCountPause.h"
#include "bench/support/BareSql.h"
#include "bench/support/CachedDatabase.h"
#include "card/ImportStore.h"
#include "platform/TimeZone.h"
#include "tests/support/FakeClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kTrips = 130000;
constexpr int kVehicles = 5;
const QString kCardId = QStringLiteral("439041101");

QString vehicleKey(int number) {
    return CardVehicleKey(number, QStringLiteral("B-TR %1, Lieferwagen").arg(number));
}

// A full card: trips of 25 minutes and 20 km every hour, cycling through the
// vehicles, every eleventh made without the card inserted.
card::ImportData fullCard() {
    card::ImportData data;
    std::vector<int> keys, places;
    for (int v = 1; v <= kVehicles; ++v)
        keys.push_back(data.texts.intern(vehicleKey(v)));
    for (int p = 0; p < 30; ++p)
        places.push_back(data.texts.intern(QStringLiteral("Ort Nummer %1").arg(p)));
    const int reason = data.texts.intern(QStringLiteral("Kunde"));
    const int category = data.texts.intern(QStringLiteral("Dienst"));
    constexpr quint32 kFirst = 600000000; // card seconds of a morning in 2003
    for (int i = 0; i < kTrips; ++i) {
        card::ImportTrip trip;
        trip.startRaw = kFirst + quint32(i) * 3600;
        trip.endRaw = trip.startRaw + 1500;
        trip.startKm = 10000 + i * 20;
        trip.endKm = trip.startKm + 20;
        trip.key = keys[std::size_t((i / 7) % kVehicles)];
        trip.place = places[std::size_t(i % 30)];
        trip.reason = reason;
        trip.category = category;
        trip.kind = "PAD"[i % 3];
        trip.cardInserted = i % 11 != 0;
        data.trips.push_back(trip);
    }
    data.recordCount = kTrips;
    return data;
}

// The rows as T_basis holds them, in COPY's text format.
QByteArray copyRows(const card::ImportData& data, const QByteArray& importTime) {
    QByteArray out;
    out.reserve(qsizetype(data.trips.size()) * 120);
    for (const card::ImportTrip& trip : data.trips) {
        const QByteArray fields[] = {kCardId.toUtf8(),
                                     importTime,
                                     card::CardTimeStorage(trip.startRaw)->toUtf8(),
                                     QByteArray::number(trip.startKm),
                                     card::CardTimeStorage(trip.endRaw)->toUtf8(),
                                     QByteArray::number(trip.endKm),
                                     data.texts.text(trip.key).toUtf8(),
                                     trip.cardInserted ? "0" : "1",
                                     QByteArray(1, trip.kind),
                                     data.texts.text(trip.place).toUtf8(),
                                     data.texts.text(trip.reason).toUtf8(),
                                     data.texts.text(trip.category).toUtf8()};
        for (const QByteArray& field : fields) {
            if (&field != fields)
                out += '\t';
            db::engine::appendCopyText(out, field);
        }
        out += '\n';
    }
    return out;
}

// The rows through the bare SQLCipher C API; gConnection is open on a fresh
// copy. Seconds.
double bareFileInsertSeconds(const card::ImportData& data, const QByteArray& importTime) {
    sqlite3* db = gConnection->raw();
    QElapsedTimer timer;
    timer.start();
    bench::bareCheck(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    WaitingCountPause waitingCount(*gConnection);
    sqlite3_stmt* insert = bench::prepareRawTripInsert(db);
    const QByteArray cardId = kCardId.toUtf8();
    std::vector<QByteArray> texts;
    for (int i = 0; i < data.texts.size(); ++i)
        texts.push_back(data.texts.text(i).toUtf8());
    auto text = [&](int index, const QByteArray& value) {
        sqlite3_bind_text(insert, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    };
    for (const card::ImportTrip& trip : data.trips) {
        text(1, cardId);
        text(2, importTime);
        text(3, card::CardTimeStorage(trip.startRaw)->toUtf8());
        sqlite3_bind_int(insert, 4, trip.startKm);
        text(5, card::CardTimeStorage(trip.endRaw)->toUtf8());
        sqlite3_bind_int(insert, 6, trip.endKm);
        text(7, texts[std::size_t(trip.key)]);
        sqlite3_bind_int(insert, 8, trip.cardInserted ? 0 : 1);
        text(9, QByteArray(1, trip.kind));
        text(10, texts[std::size_t(trip.place)]);
        text(11, texts[std::size_t(trip.reason)]);
        text(12, texts[std::size_t(trip.category)]);
        bench::bareCheck(db, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    for (int v = 1; v <= kVehicles; ++v)
        waitingCount.wrote(vehicleKey(v));
    waitingCount.finish();
    bench::bareCheck(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    return double(timer.nsecsElapsed()) / 1e9;
}

void closeLogbook() {
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
}

// The program's store; seconds, or -1 when it did not store every row.
double programStoreSeconds(const card::ImportData& data, platform::Clock& clock) {
    QElapsedTimer timer;
    timer.start();
    const card::StoreResult result = card::StoreTrips(data, kCardId, clock);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return result.stored == kTrips ? seconds : -1;
}

qint64 storedRows() {
    return gConnection->query(QStringLiteral("SELECT COUNT(*) FROM T_basis")).field(0).asInt64();
}

void printRow(const char* engine, double program, double bare, double target,
              const char* bareName) {
    std::printf("  %-6s %10.2f %10.2f %7.2f %8s   (bare: %s)\n", engine, program, bare,
                program / bare, program / bare <= target ? "met" : "MISSED", bareName);
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    QCoreApplication app(argc, argv);
    platform::FakeClock clock(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    const QByteArray importTime = "2024-06-03 09:00:00";
    const card::ImportData data = fullCard();

    double fileProgram = 0, fileBare = 0;
    {
        QTemporaryDir dir;
        if (!bench::freshDatabase(dir))
            return 1;
        fileProgram = programStoreSeconds(data, clock);
        if (fileProgram < 0 || storedRows() != kTrips)
            return 1;
        closeLogbook();
    }
    {
        QTemporaryDir dir;
        if (!bench::freshDatabase(dir))
            return 1;
        fileBare = bareFileInsertSeconds(data, importTime);
        if (storedRows() != kTrips)
            return 1;
        closeLogbook();
    }

    std::optional<std::pair<double, double>> server;
    QString serverFailure;
    if (const std::optional<db::ServerLogbook> test =
            bench::server::serverOrNote("server_card_store_bench")) {
        double program = -1;
        try {
            bench::server::ServerLogbook logbook(*test);
            program = programStoreSeconds(data, clock);
            if (program >= 0 && storedRows() != kTrips)
                program = -1;
        } catch (const db::DbError& error) {
            serverFailure = error.message();
        }
        bench::server::ServerLogbook logbook(*test);
        bench::server::BarePg bare(logbook.database.logbook());
        const QByteArray rows = copyRows(data, importTime);
        QElapsedTimer timer;
        timer.start();
        bare.exec("BEGIN");
        bare.exec("SET LOCAL session_replication_role = replica");
        bare.copy("COPY T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, Zielkm, KFZid, "
                  "CF, Art, Ort, Grund, Kat) FROM STDIN",
                  rows);
        bare.exec("COMMIT");
        const double copySeconds = double(timer.nsecsElapsed()) / 1e9;
        if (storedRows() != kTrips)
            return 1;
        if (program >= 0)
            server = std::pair{program, copySeconds};
        else
            std::printf("server: the program's store failed: %s (bare COPY %.2f s)\n",
                        qPrintable(serverFailure), copySeconds);
    }

    std::printf("card store of %d raw trips, one run each on a fresh logbook (target on the "
                "server: at most 2 times a bare COPY)\n",
                kTrips);
    std::printf("  %-6s %10s %10s %7s %8s\n", "engine", "store s", "bare s", "ratio", "target");
    printRow("file", fileProgram, fileBare, 3, "prepared INSERT, one transaction");
    if (server)
        printRow("server", server->first, server->second, 2, "COPY, triggers off");
    return 0;
}
