// The main window with a large fleet: 50 open vehicles, 1 000 000 logbook
// entries and 100 000 raw trips, and three memory-card vehicles with 100,
// 26 000 and 130 000 raw trips waiting (a full card imported and not yet
// entered). Prints
//  - for each of the three as the selected vehicle, the median of one
//    activation (reload with opening the connection, selector and details;
//    target: at most 15 ms) beside the same statements stepped through the
//    bare SQLCipher C API on the same handle (target: at most 3 times that),
//  - program start to the main window shown and loaded, the 3000 ms of the
//    splash left out (target: at most 400 ms); the database is opened (key
//    derivation) while the splash is up, and that time is printed as well,
// each with 1 KB and with 4 KB encrypted pages side by side.
// The time zone is set as the program sets it at its start. The filled
// database is cached in the build tree; "--rebuild" makes it anew.

#include "app/Hauptfenster.h"
#include "app/VehicleOverview.h"
#include "app/global.h"
#include "bench/support/BareSql.h"
#include "bench/support/CachedDatabase.h"
#include "bench/support/PageSize.h"
#include "db/Connection.h"
#include "platform/Drives.h"
#include "platform/TimeZone.h"
#include "program/ProgramStart.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFleet = 50; // the sample vehicle and 49 more
constexpr int kLogbookEntries = 1000000;
constexpr int kRawTrips = 100000;
constexpr int kWaiting[] = {100, 26000, 130000}; // of the three card vehicles
constexpr int kVehicles = kFleet + 3;
constexpr int kActivations = 200;
constexpr int kStarts = 7;

QString vehicleName(int i) {
    return QStringLiteral("B-TR %1, Lieferwagen %1").arg(i, 2, 10, QLatin1Char('0'));
}

// Device vehicle numbers 101..103.
QString cardVehicleName(int waiting) {
    return QStringLiteral("K-TR %1, Kartenwagen").arg(waiting);
}
int cardDeviceNumber(int index) {
    return 101 + index;
}

// Vehicles alternate between memory card and manual input; the logbook and
// the raw trips are written in time order, round robin over the vehicles, as
// years of use would leave them.
void fillDatabase() {
    db::Connection& c = *gConnection;
    db::Transaction transaction(c);
    std::vector<int> ids{1};
    std::vector<QString> keys{CardVehicleKey(-1, QStringLiteral("P-TR 000, Musterfahrzeug"))};
    db::Statement vehicle(c, QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, InspKM, InspDat, "
                                            "Eingabeart, KFZID) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i < kFleet; ++i) {
        vehicle.execute({vehicleName(i), 1000 * i, 100000 + i * 500,
                         QDateTime(QDate(2025, 1 + i % 12, 1), QTime(0, 0)), i % 2, i});
        ids.push_back(int(c.lastInsertId()));
        keys.push_back(CardVehicleKey(i, vehicleName(i)));
    }
    const QDateTime first(QDate(2005, 1, 3), QTime(7, 0));
    db::Statement entry(
        c, QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                          "Zweck, Kategorie, Fahrer, Bemerkung) "
                          "VALUES (?, ?, ?, ?, ?, 1, 1, 4, 1, 1, 1, '')"));
    std::vector<int> km(size_t(kFleet), 10000);
    for (int i = 0; i < kLogbookEntries; ++i) {
        const size_t v = size_t(i % kFleet);
        const QDateTime start = first.addSecs(qint64(i) * 600);
        entry.execute({ids[v], start, start.addSecs(500), km[v], km[v] + 15});
        km[v] += 15;
    }
    db::Statement raw(c, QStringLiteral("INSERT INTO T_basis (CFID, Einlesedat, Startzeit, "
                                        "Startkm, Zielzeit, Zielkm, KFZid, CF, Art, Ort, Grund, "
                                        "Kat, bearbeitet) VALUES ('777', ?, ?, ?, ?, ?, ?, 0, ?, "
                                        "'', '', '', ?)"));
    for (int i = 0; i < kRawTrips; ++i) {
        const size_t v = size_t(i % kFleet);
        const QDateTime start = first.addSecs(qint64(i) * 6000);
        const bool waiting = i >= kRawTrips - 5000;
        const QString art = i % 20 == 0 ? QStringLiteral("M") : QStringLiteral("D");
        raw.execute({start, start, 100, start.addSecs(500), 115, keys[v], art, waiting ? 0 : -1});
    }
    // A full card's trips, imported and waiting, for each card vehicle.
    for (int v = 0; v < 3; ++v) {
        const QString name = cardVehicleName(kWaiting[v]);
        vehicle.execute(
            {name, 5000, 0, QDateTime(QDate(2002, 1, 1), QTime(0, 0)), 1, cardDeviceNumber(v)});
        const QString key = CardVehicleKey(cardDeviceNumber(v), name);
        const QDateTime imported = first.addSecs(qint64(kRawTrips) * 6000);
        for (int i = 0; i < kWaiting[v]; ++i) {
            const QDateTime start = imported.addSecs(qint64(i) * 3600);
            raw.execute({start, start, 5000 + 20 * i, start.addSecs(1500), 5020 + 20 * i, key,
                         QStringLiteral("D"), 0});
        }
    }
    // Start with a memory-card vehicle that has waiting trips.
    c.exec(QStringLiteral("UPDATE T_Optionen SET lKFZ=-1, KFZ=?"), {ids[1]});
    transaction.commit();
}

