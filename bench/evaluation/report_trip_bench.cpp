// The printed trip list ("alle") over a fleet's logbook of 10,000 and of
// 100,000 entries, each size in a fresh child process of this program so
// that its peak memory is its own. In each child, on the same database:
//  - the preview: pages counted and the first page painted on screen
//    (target: at most 2 s at 100,000 entries);
//  - the whole report written as PDF, page by page from the trip query;
//  - the bare side: the same query's rows read and their twelve texts
//    written at fixed places into compressed PDF page streams, without any
//    layout, on as many pages as the report
//    (target: report at most 1.5 times the bare side);
//  - the peak memory (VmHWM, reset once the database is open) above the idle
//    program (target at 100,000: at most 60 MB above idle and at most 1.2
//    times the peak at 10,000).
// The databases are cached in the build tree; "--rebuild" makes them anew.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "evaluation/ReportTripList.h"
#include "evaluation/TripFilter.h"
#include "report/Output.h"
#include "report/PdfWriter.h"
#include "report/ReportPreview.h"

#include "app/global.h"
#include "bench/support/CachedDatabase.h"
#include "bench/support/FleetLogbook.h"
#include "db/Connection.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kSizes[] = {10000, 100000};
constexpr int kVehicles = 10;

void fillDatabase(int entries) {
    bench::FleetLogbook fleet;
    fleet.vehicles = kVehicles;
    fleet.vehicleName = [](int i) { return QStringLiteral("K-AB %1, Kombi").arg(100 + i); };
    fleet.drivers = {QStringLiteral("Jürgen Müller %1"), 12};
    fleet.places = {QStringLiteral("Köln, Hauptstraße %1"), 500};
    fleet.purposes = {QStringLiteral("Kundenbesuch %1"), 20};
    fleet.categories = {QStringLiteral("Kategorie %1"), 5};
    fleet.timing = {QDateTime(QDate(2015, 1, 5), QTime(7, 0)), 1800, 1500};
    fleet.seed = 7;
    // A third of the entries have a remark of one to five sentences, each
    // naming its own receipt, so no two remarks are alike.
    fleet.remark = [](int i) {
        QString remark;
        if (i % 3 == 0)
            for (int s = 0; s <= i % 5; ++s)
                remark += QStringLiteral("Parkgebühr %1 € bezahlt, Beleg %2; Übergabe der "
                                         "Unterlagen. ")
                              .arg(2 + s)
                              .arg(i * 7 + s);
        return remark.trimmed();
    };
    bench::fillFleetLogbook(fleet, entries);
}

double kib(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toDouble();
    return -1;
}

bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// Processor time of this process: on a machine shared with other work the
// wall time also counts the time the process waited for a processor.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The bare side: the query's rows read and their twelve texts written at
// fixed places into compressed page streams of a PDF file (one font, no
// measuring, no placing, no page tree a viewer needs), as many entries a
// page as the report holds on average, so both write the same pages.
// Returns the wall time; cpu receives the processor time.
double writeBare(const evaluation::TripQuery& query, int perPage, const QString& path,
                 double& cpu) {
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write("%PDF-1.4\n");
    evaluation::TripReportInput input;
    input.query = evaluation::TripReportSource{gConnection, query.sql, query.params};
    const auto rows = evaluation::tripRowCursor(input);
    evaluation::TripReportRow row;
    QByteArray page;
    int onPage = 0;
    int object = 0;
    const auto flush = [&] {
        const QByteArray stream = qCompress(page + "ET\n").mid(4);
        file.write(QByteArray::number(++object) + " 0 obj\n<< /Length " +
                   QByteArray::number(stream.size()) + " /Filter /FlateDecode >>\nstream\n" +
                   stream + "\nendstream\nendobj\n");
        page = "BT /F1 10 Tf\n";
        onPage = 0;
    };
    page = "BT /F1 10 Tf\n";
    while (rows->next(row)) {
        if (onPage == perPage)
            flush();
        const QStringList texts = evaluation::tripReportTexts(row);
        for (int i = 0; i < 12; ++i) {
            QByteArray text = report::toWinAnsi(texts[i]);
            text.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
            page += "1 0 0 1 " + QByteArray::number(i * 62) + ' ' +
                    QByteArray::number(500 - onPage * 28 - (i % 2) * 11) + " Tm (" + text +
                    ") Tj\n";
        }
        ++onPage;
    }
    flush();
    cpu = cpuSeconds() - cpuStart;
    return file.error() == QFileDevice::NoError ? seconds(timer) : -1;
}

