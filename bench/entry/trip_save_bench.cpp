// Saving a trip and reloading what the trip entry window shows afterwards,
// for vehicles whose logbook holds 100 000 entries, with 5 000 names in each
// list; the memory-card vehicles have 100, 26 000 and 130 000 raw trips
// waiting (a full card imported and not yet entered). Each iteration saves
// one trip; the aggregates report the median over the repetitions (target:
// 50 ms). Through the window, every single save is timed as well: the end
// prints its median and maximum for each card vehicle beside the bare side,
// the writes of a save (logbook entry, raw trip marked) in one transaction
// through the SQLCipher C API on the same handle, without and with the
// journal's records of the save. The time zone is set as the program sets it
// at its start.

#include "entry/Eingabemaske.h"
#include "entry/RawTrips.h"
#include "entry/TripSaver.h"

#include "app/DBAccess.h"
#include "app/global.h"
#include "bench/support/BareSql.h"
#include "bench/support/EntryReload.h"
#include "db/Connection.h"
#include "db/Journal.h"
#include "platform/TimeZone.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

constexpr int kEntries = 100000;
constexpr int kNames = 5000;
constexpr int kWaiting[] = {100, 26000, 130000}; // raw trips of the three card vehicles
const QString kCarName = QStringLiteral("B-XY 42, Testwagen");
constexpr int kDeviceId = 42; // the card vehicle of the wrapper-level figures
const QDateTime kFirstDeparture(QDate(2003, 1, 1), QTime(8, 0));

QString cardCarName(int size) {
    return QStringLiteral("C-AR %1, Kartenwagen").arg(kWaiting[size]);
}
int cardDeviceId(int size) {
    return kDeviceId + size;
}

struct Fixture {
    QTemporaryDir dir;
    platform::FakeClock clock;
    int manualCar = 0;
    int cardCars[3] = {};
    int nextSlot = 0; // hours after the last logbook entry
    int reference = 0;
    qint64 nextRawTrip = 0; // of the largest card vehicle, for the wrapper-level figure
    qint64 lastRawTrip = 0; // newest raw trip of the largest card vehicle
};

// Single saves through the window by card vehicle, in milliseconds.
std::map<int, std::vector<double>>& singleSaves() {
    static std::map<int, std::vector<double>> saves;
    return saves;
}

void fillLogbook(int car, int startKm) {
    bench::fillEntries(car, startKm, kEntries, kNames, kFirstDeparture);
}

qint64 fillRawTrips(const QString& key, const QDateTime& after, int startKm, int count) {
    db::Transaction transaction(*gConnection);
    db::Statement insert(*gConnection,
                         "INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, "
                         "Zielkm, KFZid, CF, Art, Ort, Grund, Kat, bearbeitet) "
                         "VALUES ('1234', ?, ?, ?, ?, ?, ?, 0, 'D', 'Name 00001', "
                         "'Name 00002', 'Name 00003', 0)");
    qint64 first = 0;
    for (int i = 0; i < count; ++i) {
        const QDateTime start = after.addSecs(qint64(i + 1) * 3600);
        insert.execute(
            {start, start, startKm + i * 10, start.addSecs(1800), startKm + i * 10 + 10, key});
        if (i == 0)
            first = gConnection->lastInsertId();
    }
    transaction.commit();
    return first;
}

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture;
        QFile::copy(QStringLiteral(TRAVIO_DELIVERED_DB), fx->dir.filePath(kDatabaseFileName));
        QFile::setPermissions(fx->dir.filePath(kDatabaseFileName),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir::setCurrent(fx->dir.path());
        gWorkDir = fx->dir.path();
        OpenDatabase();
        TDataBase data(fx->clock);
        fx->manualCar = data.InsertVehicle(kCarName, "01.01.2003", 10000, 0, "01.01.2002", 0, -1);
        bench::fillNameLists(kNames);
        fillLogbook(fx->manualCar, 10000);
        fx->reference = 10000 + (kEntries - 1) * 10 + 10;
        const QDateTime lastDeparture = kFirstDeparture.addSecs(qint64(kEntries - 1) * 6 * 3600);
        for (int size = 0; size < 3; ++size) {
            fx->cardCars[size] = data.InsertVehicle(cardCarName(size), "01.01.2003", 10000, 0,
                                                    "01.01.2002", 1, cardDeviceId(size));
            fillLogbook(fx->cardCars[size], 10000);
            fx->nextRawTrip = fillRawTrips(CardVehicleKey(cardDeviceId(size), cardCarName(size)),
                                           lastDeparture, fx->reference, kWaiting[size]);
        }
        fx->lastRawTrip = fx->nextRawTrip + kWaiting[2] - 1;
        gConnection->exec("UPDATE T_Optionen SET tFahrt=?, V=?", {12, 150});
        return fx;
    }();
    return *f;
}

// What the window reads again after a save: the two newest entries, the
// name lists, the standard trips and (card mode) the waiting raw trips.
void reloadLikeTheWindow(int car, bool cardMode) {
    bench::reloadEntryWindow(car);
    if (cardMode)
        benchmark::DoNotOptimize(entry::loadRawTripPage(
            *gConnection, CardVehicleKey(cardDeviceId(2), cardCarName(2)), nullptr, 200));
}

