// The card import with a full card: 130 000 trip records of known vehicles.
// Prints, for one run:
//   - reading, rating and filling the list (target: at most 1.5 s),
//   - "Daten übernehmen" next to a bare prepared-statement insert of the same
//     rows in one transaction into a second copy of the database (target: at
//     most 3 times the bare insert),
//   - the peak memory of the window with the list loaded above the idle
//     program (target: at most 150 MB).
// Usage: card_import_bench [--png file]  (--png saves a picture of the window
// with the card loaded).

#include "app/DBAccess.h"
#include "app/global.h"
#include "card/CardFile.h"
#include "card/tr_v_ok.h"
#include "db/Connection.h"
#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/CardFileBuilder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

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

// The same rows as the import stores, precomputed, inserted with one prepared
// statement in one transaction.
double bareInsertSeconds(const QString& databasePath) {
    struct Row {
        QString start, end, key, kind, place;
        int startKm, endKm, cf;
    };
    const QStringList names = places();
    std::vector<Row> rows;
    rows.reserve(kTrips);
    const QDateTime first(QDate(2003, 1, 1), QTime(6, 0));
    for (int i = 0; i < kTrips; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 3600);
        rows.push_back(
            {start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             start.addSecs(1500).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             CardVehicleKey(1 + (i / 7) % kVehicles, vehicleName(1 + (i / 7) % kVehicles)),
             QString(QLatin1Char("PAD"[i % 3])), names[i % names.size()], 10000 + i * 20,
             10020 + i * 20, i % 11 == 0 ? 1 : 0});
    }
    const QString importTime = QStringLiteral("2024-06-03 09:00:00");
    db::Connection connection;
    connection.open(databasePath, DatabasePassword(QFileInfo(databasePath).path()));
    QElapsedTimer timer;
    timer.start();
    db::Transaction transaction(connection);
    db::Statement insert(
        connection, QStringLiteral("INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, "
                                   "Zielzeit, Zielkm, KFZid, CF, Art, Ort, Grund, Kat) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString cardId = QString::number(kSerial);
    const QString reason = QStringLiteral("Kunde");
    const QString category = QStringLiteral("Dienst");
    for (const Row& row : rows)
        insert.execute({cardId, importTime, row.start, row.startKm, row.end, row.endKm, row.key,
                        row.cf, row.kind, row.place, reason, category});
    transaction.commit();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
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

    // The erase alone, on a copy of the card, to tell it from the storing.
    const QString eraseCopy = dir.filePath(QStringLiteral("kopie.txt"));
    QFile::copy(cardPath, eraseCopy);
    timer.restart();
    card::EraseCardRecords(eraseCopy, kTrips);
    const double eraseSeconds = timer.nsecsElapsed() / 1e9;

    const double bareBefore = bareInsertSeconds(bareDb);
    timer.restart();
    window.BtSpeichernClick();
    const double storeSeconds = timer.nsecsElapsed() / 1e9;
    const int stored =
        gConnection->query(QStringLiteral("SELECT COUNT(*) AS n FROM T_basis"))["n"].asInt();
    QFile::remove(bareDb);
    QFile::copy(delivered, bareDb);
    QFile::setPermissions(bareDb, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const double bareAfter = bareInsertSeconds(bareDb);
    const double bare = std::min(bareBefore, bareAfter);

    std::printf("card: %d trip records, %.1f MB; %d rows stored; %zu dialogs\n", kTrips,
                cardBytes / 1e6, stored, dialogs.calls().size());
    std::printf("read, rate and fill the list:   %7.3f s   (target <= 1.5 s)\n", readSeconds);
    std::printf("Daten übernehmen (store+erase): %7.3f s   (target <= 3 x bare = %.3f s)\n",
                storeSeconds, 3 * bare);
    std::printf("  of which erasing the card:    %7.3f s   (measured on a copy)\n", eraseSeconds);
    std::printf("bare prepared insert:           %7.3f s   (runs: %.3f, %.3f)\n", bare, bareBefore,
                bareAfter);
    std::printf("ratio store / bare:             %7.2f    (without the erase: %.2f)\n",
                storeSeconds / bare, (storeSeconds - eraseSeconds) / bare);
    std::printf("memory idle: RSS %.1f MB; with the list loaded: RSS %.1f MB, peak %.1f MB\n",
                idle.rssKb / 1024.0, loaded.rssKb / 1024.0, loaded.peakKb / 1024.0);
    std::printf("peak above idle:                %7.1f MB  (target <= 150 MB)%s\n",
                (loaded.peakKb - idle.rssKb) / 1024.0,
                peakReset ? "" : "  [peak could not be reset: includes building the card]");
    return 0;
}
