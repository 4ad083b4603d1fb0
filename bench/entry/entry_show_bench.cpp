// Showing the trip entry window for memory-card vehicles with a long
// history: 100 000 logbook entries and 100 000 processed raw trips, 5 000
// places, purposes and drivers in the lists, and 100, 26 000 or 130 000 raw
// trips waiting (a full card imported and not yet entered).
// Prints for each size the time from show() to the oldest raw trip standing
// in the fields (target: at most 150 ms), for the first show and for repeated
// shows, beside the bare side: the reads a show needs (vehicle, name lists,
// last entries, the oldest raw trips a grid shows) stepped through the
// SQLCipher C API on the same handle. The time zone is set as the program
// sets it at its start.
// The database is built once and kept in the bench cache folder.
// Usage: entry_show_bench [--png file] [--rebuild]  (--png saves a picture of
// the loaded window; --rebuild builds the cached database anew)

#include "entry/Eingabemaske.h"

#include "app/SchemaUpdate.h"
#include "app/global.h"
#include "bench/support/BareSql.h"
#include "bench/support/CachedDatabase.h"
#include "db/Connection.h"
#include "entry/RawTrips.h"
#include "platform/TimeZone.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLogbookEntries = 100000;
constexpr int kProcessedRawTrips = 100000;
constexpr int kWaiting[] = {100, 26000, 130000};
constexpr int kNames = 5000;
constexpr int kRepeats = 20;

QString vehicleName(int waiting) {
    return QStringLiteral("B-TR %1, Lieferwagen").arg(waiting);
}

struct Vehicle {
    int id = 0;
    QString key;
    QString oldestDeparture; // "hh:mm" of the oldest waiting raw trip
};

const QDateTime kFirstEntry(QDate(2005, 1, 3), QTime(7, 0));
const QDateTime kFirstWaiting = kFirstEntry.addSecs(qint64(kLogbookEntries) * 3600);

int deviceNumber(int size) {
    return 40 + size;
}

// The vehicle of the given size as the filled database holds it.
Vehicle vehicleOf(int size) {
    const QString name = vehicleName(kWaiting[size]);
    db::Recordset row =
        gConnection->query(QStringLiteral("SELECT ID FROM T_KFZ WHERE KZuFzg=?"), {name});
    return {row.isEmpty() ? 0 : row["ID"].asInt(), CardVehicleKey(deviceNumber(size), name),
            kFirstWaiting.time().toString(QStringLiteral("hh:mm"))};
}

// A card vehicle with the long history and its waiting raw trips.
void fillVehicle(int size) {
    db::Connection& c = *gConnection;
    db::Transaction transaction(c);
    const QString name = vehicleName(kWaiting[size]);
    c.exec(
        QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) VALUES (?, ?, 1, ?)"),
        {name, 10000, deviceNumber(size)});
    const int id = int(c.lastInsertId());
    const QString key = CardVehicleKey(deviceNumber(size), name);

    const QDateTime& first = kFirstEntry;
    db::Statement entry(
        c, QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                          "Zweck, Kategorie, Fahrer, Bemerkung) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, 4, ?, 1, ?, '')"));
    c.exec(QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_an, Art, Zweck) "
                          "VALUES (?, ?, ?, ?, 99, 1)"),
           {id, first.addDays(-1), first.addDays(-1), 10000});
    db::Statement raw(c, QStringLiteral("INSERT INTO T_basis (CFID, Einlesedat, Startzeit, "
                                        "Startkm, Zielzeit, Zielkm, KFZid, CF, Art, Ort, Grund, "
                                        "Kat, bearbeitet) VALUES ('777', ?, ?, ?, ?, ?, ?, 0, "
                                        "'D', 'Ort 0001 Lieferadresse', '', '', ?)"));
    int km = 10000;
    for (int i = 0; i < kLogbookEntries; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 3600);
        entry.execute({id, start, start.addSecs(1800), km, km + 20, 2 + i % kNames,
                       2 + (i + 1) % kNames, 2 + i % kNames, 2 + i % kNames});
        if (i < kProcessedRawTrips)
            raw.execute({start, start, km, start.addSecs(1800), km + 20, key, -1});
        km += 20;
    }
    for (int i = 0; i < kWaiting[size]; ++i) {
        const QDateTime start = kFirstWaiting.addSecs(qint64(i) * 3600);
        raw.execute({start, start, km, start.addSecs(1800), km + 20, key, 0});
        km += 20;
    }
    transaction.commit();
}