entry::TripSnapshot manualSnapshot(Fixture& f) {
    const QDateTime lastArrival =
        kFirstDeparture.addSecs(qint64(kEntries - 1) * 6 * 3600 + 1800 + qint64(f.nextSlot) * 3600);
    return bench::typedTrip(lastArrival, f.reference, f.manualCar);
}

// Saves the next typed trip of the manual vehicle; false (and the benchmark
// marked failed) when the save was refused.
bool saveNextManualTrip(Fixture& f, platform::UserDialogs& dialogs, benchmark::State& state) {
    if (!entry::saveTrip(*gConnection, dialogs, manualSnapshot(f)).saved) {
        state.SkipWithError("trip refused");
        return false;
    }
    f.nextSlot += 2;
    f.reference += 20;
    return true;
}

void BM_SaveAndReloadManual(benchmark::State& state) {
    Fixture& f = fixture();
    platform::ScriptedDialogs dialogs;
    for (auto _ : state) {
        if (!saveNextManualTrip(f, dialogs, state))
            break;
        reloadLikeTheWindow(f.manualCar, false);
    }
}

void BM_SaveAndReloadCard(benchmark::State& state) {
    Fixture& f = fixture();
    platform::ScriptedDialogs dialogs;
    for (auto _ : state) {
        db::Recordset raw = gConnection->query(
            "SELECT ID, Startzeit, Startkm, Zielkm FROM T_basis WHERE ID=?", {f.nextRawTrip});
        const QDateTime start = raw["Startzeit"].asDateTime();
        entry::TripSnapshot s;
        s.fields.cardMode = true;
        s.fields.departureTime = start.time().toString("hh:mm");
        s.fields.date = start.date();
        s.fields.arrivalTime = start.addSecs(1800).time().toString("hh:mm");
        s.fields.arrivalTimeEnabled = false;
        s.fields.start = "keine Angabe";
        s.fields.destination = "Name 00001";
        s.fields.arrivalKm = raw["Zielkm"].asString();
        s.fields.distance = "10";
        s.fields.purpose = "Name 00002";
        s.category = "Name 00003";
        s.driver = "keine Angabe";
        s.rawTrip = entry::RawTripRef{f.nextRawTrip, raw["Startkm"].asInt(), start};
        s.referenceKm = raw["Startkm"].asInt();
        s.vehicleId = f.cardCars[2];
        if (!entry::saveTrip(*gConnection, dialogs, s).saved) {
            state.SkipWithError("raw trip refused");
            break;
        }
        ++f.nextRawTrip;
        reloadLikeTheWindow(f.cardCars[2], true);
    }
}

// The same through the window: the fields filled, "Speichern" clicked, and
// the window's own reload (last entry, lists, standard trips).
void BM_SaveAndReloadThroughWindow(benchmark::State& state) {
    Fixture& f = fixture();
    platform::ScriptedDialogs dialogs;
    gCurrentVehicleID = f.manualCar;
    TF_Eingabe window(dialogs, f.clock);
    window.show();
    auto* departure = window.findChild<QLineEdit*>("EAbfahrt");
    auto* arrival = window.findChild<QLineEdit*>("EAnkunft");
    auto* calendar = window.findChild<QCalendarWidget*>("Kalender");
    auto* reading = window.findChild<QLineEdit*>("EkmStand");
    auto* distance = window.findChild<QLineEdit*>("Ekm");
    auto* to = window.findChild<QComboBox*>("Cbnach");
    auto* purpose = window.findChild<QComboBox*>("Cbzweck");
    auto* from = window.findChild<QComboBox*>("cbVon");
    auto* button = window.findChild<QPushButton*>("btSchliessenSpeichern");
    for (auto _ : state) {
        const entry::TripSnapshot s = manualSnapshot(f);
        state.PauseTiming();
        calendar->setSelectedDate(s.fields.date);
        departure->setText(s.fields.departureTime);
        arrival->setText(s.fields.arrivalTime);
        if (from->isEnabled())
            from->setEditText(s.fields.start);
        to->setEditText(s.fields.destination);
        reading->setText(s.fields.arrivalKm);
        distance->setText(s.fields.distance);
        purpose->setEditText(s.fields.purpose);
        state.ResumeTiming();
        button->click();
        if (button->text() != QStringLiteral("Schließen") || !dialogs.failures().isEmpty()) {
            state.SkipWithError("trip refused");
            break;
        }
        f.nextSlot += 2;
        f.reference += 20;
    }
    window.close();
}

// Card mode through the window: each click saves the loaded raw trip, takes
// it out of the list and loads the next one. Argument: index of the card
// vehicle (100, 26 000 or 130 000 raw trips waiting).
void BM_SaveRawTripThroughWindow(benchmark::State& state) {
    Fixture& f = fixture();
    platform::ScriptedDialogs dialogs;
    const int size = int(state.range(0));
    gCurrentVehicleID = f.cardCars[size];
    TF_Eingabe window(dialogs, f.clock);
    window.show();
    auto* button = window.findChild<QPushButton*>("btSchliessenSpeichern");
    std::vector<double>& saves = singleSaves()[kWaiting[size]];
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        button->click();
        saves.push_back(bench::msOf(timer));
        if (!dialogs.failures().isEmpty()) {
            state.SkipWithError("raw trip refused");
            break;
        }
    }
    window.close();
}

