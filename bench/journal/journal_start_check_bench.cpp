// The journal at the largest logbook the program promises, a million
// entries, in files with 1 KB and with 4 KB encrypted pages:
//  - the first open of a logbook without a journal, which writes a starting
//    record for every vehicle and entry (target: at most 30 s, with
//    progress), beside the bare side: the same reads and journal inserts
//    through the SQLCipher C API in one transaction, each record hashed once,
//    the index of the hashes built after the inserts as the program does;
//  - the verification of the journal so made (target: at most 10 s, with
//    progress), beside the bare side: the statements the verification runs,
//    stepped through the C API with every column touched.
// The logbook without a journal is cached in the build tree; "--rebuild"
// makes it anew.

#include "app/JournalStart.h"
#include "bench/support/BareSql.h"
#include "bench/support/CachedDatabase.h"
#include "bench/support/PageSize.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "db/PasswordSetting.h"
#include "platform/TimeZone.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

constexpr int kVehicles = 50; // the sample vehicle and 49 more
constexpr int kEntries = 1000000;

void fillEntries(const QString& file) {
    db::Connection c;
    c.open(file, db::passwordSetting(QFileInfo(file).absolutePath()));
    db::Transaction transaction(c);
    db::Statement vehicle(c, QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) "
                                            "VALUES (?, 10000, 0, -1)"));
    std::vector<qint64> vehicles{1};
    for (int i = 1; i < kVehicles; ++i) {
        vehicle.bindUtf8(1, QStringLiteral("B-JO %1, Lieferwagen").arg(i).toUtf8());
        vehicle.run();
        vehicles.push_back(c.lastInsertId());
    }
    db::Statement entry(
        c, QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                          "Zweck, Kategorie, Fahrer, Bemerkung, Erfasst) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QRandomGenerator random(27);
    std::vector<int> km(std::size_t(kVehicles), 10000);
    const QDateTime first(QDate(2005, 1, 3), QTime(7, 0));
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (int i = 0; i < kEntries; ++i) {
        const std::size_t v = std::size_t(i % kVehicles);
        const QDateTime start = first.addSecs(qint64(i) * 540);
        const int distance = 5 + int(random.bounded(80));
        entry.bindInt(1, vehicles[v]);
        entry.bindUtf8(2, start.toString(format).toUtf8());
        entry.bindUtf8(3, start.addSecs(480).toString(format).toUtf8());
        entry.bindInt(4, km[v]);
        entry.bindInt(5, km[v] + distance);
        entry.bindInt(6, 1 + random.bounded(2000));
        entry.bindInt(7, 1 + random.bounded(2000));
        entry.bindInt(8, 1 + random.bounded(4));
        entry.bindInt(9, 1 + random.bounded(30));
        entry.bindInt(10, 1 + random.bounded(10));
        entry.bindInt(11, 1 + random.bounded(20));
        entry.bindUtf8(12, i % 10 == 0 ? QByteArrayView("Tanken und Waschanlage, Kunde O'Neill")
                                       : QByteArrayView(""));
        // Entries of earlier versions have no recording time.
        if (i < kEntries / 2)
            entry.bindNull(13);
        else
            entry.bindUtf8(13, start.addSecs(3600).toString(format).toUtf8());
        entry.run();
        km[v] += distance;
    }
    transaction.commit();
}