// The cached database, built when missing or older than the delivered one.
QString cachedDatabase(bool rebuild) {
    return bench::cachedDatabase(QStringLiteral(TRAVIO_BENCH_CACHE_DIR),
                                 QStringLiteral("main_window_%1_%2_%3_%4.mdb")
                                     .arg(kVehicles)
                                     .arg(kLogbookEntries)
                                     .arg(kRawTrips)
                                     .arg(kWaiting[2]),
                                 rebuild, fillDatabase);
}

// Real time, but the splash's wait returns at once and records what was left
// of the 3000 ms after the work done while the splash is up.
class BenchClock final : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void wait(int ms) override { lastWaitMs = ms; }
    int lastWaitMs = 0;
};

void printPlan(const QString& title, const QString& sql, const db::Params& params) {
    std::printf("%s\n", qPrintable(title));
    db::Recordset plan = gConnection->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
    for (plan.moveFirst(); !plan.eof(); plan.moveNext())
        std::printf("  %s\n", qPrintable(plan["detail"].asString()));
}

int vehicleId(const QString& name) {
    return gConnection->query(QStringLiteral("SELECT ID FROM T_KFZ WHERE KZuFzg=?"), {name})["ID"]
        .asInt();
}

// Every activation must show the start vehicle with its waiting trips.
bool loaded(const THauptform& window, const QString& name, const QString& waiting) {
    const auto* vehicles = window.findChild<QComboBox*>(QStringLiteral("CbKFZ"));
    const auto* waitingTrips = window.findChild<QLineEdit*>(QStringLiteral("EFahrten"));
    return vehicles->count() == kVehicles && vehicles->currentText() == name &&
           waitingTrips->text() == waiting;
}

// The statements of one activation as the window runs them, with the values
// that it binds: the bare side steps exactly these.
std::vector<bench::BareStatement> activationStatements(THauptform& window) {
    return bench::tracedBoundStatements(gConnection->raw(), [&] { window.FormActivate(); });
}

struct Figures {
    double firstStart = 0;
    double start = 0;
    double duringSplash = 0;
    double startWithKey = 0;
    double activation[3] = {};
    double activationMax[3] = {};
    double bare[3] = {};
};