void fillNames() {
    db::Connection& c = *gConnection;
    db::Transaction transaction(c);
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
    transaction.commit();
}

// The reads that any show needs, through the bare C API.
std::vector<bench::BareStatement> bareShow(const Vehicle& vehicle) {
    std::vector<bench::BareStatement> reads{
        {QStringLiteral("SELECT EingabeArt, KZuFzg, KFZID FROM T_KFZ WHERE ID=?"), {vehicle.id}},
        {QStringLiteral("SELECT Bezeichnung FROM T_Orte"), {}},
        {QStringLiteral("SELECT Bezeichnung FROM T_Zweck"), {}},
        {QStringLiteral("SELECT Bezeichnung FROM T_Kategorie"), {}},
        {QStringLiteral("SELECT BEZEICHNUNG FROM T_FAHRER ORDER BY ID"), {}},
        {QStringLiteral("SELECT * FROM T_vemo WHERE KFZ = ? ORDER BY AbDat DESC, ID DESC LIMIT 2"),
         {vehicle.id}},
        {QStringLiteral("SELECT * FROM T_basis WHERE KFZid = ? AND ") + kWaitingRawTripCondition +
             QStringLiteral(" ORDER BY Startzeit, ID LIMIT 200"),
         {vehicle.key}},
    };
    return reads;
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString png;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--png"))
            png = QString::fromLocal8Bit(argv[i + 1]);

    const QString cached = bench::cachedDatabase(
        QStringLiteral(TRAVIO_BENCH_CACHE_DIR),
        QStringLiteral("entry_show_%1_%2_%3.mdb").arg(kLogbookEntries).arg(kNames).arg(kWaiting[2]),
        app.arguments().contains(QStringLiteral("--rebuild")), [] {
            fillNames();
            for (int size = 0; size < 3; ++size)
                fillVehicle(size);
        });
    QTemporaryDir work;
    if (!bench::useWorkingCopy(cached, work))
        return 1;
    // Opened as the program opens it: the first show below reads from a cold cache.
    gWorkDir = work.path();
    OpenDatabase();
    std::vector<Vehicle> vehicles;
    for (int size = 0; size < 3; ++size)
        vehicles.push_back(vehicleOf(size));

    QElapsedTimer timer;

    platform::ScriptedDialogs dialogs;
    platform::FakeClock clock;
    TF_Eingabe window(dialogs, clock);
    auto* departure = window.findChild<QLineEdit*>(QStringLiteral("EAbfahrt"));

    std::printf("%-18s %10s %14s %10s %10s %8s\n", "waiting raw trips", "first ms", "later median",
                "later max", "bare ms", "ratio");
    bool met = true;
    for (int v = 0; v < 3; ++v) {
        const Vehicle& vehicle = vehicles[size_t(v)];
        gCurrentVehicleID = vehicle.id;
        std::vector<double> shows;
        double first = 0;
        for (int run = 0; run <= kRepeats; ++run) {
            timer.start();
            window.show();
            const double ms = bench::msOf(timer);
            if (departure->displayText() != vehicle.oldestDeparture || !window.cardMode()) {
                std::fprintf(stderr, "the oldest raw trip was not loaded (%s)\n",
                             qPrintable(departure->displayText()));
                return 1;
            }
            if (run == 0)
                first = ms;
            else
                shows.push_back(ms);
            QApplication::processEvents();
            if (v == 2 && run == kRepeats && !png.isEmpty())
                window.grab().save(png);
            window.close();
        }
        const std::vector<bench::BareStatement> reads = bareShow(vehicle);
        std::vector<double> bare;
        for (int run = 0; run < kRepeats; ++run) {
            timer.start();
            for (const bench::BareStatement& read : reads)
                bench::runBare(gConnection->raw(), read);
            bare.push_back(bench::msOf(timer));
        }
        const double later = bench::median(shows);
        std::printf("%-18d %10.1f %14.1f %10.1f %10.2f %8.2f\n", kWaiting[v], first, later,
                    bench::maxOf(shows), bench::median(bare), later / bench::median(bare));
        met = met && first <= 150 && later <= 150;
    }
    std::printf("target: at most 150 ms from show to the first raw trip in the fields: %s\n",
                met ? "met" : "NOT met");
    if (!dialogs.failures().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.failures().join('\n')));
        return 1;
    }
    return 0;
}
