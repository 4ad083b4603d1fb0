// The card import with a full card: 130 000 trip records of known vehicles.
// Prints, for one run:
//   - reading, rating and filling the list (target: at most 1.5 s),
//   - "Daten übernehmen" (storing, reading the card again to check it,
//     erasing it) and the storing alone, next to the bare SQLCipher C API
//     inserting the same rows with one prepared statement in one transaction
//     into a second copy of the database (target: storing at most 3 times
//     that), and next to inserting them one autocommitted row at a time,
//     measured on 2 000 rows and extrapolated (target: at least 100 times
//     slower than the store),
//   - the peak memory of the window with the list loaded above the idle
//     program (target: at most 150 MB).
// The time zone is set as the program sets it at its start.
// Usage: card_import_bench [--png file]  (--png saves a picture of the window
// with the card loaded).

#include "app/DBAccess.h"
#include "app/WaitingCountPause.h"
#include "app/global.h"
#include "bench/support/BareSql.h"
#include "card/CardFile.h"
#include "card/ImportCardRead.h"
#include "card/tr_v_ok.h"
#include "db/Connection.h"
#include "platform/Drives.h"
#include "platform/TimeZone.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WaitingCount.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <unistd.h>

using testsupport::CardFileBuilder;
using testsupport::CardTrip;

namespace {

constexpr int kTrips = 130000;
constexpr int kVehicles = 5;
constexpr quint32 kSerial = 0x1A2B3C4D;

class BenchDrives : public platform::Drives {
public:
    std::optional<quint32> volumeSerial(const QString&) const override { return kSerial; }
};

QString vehicleName(int number) {
    return QStringLiteral("B-TR %1, Lieferwagen").arg(number);
}

QStringList places() {
    QStringList list;
    for (int i = 0; i < 30; ++i)
        list << QStringLiteral("Ort Nummer %1").arg(i);
    return list;
}

// Trips of 25 minutes and 20 km every hour, cycling through the vehicles;
// every seventh record continues the one before.
void writeCard(const QString& path) {
    const QStringList names = places();
    CardFileBuilder builder;
    builder.lists(names, {QStringLiteral("Kunde")}, {QStringLiteral("Dienst")});
    const QDateTime first(QDate(2003, 1, 1), QTime(6, 0));
    for (int i = 0; i < kTrips; ++i) {
        CardTrip trip =
            CardTrip::at(first.addSecs(qint64(i) * 3600), 10000 + i * 20, 1 + (i / 7) % kVehicles);
        trip.end = trip.start.addSecs(25 * 60);
        trip.endKm = trip.startKm + 20;
        trip.kind = i % 7 == 6 ? 'F' : "PAD"[i % 3];
        trip.status = quint8(i % 11 == 0 ? 3 : 0);
        trip.place = names[i % names.size()];
        trip.reason = QStringLiteral("Kunde");
        trip.category = QStringLiteral("Dienst");
        builder.trip(trip);
    }
    builder.writeTo(path);
}

struct Memory {
    qint64 rssKb = 0;
    qint64 peakKb = 0;
};

Memory memory() {
    Memory m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "VmRSS:")
            m.rssKb = parts[1].toLongLong();
        else if (parts[0] == "VmHWM:")
            m.peakKb = parts[1].toLongLong();
    }
    return m;
}

// Lets the peak start again from the current size (Linux: clear_refs 5).
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

constexpr int kAutocommitSample = 2000;

struct BareRow {
    QByteArray start, end, key, kind, place;
    int startKm, endKm, cf;
};

// The same rows as the import stores, precomputed.
std::vector<BareRow> bareRows() {
    const QStringList names = places();
    std::vector<BareRow> rows;
    rows.reserve(kTrips);
    const QDateTime first(QDate(2003, 1, 1), QTime(6, 0));
    for (int i = 0; i < kTrips; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 3600);
        rows.push_back(
            {start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(),
             start.addSecs(1500).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(),
             CardVehicleKey(1 + (i / 7) % kVehicles, vehicleName(1 + (i / 7) % kVehicles)).toUtf8(),
             QByteArray(1, "PAD"[i % 3]), names[i % names.size()].toUtf8(), 10000 + i * 20,
             10020 + i * 20, i % 11 == 0 ? 1 : 0});
    }
    return rows;
}