// Every figure on a working copy of cached; false (with a message) when the
// windows do not show what was filled. The statements and the plan are
// printed when printDetails is set.
bool measure(const QString& cached, bool printDetails, Figures& figures) {
    QTemporaryDir work;
    if (!bench::useWorkingCopy(cached, work))
        return false;

    platform::ScriptedDialogs dialogs;
    platform::FakeClock clock;

    // Program start with the largest card vehicle selected, as the user
    // starts it: a fresh process opens the file (key derivation included),
    // creates the windows, shows the splash and then the main window, which
    // loads on its first activation.
    const QString largest = cardVehicleName(kWaiting[2]);
    {
        gWorkDir = work.path();
        OpenDatabase();
        gConnection->exec(QStringLiteral("UPDATE T_Optionen SET lKFZ=-1, KFZ=?"),
                          {vehicleId(largest)});
    }
    std::vector<double> starts;
    std::vector<double> duringSplash;
    std::vector<double> withKeyDerivation;
    for (int run = 0; run < kStarts; ++run) {
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
        BenchClock benchClock;
        QElapsedTimer timer;
        timer.start();
        const platform::Drives drives;
        ProgramStart program(dialogs, benchClock, drives);
        program.run();
        if (!QTest::qWaitFor([&] {
                return loaded(program.mainWindow(), largest, QString::number(kWaiting[2]));
            })) {
            std::fprintf(stderr, "the main window did not load\n");
            return false;
        }
        const double total = bench::msOf(timer);
        const double splashWork = 3000.0 - benchClock.lastWaitMs;
        withKeyDerivation.push_back(total);
        duringSplash.push_back(splashWork);
        starts.push_back(total - splashWork);
    }
    figures.firstStart = starts.front();
    figures.start = bench::median(starts);
    figures.duringSplash = bench::median(duringSplash);
    figures.startWithKey = bench::median(withKeyDerivation);

    THauptform window(dialogs, clock);
    window.show();
    const auto* vehicles = window.findChild<QComboBox*>(QStringLiteral("CbKFZ"));
    if (!QTest::qWaitFor([&] { return vehicles->count() == kVehicles; })) {
        std::fprintf(stderr, "the main window did not load\n");
        return false;
    }
    for (int v = 0; v < 3; ++v) {
        const QString name = cardVehicleName(kWaiting[v]);
        const int id = vehicleId(name);
        const QString key = CardVehicleKey(cardDeviceNumber(v), name);
        gConnection->exec(QStringLiteral("UPDATE T_Optionen SET lKFZ=-1, KFZ=?"), {id});
        window.FormActivate();
        if (!loaded(window, name, QString::number(kWaiting[v]))) {
            std::fprintf(stderr, "activation did not show %s\n", qPrintable(name));
            return false;
        }
        const std::vector<bench::BareStatement> statements = activationStatements(window);
        std::vector<double> activations;
        std::vector<double> bare;
        for (int run = 0; run < kActivations; ++run) {
            QElapsedTimer timer;
            timer.start();
            window.FormActivate();
            activations.push_back(bench::msOf(timer));
            timer.start();
            for (const bench::BareStatement& statement : statements)
                bench::runBare(gConnection->raw(), statement);
            bare.push_back(bench::msOf(timer));
        }
        if (!loaded(window, name, QString::number(kWaiting[v]))) {
            std::fprintf(stderr, "activation did not show %s\n", qPrintable(name));
            return false;
        }
        figures.activation[v] = bench::median(activations);
        figures.activationMax[v] = bench::maxOf(activations);
        figures.bare[v] = bench::median(bare);
        if (printDetails && v == 2) {
            std::printf("statements of one activation:\n");
            for (const bench::BareStatement& statement : statements)
                std::printf("  %s\n", qPrintable(statement.sql.simplified()));
            printPlan(QStringLiteral("plan of the waiting raw trips:"), WaitingRawTripCountSql(),
                      {key});
        }
    }
    if (!dialogs.failures().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.failures().join('\n')));
        return false;
    }
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool rebuild = app.arguments().contains(QStringLiteral("--rebuild"));
    const QString cached = cachedDatabase(rebuild);

    const std::vector<Figures> bySize = bench::measuredByPageSize<Figures>(cached, measure);
    if (bySize.empty())
        return 1;

    std::printf("\nprogram start to main window loaded (%d starts), ms:\n", kStarts);
    bench::printPageSizeHeading();
    const auto row = bench::printByPageSize;
    row("splash time excluded, first", bySize[0].firstStart, bySize[1].firstStart);
    row("splash time excluded, median (target <= 400 ms)", bySize[0].start, bySize[1].start);
    row("opening while the splash is up (key derivation)", bySize[0].duringSplash,
        bySize[1].duringSplash);
    row("start with it, median", bySize[0].startWithKey, bySize[1].startWithKey);

    std::printf("\nactivation (Reload with OpenDatabase, selector, details), %d runs each, ms; "
                "bare: the same statements through the SQLCipher C API on the same handle\n",
                kActivations);
    std::printf("%-18s %9s %9s %9s %7s %9s %9s %9s %7s\n", "waiting raw trips", "1 KB", "max",
                "bare", "ratio", "4 KB", "max", "bare", "ratio");
    bool met = true;
    for (int v = 0; v < 3; ++v) {
        std::printf("%-18d", kWaiting[v]);
        for (const Figures& f : bySize) {
            const double ratio = f.activation[v] / f.bare[v];
            std::printf(" %9.2f %9.2f %9.2f %7.2f", f.activation[v], f.activationMax[v], f.bare[v],
                        ratio);
            met = met && f.activation[v] <= 15 && ratio <= 3;
        }
        std::printf("\n");
    }
    for (const Figures& f : bySize)
        met = met && f.start <= 400;
    std::printf("targets (start <= 400 ms, activation <= 15 ms, <= 3 x bare): %s\n",
                met ? "met" : "NOT met");
    return 0;
}
