// Showing the trip entry window for a memory-card vehicle with a long
// history: 100 000 logbook entries, 100 000 processed and 2 000 waiting raw
// trips, 5 000 places, purposes and drivers in the lists.
// Prints the time from show() to the oldest raw trip standing in the fields
// (target: at most 150 ms), for the first show and for repeated shows.
// Usage: entry_show_bench [--png file]  (saves a picture of the loaded window)

#include "entry/Eingabemaske.h"

#include "app/global.h"
#include "db/Connection.h"
#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLogbookEntries = 100000;
constexpr int kProcessedRawTrips = 100000;
constexpr int kWaitingRawTrips = 2000;
constexpr int kNames = 5000;
constexpr int kRepeats = 20;
const QString kVehicle = QStringLiteral("B-TR 42, Lieferwagen");

// Fills the database; returns the departure time of the oldest waiting raw trip.
QString fillDatabase() {
    db::Connection& c = *gConnection;
    db::Transaction transaction(c);
    c.exec(
        QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) VALUES (?, ?, 1, ?)"),
        {kVehicle, 10000, 42});
    const int vehicle = int(c.lastInsertId());
    const QString key = CardVehicleKey(42, kVehicle);

    db::Statement place(c, QStringLiteral("INSERT INTO T_Orte (Bezeichnung) VALUES (?)"));
    db::Statement purpose(c, QStringLiteral("INSERT INTO T_Zweck (Bezeichnung) VALUES (?)"));
    db::Statement driver(c, QStringLiteral("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) "
                                           "VALUES (?, '')"));
    for (int i = 0; i < kNames; ++i) {
        place.execute({QStringLiteral("Ort %1 Lieferadresse").arg(i, 4, 10, QLatin1Char('0'))});
        purpose.execute({QStringLiteral("Zweck %1 Kundendienst").arg(i)});
        driver.execute({QStringLiteral("Fahrer %1 Mustermann").arg(i)});
    }
    c.exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES ('777', 5)"));

    const QDateTime first(QDate(2005, 1, 3), QTime(7, 0));
    db::Statement entry(
        c, QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                          "Zweck, Kategorie, Fahrer, Bemerkung) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, 4, ?, 1, ?, '')"));
    c.exec(QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_an, Art, Zweck) "
                          "VALUES (?, ?, ?, ?, 99, 1)"),
           {vehicle, first.addDays(-1), first.addDays(-1), 10000});
    db::Statement raw(c, QStringLiteral("INSERT INTO T_basis (CFID, Einlesedat, Startzeit, "
                                        "Startkm, Zielzeit, Zielkm, KFZid, CF, Art, Ort, Grund, "
                                        "Kat, bearbeitet) VALUES ('777', ?, ?, ?, ?, ?, ?, 0, "
                                        "'D', 'Ort 0001 Lieferadresse', '', '', ?)"));
    int km = 10000;
    for (int i = 0; i < kLogbookEntries; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 3600);
        entry.execute({vehicle, start, start.addSecs(1800), km, km + 20, 2 + i % kNames,
                       2 + (i + 1) % kNames, 2 + i % kNames, 2 + i % kNames});
        if (i < kProcessedRawTrips)
            raw.execute({start, start, km, start.addSecs(1800), km + 20, key, -1});
        km += 20;
    }
    const QDateTime waiting = first.addSecs(qint64(kLogbookEntries) * 3600);
    for (int i = 0; i < kWaitingRawTrips; ++i) {
        const QDateTime start = waiting.addSecs(qint64(i) * 3600);
        raw.execute({start, start, km, start.addSecs(1800), km + 20, key, 0});
        km += 20;
    }
    transaction.commit();
    gCurrentVehicleID = vehicle;
    return waiting.time().toString(QStringLiteral("hh:mm"));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString png;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--png"))
            png = QString::fromLocal8Bit(argv[i + 1]);

    QTemporaryDir dir;
    const QString database = QDir(dir.path()).filePath(kDatabaseFileName);
    if (!QFile::copy(QStringLiteral(TRAVIO_DELIVERED_DB), database)) {
        std::fprintf(stderr, "delivered database not found\n");
        return 1;
    }
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gWorkDir = dir.path();
    OpenDatabase();

    QElapsedTimer timer;
    timer.start();
    const QString oldestDeparture = fillDatabase();
    std::printf("database filled in %lld ms\n", timer.elapsed());

    platform::ScriptedDialogs dialogs;
    platform::FakeClock clock;
    TF_Eingabe window(dialogs, clock);
    auto* departure = window.findChild<QLineEdit*>(QStringLiteral("EAbfahrt"));

    std::vector<double> shows;
    for (int run = 0; run <= kRepeats; ++run) {
        timer.start();
        window.show();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (departure->displayText() != oldestDeparture || !window.cardMode()) {
            std::fprintf(stderr, "the oldest raw trip was not loaded (%s)\n",
                         qPrintable(departure->displayText()));
            return 1;
        }
        if (run == 0)
            std::printf("first show:    %.1f ms\n", ms);
        else
            shows.push_back(ms);
        QApplication::processEvents();
        if (run == kRepeats && !png.isEmpty())
            window.grab().save(png);
        window.close();
    }
    std::printf("later shows:   median %.1f ms, max %.1f ms (%d runs)\n", median(shows),
                *std::max_element(shows.begin(), shows.end()), kRepeats);
    std::printf("target: at most 150 ms from show to the first raw trip in the fields\n");
    if (!dialogs.failures().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.failures().join('\n')));
        return 1;
    }
    return 0;
}