// Inserts rows [0, count) through the bare C API with one prepared statement;
// in one transaction, or each row committed on its own. In one transaction
// the waiting counts are kept as the import keeps them: trigger set aside,
// counted once at the end. Seconds.
double bareInsertSeconds(const QString& databasePath, int count, bool oneTransaction) {
    static const std::vector<BareRow> rows = bareRows();
    const QByteArray importTime = "2024-06-03 09:00:00";
    const QByteArray cardId = QByteArray::number(kSerial);
    db::Connection connection;
    connection.open(databasePath, DatabasePassword(QFileInfo(databasePath).path()));
    sqlite3* db = connection.raw();
    QElapsedTimer timer;
    timer.start();
    std::optional<WaitingCountPause> waitingCount;
    if (oneTransaction) {
        bench::bareCheck(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        waitingCount.emplace(connection);
    }
    const char sql[] = "INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, "
                       "Zielkm, KFZid, CF, Art, Ort, Grund, Kat) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Kunde', 'Dienst')";
    sqlite3_stmt* insert = nullptr;
    bench::bareCheck(db, sqlite3_prepare_v2(db, sql, -1, &insert, nullptr));
    const auto text = [&](int index, const QByteArray& value) {
        sqlite3_bind_text(insert, index, value.constData(), int(value.size()), SQLITE_STATIC);
    };
    for (int i = 0; i < count; ++i) {
        const BareRow& row = rows[std::size_t(i)];
        text(1, cardId);
        text(2, importTime);
        text(3, row.start);
        sqlite3_bind_int(insert, 4, row.startKm);
        text(5, row.end);
        sqlite3_bind_int(insert, 6, row.endKm);
        text(7, row.key);
        sqlite3_bind_int(insert, 8, row.cf);
        text(9, row.kind);
        text(10, row.place);
        bench::bareCheck(db, sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (oneTransaction) {
        for (int number = 1; number <= kVehicles; ++number)
            waitingCount->wrote(QString::fromUtf8(rows[std::size_t((number - 1) * 7)].key));
        waitingCount->finish();
        bench::bareCheck(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The next call opens a fresh copy under the same name: the handle that
    // repeated opens reuse would still write to the file it replaced.
    db::Connection::dropSharedHandle();
    return seconds;
}

bool freshCopy(const QString& delivered, const QString& path) {
    QFile::remove(path);
    return QFile::copy(delivered, path) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pngIndex = int(args.indexOf(QStringLiteral("--png")));
    const QString png = pngIndex > 0 && pngIndex + 1 < args.size() ? args[pngIndex + 1] : QString();

    QTemporaryDir dir;
    const QString delivered = QStringLiteral(TRAVIO_DELIVERED_DB);
    const QString bareDb = dir.filePath(QStringLiteral("bare.mdb"));
    const QString cardPath = dir.filePath(QStringLiteral("daten.txt"));
    if (!QFile::copy(delivered, dir.filePath(kDatabaseFileName)) ||
        !QFile::copy(delivered, bareDb)) {
        std::fprintf(stderr, "cannot copy the delivered database %s\n", qPrintable(delivered));
        return 1;
    }
    QFile::setPermissions(dir.filePath(kDatabaseFileName),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(bareDb, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir::setCurrent(dir.path());
    gWorkDir = dir.path();
    OpenDatabase();

    platform::FakeClock clock;
    platform::ScriptedDialogs dialogs;
    BenchDrives drives;
    for (int number = 1; number <= kVehicles; ++number)
        TDataBase(clock).InsertVehicle(vehicleName(number), QStringLiteral("01.01.2003"), 10000, 0,
                                       QStringLiteral("01.01.2002"), 1, number);
    gConnection->exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES (?, 1)"),
                      {QString::number(kSerial)});
    gConnection->exec(QStringLiteral("UPDATE T_Optionen SET CF_Pfad=?"), {cardPath});
    writeCard(cardPath);
    const qint64 cardBytes = QFileInfo(cardPath).size();

    TF_TR_V_OK window(dialogs, clock, drives);
    window.show();
    app.processEvents();
    const Memory idle = memory();
    const bool peakReset = resetPeak();

    QElapsedTimer timer;
    timer.start();
    window.BtOKClick();
    app.processEvents(); // lays out and paints the filled list
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    const Memory loaded = memory();
    if (!png.isEmpty())
        window.grab().save(png);

    // Reading the card again and erasing it, alone on a copy of the card, to
    // tell them from the storing.
    const QString eraseCopy = dir.filePath(QStringLiteral("kopie.txt"));
    QFile::copy(cardPath, eraseCopy);
    timer.restart();
    card::ReadCardRecordsWithProgress(eraseCopy, [](int, int) {});
    const double checkSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    card::EraseCardRecords(eraseCopy, kTrips, [](int, int) {});
    const double eraseSeconds = timer.nsecsElapsed() / 1e9;

    // Each timed write starts on a quiet disk, not while the kernel still
    // writes back what the one before left.
    ::sync();
    const double bareBefore = bareInsertSeconds(bareDb, kTrips, true);
    ::sync();
    timer.restart();
    window.BtSpeichernClick();
    const double storeSeconds = timer.nsecsElapsed() / 1e9;
    const int stored =
        gConnection->query(QStringLiteral("SELECT COUNT(*) AS n FROM T_basis"))["n"].asInt();
    const int wrongCounts =
        gConnection->query(QString::fromLatin1(kWaitingCountMismatches)).field(0).asInt();
    freshCopy(delivered, bareDb);
    ::sync();
    const double bareAfter = bareInsertSeconds(bareDb, kTrips, true);
    const double bare = std::min(bareBefore, bareAfter);
    freshCopy(delivered, bareDb);
    ::sync();
    const double autocommit =
        bareInsertSeconds(bareDb, kAutocommitSample, false) * kTrips / kAutocommitSample;
    const double storing = storeSeconds - checkSeconds - eraseSeconds;

    std::printf("card: %d trip records, %.1f MB; %d rows stored; %zu dialogs; %d wrong waiting "
                "counts\n",
                kTrips, cardBytes / 1e6, stored, dialogs.calls().size(), wrongCounts);
    std::printf("read, rate and fill the list:   %7.3f s   (target <= 1.5 s)\n", readSeconds);
    std::printf("Daten übernehmen:               %7.3f s   (store, check, erase)\n", storeSeconds);
    std::printf("  reading the card again:       %7.3f s   (measured on a copy)\n", checkSeconds);
    std::printf("  erasing the card:             %7.3f s   (measured on a copy)\n", eraseSeconds);
    std::printf("  storing:                      %7.3f s\n", storing);
    std::printf("bare C API, one transaction:    %7.3f s   (runs: %.3f, %.3f)\n", bare, bareBefore,
                bareAfter);
    std::printf("bare C API, autocommit per row: %7.1f s   (%d rows measured, extrapolated)\n",
                autocommit, kAutocommitSample);
    std::printf("ratio storing / bare:           %7.2f    (target <= 3; with check and erase: "
                "%.2f)\n",
                storing / bare, storeSeconds / bare);
    std::printf("autocommit / storing:           %7.0f    (target >= 100)\n", autocommit / storing);
    std::printf("memory idle: RSS %.1f MB; with the list loaded: RSS %.1f MB, peak %.1f MB\n",
                idle.rssKb / 1024.0, loaded.rssKb / 1024.0, loaded.peakKb / 1024.0);
    std::printf("peak above idle:                %7.1f MB  (target <= 150 MB)%s\n",
                (loaded.peakKb - idle.rssKb) / 1024.0,
                peakReset ? "" : "  [peak could not be reset: includes building the card]");
    return 0;
}