// One size, measured in this process; prints one line of figures.
int measure(int entries, bool rebuild) {
    const QString cached =
        bench::cachedDatabase(QStringLiteral(TRAVIO_BENCH_CACHE_DIR),
                              QStringLiteral("report_trips_%1_%2.mdb").arg(kVehicles).arg(entries),
                              rebuild, [entries] { fillDatabase(entries); });
    QTemporaryDir work;
    if (!bench::useWorkingCopy(cached, work))
        return 1;
    gWorkDir = work.path();
    OpenDatabase();

    evaluation::TripFilter filter;
    evaluation::ClearFilter(filter, QDate(2030, 1, 1), false);
    const evaluation::TripQuery query = evaluation::TripReportQuery(filter);
    evaluation::TripReportInput input;
    input.query = evaluation::TripReportSource{gConnection, query.sql, query.params};
    input.vehicleText = QStringLiteral("alle");
    input.driverText = QStringLiteral("alle");
    const evaluation::ReportStamp stamp{QDateTime::currentDateTime(), QStringLiteral("bench")};
    platform::ScriptedDialogs dialogs;

    QApplication::processEvents();
    const double idle = kib("VmRSS:");
    const bool peakReset = resetPeak();
    sqlite3_int64 engineNow = 0, engineHigh = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &engineNow, &engineHigh, 1);
    const double engineIdle = double(engineNow) / 1024;

    QElapsedTimer timer;
    timer.start();
    double cpu = cpuSeconds();
    const auto paged = evaluation::pagedTripReport(input, stamp);
    const double counted = seconds(timer);
    double firstPage = 0, firstPageCpu = 0;
    {
        report::ReportPreview preview(*paged, dialogs);
        firstPage = seconds(timer);
        firstPageCpu = cpuSeconds() - cpu;
        if (preview.shownPage().isNull())
            return 1;
    }
    const QString pdf = QDir(work.path()).filePath(QStringLiteral("fahrten.pdf"));
    timer.restart();
    cpu = cpuSeconds();
    const QString error = report::writePdf(*paged, pdf);
    const double written = seconds(timer);
    const double writtenCpu = cpuSeconds() - cpu;
    const double peak = kib("VmHWM:");
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &engineNow, &engineHigh, 0);
    const double engine = double(engineHigh) / 1024 - engineIdle;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const int perPage = std::max(1, qRound(double(entries) / paged->pageCount()));
    double bareCpu = 0;
    const double bare =
        writeBare(query, perPage, QDir(work.path()).filePath(QStringLiteral("bare.pdf")), bareCpu);
    std::printf("RESULT %d %d %.3f %.3f %.3f %.3f %.0f %.0f %d %.0f %.3f %.3f %.3f\n", entries,
                paged->pageCount(), counted, firstPage, written, bare, idle, peak,
                peakReset ? 1 : 0, engine, firstPageCpu, writtenCpu, bareCpu);
    return 0;
}

struct Figures {
    int entries = 0, pages = 0;
    double counted = 0, firstPage = 0, written = 0, bare = 0, idleKiB = 0, peakKiB = 0;
    int peakReset = 0;
    double engineKiB = 0; // the database engine's own heap above idle: page cache, sorting
    double firstPageCpu = 0, writtenCpu = 0, bareCpu = 0; // processor seconds
    double aboveIdleMb() const { return (peakKiB - idleKiB) / 1024; }
    double reportSeconds() const { return counted + written; }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool rebuild = args.contains(QStringLiteral("--rebuild"));
    if (const qsizetype at = args.indexOf(QStringLiteral("--entries")); at > 0)
        return measure(args.value(at + 1).toInt(), rebuild);

