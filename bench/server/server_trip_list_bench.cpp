// The evaluation's list over a logbook of 1 000 000 entries on the tests'
// local server (scripts/test-server.sh), filter "alle": the program's list
// fill against the same statement through bare libpq (PQexecParams, every
// value read), target at most 1.3 times; beside it the same figures for the
// encrypted file (against the bare SQLCipher step reading every value), and
// the peak memory of each side's first run above the resident size before it
// (memory that an earlier run freed is reused without counting again). The server logbook
// gets the rows of the cached file by COPY (no journal records: the list
// does not read them). Without a test server the server side is skipped.

#include "ServerBench.h"
#include "bench/support/EvaluationFleet.h"
#include "bench/support/ProcessMemory.h"

#include "db/engine/ServerSql.h"
#include "evaluation/TripListModel.h"
#include "platform/TimeZone.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int kRuns = 5;

using bench::server::median;
using bench::server::msOf;

using bench::resetPeak;
using bench::statusMb;

struct Figures {
    double program = 0, bare = 0;         // median ms
    double programPeak = 0, barePeak = 0; // MB above idle
    qint64 rows = 0;
};

// Runs both sides kRuns times, alternating; the peaks are of the first run.
template <typename Program, typename Bare> Figures measure(Program program, Bare bare) {
    Figures f;
    std::vector<double> programs, bares;
    for (int run = 0; run < kRuns; ++run) {
        const double idle = statusMb("VmRSS:");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const qint64 bareRows = bare();
        bares.push_back(msOf(timer));
        if (run == 0)
            f.barePeak = statusMb("VmHWM:") - idle;
        resetPeak();
        timer.restart();
        f.rows = program();
        programs.push_back(msOf(timer));
        if (run == 0)
            f.programPeak = statusMb("VmHWM:") - idle;
        if (bareRows < f.rows) {
            std::fprintf(stderr, "the list holds %lld entries, the bare side read %lld\n",
                         (long long)f.rows, (long long)bareRows);
            std::exit(1);
        }
    }
    f.program = median(programs);
    f.bare = median(bares);
    return f;
}

// The statement through bare libpq: its values as text, every value of
// every row read. Returns the rows that are listed (opening entries are not).
qint64 bareServerRead(PGconn* conn, const evaluation::TripQuery& query) {
    const db::engine::ServerSql sql = db::engine::toServerSql(query.sql);
    std::vector<QByteArray> texts;
    for (const db::engine::ParamSlot& slot : sql.slots)
        for (const auto& [name, value] : query.params.named())
            if (name == slot.name)
                texts.push_back(value.toString().toUtf8());
    std::vector<const char*> values;
    for (const QByteArray& text : texts)
        values.push_back(text.constData());
    PGresult* result = PQexecParams(conn, sql.text.constData(), int(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(conn));
        PQclear(result);
        return -1;
    }
    qint64 listed = 0, bytes = 0;
    const int rows = PQntuples(result), columns = PQnfields(result);
    const int kind = PQfnumber(result, "art");
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            bytes += PQgetlength(result, r, c) +
                     (PQgetisnull(result, r, c) ? 0 : *PQgetvalue(result, r, c) & 1);
        listed += qstrcmp(PQgetvalue(result, r, kind), "99") != 0 ? 1 : 0;
    }
    PQclear(result);
    return bytes < 0 ? -1 : listed;
}

void printRow(const char* engine, const char* bareName, const Figures& f, double target) {
    std::printf("  %-6s %9lld %10.0f %10.0f %7.2f %8s %11.0f %11.0f   (bare: %s)\n", engine,
                (long long)f.rows, f.program, f.bare, f.program / f.bare,
                f.program / f.bare <= target ? "met" : "MISSED", f.programPeak, f.barePeak,
                bareName);
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    QCoreApplication app(argc, argv);
    const QString cached =
        bench::cachedEvaluationFleet(app.arguments().contains(QStringLiteral("--rebuild")));
    QTemporaryDir work;
    if (!bench::useWorkingCopy(cached, work))
        return 1;
    gWorkDir = work.path();
    OpenDatabase();

    evaluation::TripFilter filter; // "alle"
    evaluation::ClearFilter(filter, QDate(2024, 6, 3), true);
    const evaluation::TripQuery query = evaluation::TripListQuery(filter);
    evaluation::TripListModel model;
    auto fill = [&] {
        model.fill(*gConnection, filter);
        return qint64(model.rowCount());
    };
    model.fill(*gConnection, filter); // warms the page cache
    model.clear();
    std::shared_ptr<db::Connection> file = gConnection;
    const Figures onFile = measure(fill, [&] { return bench::bareStep(file->raw(), query, true); });
    model.clear();

    std::optional<Figures> onServer;
    if (const std::optional<db::ServerLogbook> server =
            bench::server::serverOrNote("server_trip_list_bench")) {
        bench::server::ServerLogbook logbook(*server);
        bench::server::BarePg bare(logbook.database.logbook());
        QElapsedTimer timer;
        timer.start();
        bench::server::copyLogbookFromFile(*file, bare);
        std::printf("server logbook filled by COPY in %.1f s\n", msOf(timer) / 1000);
        file.reset();
        gConnection->query(QStringLiteral("SELECT COUNT(*) FROM T_vemo")); // warms the cache
        onServer = measure(fill, [&] { return bareServerRead(bare.conn(), query); });
    }

    std::printf("evaluation list, filter \"alle\", %d entries; %d runs, medians (target on the "
                "server: at most 1.3 times bare libpq)\n",
                bench::kEvaluationEntries, kRuns);
    std::printf("  %-6s %9s %10s %10s %7s %8s %11s %11s\n", "engine", "listed", "list ms",
                "bare ms", "ratio", "target", "list MB", "bare MB");
    printRow("file", "SQLCipher step, every value read", onFile, 1.5);
    if (onServer)
        printRow("server", "PQexecParams, every value read", *onServer, 1.3);
    return 0;
}