// The bare side of a save: its writes, one logbook entry and the mark of its
// raw trip, in one transaction through the C API (the newest raw trips of the
// largest card vehicle, which no other figure reaches).
// Argument 1: with the journal's two records, as the program writes them.
std::vector<double>& bareSaves(bool withJournal) {
    static std::vector<double> saves[2];
    return saves[withJournal ? 1 : 0];
}

void BM_BareSave(benchmark::State& state) {
    Fixture& f = fixture();
    const bool withJournal = state.range(0) != 0;
    sqlite3* db = gConnection->raw();
    const bench::BareStatement begin{QStringLiteral("BEGIN"), {}};
    const bench::BareStatement commit{QStringLiteral("COMMIT"), {}};
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench::runBare(db, begin);
        bench::runBare(
            db, {QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, "
                                "Start, Ziel, Art, Zweck, Kategorie, Fahrer, "
                                "Bemerkung) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {f.cardCars[2], QStringLiteral("2099-01-01 08:00:00"),
                  QStringLiteral("2099-01-01 08:30:00"), 1, 2, 1, 2, 4, 1, 1, 1, QString()}});
        const qint64 entry = sqlite3_last_insert_rowid(db);
        bench::runBare(db, {QStringLiteral("UPDATE T_basis SET bearbeitet = ? WHERE ID = ? AND "
                                           "bearbeitet = 0"),
                            {-1, f.lastRawTrip}});
        if (withJournal) {
            namespace journal = db::journal;
            journal::appendRow(*gConnection, journal::kTripSaved, journal::kEntries, entry);
            journal::appendRow(*gConnection, journal::kRawTripProcessed, journal::kRawTrips,
                               f.lastRawTrip);
        }
        --f.lastRawTrip;
        bench::runBare(db, commit);
        bareSaves(withJournal).push_back(bench::msOf(timer));
    }
}

// The two halves of the manual figure, and the floor under the save: one
// committed transaction on this disk.
void BM_SaveOnly(benchmark::State& state) {
    Fixture& f = fixture();
    platform::ScriptedDialogs dialogs;
    for (auto _ : state) {
        if (!saveNextManualTrip(f, dialogs, state))
            break;
    }
}

void BM_ReloadOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        reloadLikeTheWindow(f.cardCars[2], true);
}

void BM_EmptyCommit(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        db::Transaction transaction(*gConnection);
        gConnection->exec("UPDATE T_Optionen SET KFZ=KFZ");
        transaction.commit();
    }
}

// Twenty saves a repetition; the aggregates give the median.
void measured(benchmark::internal::Benchmark* b, int repetitions) {
    b->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(repetitions);
    b->ReportAggregatesOnly(true);
}

BENCHMARK(BM_SaveAndReloadManual)->Apply([](auto* b) { measured(b, 9); });
BENCHMARK(BM_SaveAndReloadCard)->Apply([](auto* b) { measured(b, 9); });
BENCHMARK(BM_SaveAndReloadThroughWindow)->Apply([](auto* b) { measured(b, 9); });
BENCHMARK(BM_SaveRawTripThroughWindow)->Arg(0)->Arg(1)->Arg(2)->Apply([](auto* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);
    b->ReportAggregatesOnly(true);
});
BENCHMARK(BM_BareSave)->Arg(0)->Arg(1)->Apply([](auto* b) { measured(b, 5); });
BENCHMARK(BM_SaveOnly)->Apply([](auto* b) { measured(b, 5); });
BENCHMARK(BM_ReloadOnly)->Apply([](auto* b) { measured(b, 5); });
BENCHMARK(BM_EmptyCommit)->Apply([](auto* b) { measured(b, 5); });

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!singleSaves().empty()) {
        const double bare = bench::median(bareSaves(false));
        const double bareJournal = bench::median(bareSaves(true));
        std::printf("\nsingle saves through the window (\"Speichern\" with the reload), card "
                    "vehicles; bare: the writes of a save through the C API, and the same with "
                    "the journal's two records\n");
        std::printf("%-18s %8s %12s %10s %10s %14s %8s\n", "waiting raw trips", "saves",
                    "median ms", "max ms", "bare ms", "bare+jour. ms", "ratio");
        for (const auto& [waiting, saves] : singleSaves())
            std::printf("%-18d %8zu %12.2f %10.2f %10.2f %14.2f %8.2f\n", waiting, saves.size(),
                        bench::median(saves), bench::maxOf(saves), bare, bareJournal,
                        bare > 0 ? bench::median(saves) / bare : 0.0);
        std::printf("target: median at most 50 ms\n");
    }
    gConnection.reset();
    db::Connection::dropSharedHandle();
    return 0;
}
