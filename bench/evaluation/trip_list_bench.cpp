// The evaluation's trip list over a logbook of 1 000 000 entries (50
// vehicles, 20 drivers, 2 000 places), filter "alle". Prints, side by side in
// one run:
//  - the peak memory while the list is built and shown, above the idle
//    program with the window open, for a narrow filter (about 50 entries)
//    and for "alle" (target: at most 300 MB);
//  - "Anzeigen" to the list filled and the status bar set, beside stepping the
//    same statement through the bare SQLCipher API on the same file
//    (target: at most 1.5 times the bare side), on the file with 1 KB pages
//    and on a copy with 4 KB pages;
//  - saving the list as CSV (target: at most 2 times the list fill).
// The filled database is cached in the build tree; "--rebuild" makes it anew.
#include "evaluation/AuswertVeMoMaske.h"
#include "evaluation/TripListModel.h"

#include "app/global.h"
#include "bench/support/EvaluationFleet.h"
#include "bench/support/PageSize.h"
#include "bench/support/ProcessMemory.h"
#include "db/Connection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kVehicles = bench::kEvaluationVehicles;
constexpr int kEntries = bench::kEvaluationEntries;
constexpr int kRuns = 5;

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

using bench::resetPeak;
using bench::statusMb;

struct Fill {
    double fill = 0; // median ms
    double bare = 0; // median ms
};

// "Anzeigen" with the filter "alle" against the bare step of its statement.
std::optional<Fill> timeFill(TF_AuswertungVeMo& window, qint64 expected) {
    const evaluation::TripQuery query = evaluation::TripListQuery(window.filter());
    sqlite3* raw = gConnection->raw();
    std::vector<double> fills, bares;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (bench::bareStep(raw, query) != expected)
            return std::nullopt;
        bares.push_back(ms(timer));

        timer.restart();
        QTest::mouseClick(window.btAnzeigen, Qt::LeftButton);
        fills.push_back(ms(timer));
        QApplication::processEvents();
        if (window.trips().rowCount() != expected ||
            window.sbAnzahl->text() != QStringLiteral("Anzahl Fahrten: %1").arg(expected)) {
            std::fprintf(stderr, "the list holds %d entries\n", window.trips().rowCount());
            return std::nullopt;
        }
    }
    return Fill{median(fills), median(bares)};
}

// Peak memory of one "Anzeigen" above the window open without a list.
struct Peak {
    int rows = 0;
    qint64 reservedRows = 0;
    double aboveIdle = 0; // MB
    double engine = 0;    // MB of it in the database engine: page cache, sorting
};
Peak peakOfOneFill(TF_AuswertungVeMo& window, double idle) {
    resetPeak();
    sqlite3_int64 now = 0, high = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &high, 1);
    const double engineBefore = double(now);
    QTest::mouseClick(window.btAnzeigen, Qt::LeftButton);
    QApplication::processEvents();
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &high, 0);
    return Peak{window.trips().rowCount(), window.trips().reservedRows(), statusMb("VmHWM:") - idle,
                (double(high) - engineBefore) / (1024.0 * 1024.0)};
}

void choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(std::max(0, box->findText(text)));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool rebuild = app.arguments().contains(QStringLiteral("--rebuild"));
    const QString cached = bench::cachedEvaluationFleet(rebuild);
    std::printf("logbook of %d entries; %d runs each, medians\n", kEntries, kRuns);

    platform::ScriptedDialogs dialogs;
    platform::FakeClock clock(QDateTime(QDate(2024, 6, 3), QTime(9, 0)));
    gCurrentVehicleID = 2;

    struct PageRun {
        int pageSize;
        std::optional<Fill> fill;
        QString failure;
    };
    std::vector<PageRun> pageRuns;
    for (int pageSize : {1024, 4096}) {
        PageRun result{pageSize, std::nullopt, QString()};
        QTemporaryDir work;
        try {
            const QString file = bench::cachedWithPageSize(cached, pageSize);
            if (!bench::useWorkingCopy(file, work))
                return 1;
            gWorkDir = work.path();
            OpenDatabase();
        } catch (const db::DbError& error) {
            result.failure = error.message();
        } catch (const std::exception& error) {
            result.failure = QString::fromUtf8(error.what());
        }
        if (!result.failure.isEmpty()) {
            pageRuns.push_back(result);
            continue;
        }

        auto owned = std::make_unique<TF_AuswertungVeMo>(dialogs, clock);
        TF_AuswertungVeMo& window = *owned;
        window.show();
        QApplication::processEvents();
        if (window.cbFahrzeug->count() != kVehicles) { // "alle" and 49 vehicles
            std::fprintf(stderr, "the vehicle list holds %d entries\n", window.cbFahrzeug->count());
            return 1;
        }
        window.cbFahrzeug->setCurrentIndex(0); // "alle"

        if (pageSize == 1024) {
            // Memory first, while no list was filled yet: a narrow filter
            // (one starting place and one category, about 50 entries of the
            // million), then the wide one ("alle").
            QApplication::processEvents();
            const double idle = statusMb("VmRSS:");
            choose(window.cbVon, QStringLiteral("Ort 5, Hauptstraße"));
            choose(window.cbKategorie, QStringLiteral("Kategorie 3"));
            const Peak narrow = peakOfOneFill(window, idle);
            window.cbVon->setCurrentIndex(0);
            window.cbKategorie->setCurrentIndex(0);
            const Peak wide = peakOfOneFill(window, idle);
            std::printf("memory above the idle window (%.0f MB resident; target <= 300 MB):\n",
                        idle);
            std::printf("  %-26s %8s %13s %15s %14s\n", "filter", "entries", "rows reserved",
                        "peak above idle", "of it engine");
            for (const auto& [name, peak] :
                 {std::pair{"narrow (place, category)", narrow}, std::pair{"wide (alle)", wide}})
                std::printf("  %-26s %8d %13lld %12.1f MB %11.1f MB\n", name, peak.rows,
                            (long long)peak.reservedRows, peak.aboveIdle, peak.engine);
        }

        const evaluation::TripQuery query = evaluation::TripListQuery(window.filter());
        const qint64 expected = bench::bareStep(gConnection->raw(), query); // warms the page cache
        result.fill = timeFill(window, expected);
        if (!result.fill)
            return 1;

        if (pageSize == 1024) {
            std::vector<double> exports;
            for (int run = 0; run < kRuns; ++run) {
                const QString file =
                    QDir(work.path()).filePath(QStringLiteral("export%1.csv").arg(run));
                dialogs.answerSaveFile(file);
                QElapsedTimer timer;
                timer.start();
                QTest::mouseClick(window.btCsv, Qt::LeftButton);
                exports.push_back(ms(timer));
                if (!QFileInfo(file).isFile())
                    return 1;
                if (run == 0)
                    std::printf("CSV file: %.0f MB\n", double(QFileInfo(file).size()) / 1e6);
                QFile::remove(file);
            }
            std::printf("CSV export of the list: median %.0f ms, %.2f times the list fill "
                        "(target <= 2)\n",
                        median(exports), median(exports) / result.fill->fill);

            db::Recordset plan =
                gConnection->query(QStringLiteral("EXPLAIN QUERY PLAN ") + query.sql, query.params);
            std::printf("plan of the trip list:\n");
            for (plan.moveFirst(); !plan.eof(); plan.moveNext())
                std::printf("  %s\n", qPrintable(plan["detail"].asString()));
        }
        window.close();
        owned.reset();
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
        pageRuns.push_back(result);
    }

    std::printf("\"Anzeigen\" (filter alle) to list filled and status bar set, against the bare "
                "step of the same statement (target <= 1.5):\n");
    std::printf("  %-6s %10s %10s %7s\n", "pages", "list ms", "bare ms", "ratio");
    for (const PageRun& run : pageRuns) {
        if (run.fill)
            std::printf("  %-6s %10.0f %10.0f %7.2f\n",
                        qPrintable(QStringLiteral("%1 KB").arg(run.pageSize / 1024)),
                        run.fill->fill, run.fill->bare, run.fill->fill / run.fill->bare);
        else
            std::printf("  %-6s not measured: %s\n",
                        qPrintable(QStringLiteral("%1 KB").arg(run.pageSize / 1024)),
                        qPrintable(run.failure));
    }
    if (!dialogs.failures().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.failures().join('\n')));
        return 1;
    }
    return 0;
}