void fillLogbook(const QString& file) {
    fillEntries(file);
    db::Connection::dropSharedHandle();
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// The processor time of this process (user and system), in seconds: on a
// machine whose disk and cores others share, it shows what the wall clock
// hides.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto of = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

// What a progress callback saw: how often it was called, the last figures,
// and whether done ever went back or past total.
struct ProgressSeen {
    qint64 calls = 0;
    qint64 done = -1;
    qint64 total = 0;
    double longestGap = 0; // seconds between two calls
    bool orderly = true;
    QElapsedTimer sinceLast;

    void operator()(qint64 nowDone, qint64 nowTotal) {
        if (calls > 0)
            longestGap = std::max(longestGap, seconds(sinceLast));
        sinceLast.start();
        if (nowDone < done || nowDone > nowTotal || (calls > 0 && nowTotal != total))
            orderly = false;
        ++calls;
        done = nowDone;
        total = nowTotal;
    }
    QString text() const {
        return QStringLiteral("%1 calls, last %2 of %3, longest gap %4 s%5")
            .arg(calls)
            .arg(done)
            .arg(total)
            .arg(longestGap, 0, 'f', 2)
            .arg(orderly ? QString() : QStringLiteral(", OUT OF ORDER"));
    }
};

// The bare side of the first open: every vehicle and entry read with its
// canonical text and inserted as a journal record, each hashed once, in one
// transaction that is rolled back.
double bareStart(db::Connection& connection) {
    sqlite3* db = connection.raw();
    QElapsedTimer timer;
    timer.start();
    bench::bareCheck(db, sqlite3_exec(db, "BEGIN; DROP INDEX IF EXISTS IX_Journal_Hash", nullptr,
                                      nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    bench::bareCheck(db, sqlite3_prepare_v2(db,
                                            "INSERT INTO T_Journal (ID, Zeit, Vorgang, Tabelle, "
                                            "Zeile, Inhalt, Vorher, Hash) "
                                            "VALUES (?, '2026-12-17 06:00:00', 'übernommen', ?, "
                                            "?, ?, ?, ?)",
                                            -1, &insert, nullptr));
    qint64 id = 0;
    QByteArray previous(64, '0');
    for (const QString& table : {db::journal::kVehicles, db::journal::kEntries}) {
        const QByteArray sql = QStringLiteral("SELECT ID, %1 FROM %2 ORDER BY ID")
                                   .arg(db::journal::contentExpression(table), table)
                                   .toUtf8();
        const QByteArray tableName = table.toUtf8();
        sqlite3_stmt* select = nullptr;
        bench::bareCheck(db, sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr));
        while (sqlite3_step(select) == SQLITE_ROW) {
            const char* content = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            const int size = sqlite3_column_bytes(select, 1);
            const QByteArray hash =
                QCryptographicHash::hash(QByteArrayView(content, size), QCryptographicHash::Sha256)
                    .toHex();
            sqlite3_bind_int64(insert, 1, ++id);
            sqlite3_bind_text(insert, 2, tableName.constData(), int(tableName.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert, 3, sqlite3_column_int64(select, 0));
            sqlite3_bind_text(insert, 4, content, size, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, previous.constData(), 64, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 6, hash.constData(), 64, SQLITE_TRANSIENT);
            bench::bareCheck(db, sqlite3_step(insert));
            sqlite3_reset(insert);
            previous = hash;
        }
        sqlite3_finalize(select);
    }
    sqlite3_finalize(insert);
    bench::bareCheck(db, sqlite3_exec(db, "CREATE INDEX IX_Journal_Hash ON T_Journal (Hash)",
                                      nullptr, nullptr, nullptr));
    const double elapsed = seconds(timer);
    bench::bareCheck(db, sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr));
    return elapsed;
}

struct Figures {
    double start = 0;
    double startCpu = 0;
    double bareStart = 0;
    double check = 0;
    double checkCpu = 0;
    double bareCheck = 0;
    QString startProgress;
    QString checkProgress;
};

bool measureIn(const QTemporaryDir& work, const QString& copy, Figures& figures) {
    const QString file = QDir(work.path()).filePath(QStringLiteral("travio.mdb"));
    if (!QFile::copy(copy, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(copy));
        return false;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::Connection connection;
    connection.open(file, db::passwordSetting(work.path()));

    figures.bareStart = bareStart(connection);
    // The delivered database brings the sample vehicle and its opening entry.
    const qint64 entries =
        connection.query(QStringLiteral("SELECT COUNT(*) FROM T_vemo")).field(0).asInt();
    const qint64 vehicles =
        connection.query(QStringLiteral("SELECT COUNT(*) FROM T_KFZ")).field(0).asInt();

    ProgressSeen startSeen;
    QElapsedTimer timer;
    timer.start();
    double cpu = processorSeconds();
    if (!StartJournal(connection, std::ref(startSeen))) {
        std::fprintf(stderr, "the logbook had a journal already\n");
        return false;
    }
    figures.start = seconds(timer);
    figures.startCpu = processorSeconds() - cpu;
    figures.startProgress = startSeen.text();

    const std::vector<bench::BareStatement> statements = bench::tracedBoundStatements(
        connection.raw(), [&connection] { db::journal::checkJournal(connection); });
    timer.start();
    for (const bench::BareStatement& statement : statements)
        bench::runBare(connection.raw(), statement);
    figures.bareCheck = seconds(timer);

    ProgressSeen checkSeen;
    timer.start();
    cpu = processorSeconds();
    const db::journal::CheckResult result =
        db::journal::checkJournal(connection, std::ref(checkSeen));
    figures.check = seconds(timer);
    figures.checkCpu = processorSeconds() - cpu;
    figures.checkProgress = checkSeen.text();
    if (!result.unchanged() || result.entries != entries || result.records != entries + vehicles) {
        std::fprintf(stderr, "the verification found %zu findings in %lld records\n",
                     result.findings.size(), (long long)result.records);
        return false;
    }
    return true;
}

bool measure(const QString& copy, Figures& figures) {
    QTemporaryDir work;
    const bool measured = measureIn(work, copy, figures);
    db::Connection::dropSharedHandle();
    return measured;
}

} // namespace

int main(int argc, char** argv) {
    platform::useProgramTimeZone();
    QCoreApplication app(argc, argv);
    const bool rebuild = app.arguments().contains(QStringLiteral("--rebuild"));
    const QString cached = bench::cachedDatabaseFile(
        QStringLiteral(TRAVIO_BENCH_CACHE_DIR),
        QStringLiteral("journal_%1_%2.mdb").arg(kVehicles).arg(kEntries), rebuild, fillLogbook);
    std::printf("logbook of %d entries and %d vehicles without a journal\n", kEntries, kVehicles);

    const std::vector<Figures> bySize = bench::measuredByPageSize<Figures>(
        cached, [](const QString& copy, bool, Figures& figures) { return measure(copy, figures); });
    if (bySize.empty())
        return 1;
    bench::printPageSizeHeading();
    bench::printByPageSize("first open: starting records (s, target <= 30)", bySize[0].start,
                           bySize[1].start);
    bench::printByPageSize("  of it processor time (s)", bySize[0].startCpu, bySize[1].startCpu);
    bench::printByPageSize("  bare: same reads and inserts, C API (s)", bySize[0].bareStart,
                           bySize[1].bareStart);
    bench::printByPageSize("verification (s, target <= 10)", bySize[0].check, bySize[1].check);
    bench::printByPageSize("  of it processor time (s)", bySize[0].checkCpu, bySize[1].checkCpu);
    bench::printByPageSize("  bare: its statements stepped, C API (s)", bySize[0].bareCheck,
                           bySize[1].bareCheck);
    for (std::size_t i = 0; i < bySize.size(); ++i)
        std::printf("progress, %d KB pages: first open %s; verification %s\n",
                    bench::kMeasuredPageSizes[i] / 1024, qPrintable(bySize[i].startProgress),
                    qPrintable(bySize[i].checkProgress));
    return 0;
}