    std::vector<Figures> results;
    for (int entries : kSizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArgs{QStringLiteral("--entries"), QString::number(entries)};
        if (rebuild)
            childArgs << QStringLiteral("--rebuild");
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        child.waitForFinished(-1);
        const QByteArray out = child.readAllStandardOutput();
        Figures f;
        for (const QByteArray& line : out.split('\n')) {
            if (!line.startsWith("RESULT "))
                continue;
            const QList<QByteArray> v = line.split(' ');
            if (v.size() < 14)
                break;
            f = Figures{v[1].toInt(),    v[2].toInt(),     v[3].toDouble(),  v[4].toDouble(),
                        v[5].toDouble(), v[6].toDouble(),  v[7].toDouble(),  v[8].toDouble(),
                        v[9].toInt(),    v[10].toDouble(), v[11].toDouble(), v[12].toDouble(),
                        v[13].toDouble()};
        }
        if (f.entries != entries) {
            std::fprintf(stderr, "the run with %d entries failed:\n%s\n", entries, out.constData());
            return 1;
        }
        results.push_back(f);
    }

    std::printf("printed trip list \"alle\", each size in its own process\n");
    std::printf("%9s %6s %9s %10s %9s %9s %9s %7s %9s %9s %10s %9s\n", "entries", "pages",
                "count s", "1st page s", "PDF s", "report s", "bare s", "ratio", "idle MB",
                "peak MB", "above idle", "engine");
    for (const Figures& f : results)
        std::printf("%9d %6d %9.2f %10.2f %9.2f %9.2f %9.2f %7.2f %9.1f %9.1f %10.1f %9.1f%s\n",
                    f.entries, f.pages, f.counted, f.firstPage, f.written, f.reportSeconds(),
                    f.bare, f.reportSeconds() / f.bare, f.idleKiB / 1024, f.peakKiB / 1024,
                    f.aboveIdleMb(), f.engineKiB / 1024, f.peakReset ? "" : " (peak since start)");
    std::printf("(engine: the database engine's own peak heap above idle, its page cache and the "
                "sorting of the query, part of \"above idle\")\n");
    std::printf("processor time of the same runs (the wall time above also counts waiting for a "
                "processor on a shared machine):\n");
    std::printf("%9s %14s %9s %9s %7s\n", "entries", "1st page cpu s", "PDF cpu s", "bare cpu s",
                "ratio");
    for (const Figures& f : results)
        std::printf("%9d %14.2f %9.2f %10.2f %7.2f\n", f.entries, f.firstPageCpu, f.writtenCpu,
                    f.bareCpu, (f.firstPageCpu + f.writtenCpu) / f.bareCpu);
    const Figures& small = results.front();
    const Figures& large = results.back();
    const double peakRatio = large.peakKiB / small.peakKiB;
    const double aboveRatio = large.aboveIdleMb() / std::max(small.aboveIdleMb(), 0.1);
    std::printf("report (count + PDF) vs bare painting: %.2f at %d, %.2f at %d (target <= 1.5)\n",
                small.reportSeconds() / small.bare, small.entries,
                large.reportSeconds() / large.bare, large.entries);
    std::printf("first page of the preview at %d entries: %.2f s (target <= 2 s)\n", large.entries,
                large.firstPage);
    std::printf("peak at %d: %.1f MB above idle (target <= 60 MB); %.2f x the peak at %d "
                "(target <= 1.2; above idle: %.2f x)\n",
                large.entries, large.aboveIdleMb(), peakRatio, small.entries, aboveRatio);
    const bool met = large.reportSeconds() <= 1.5 * large.bare && large.firstPage <= 2.0 &&
                     large.aboveIdleMb() <= 60 && peakRatio <= 1.2;
    return met ? 0 : 1;
}
