// Backup and compaction of a database with 1 000 000 logbook entries, each
// beside cp of the same file measured in the same run (target: at most 3
// times cp). Also printed: where the time goes (the byte copy, the check),
// and one read of every page through the cipher (PRAGMA quick_check), the
// least any check of an encrypted file costs.
// The filled database is cached in the build tree; "--rebuild" makes it anew.

#include "admin/BackupCopy.h"
#include "app/global.h"
#include "bench/support/CachedDatabase.h"
#include "db/Connection.h"
#include "kompaktor/Compactor.h"
#include "tests/support/DatabaseFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEntries = 1000000;
const QString kPassword = QStringLiteral("Lemk");

QString cachedDatabase(bool rebuild) {
    // Fifty vehicles, trips round robin in time order, as years of use leave them.
    const char* const fill =
        "INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) SELECT 'B-TR ' || x || "
        "', Lieferwagen', 1000, x % 2, x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
        "SELECT x+1 FROM c WHERE x<49) SELECT x FROM c);"
        "BEGIN;"
        "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x+1 FROM c WHERE x<?1) "
        "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, Zweck, "
        "Kategorie, Fahrer, Bemerkung) SELECT 1 + x % 50, datetime('2005-01-03 07:00:00', '+' || "
        "(x * 600) || ' seconds'), datetime('2005-01-03 07:08:20', '+' || (x * 600) || "
        "' seconds'), 10000 + x / 50 * 15, 10015 + x / 50 * 15, 1, 1, 4, 1, 1, 1, '' FROM c;"
        "COMMIT;";
    return bench::cachedDatabaseFile(QStringLiteral(TRAVIO_BENCH_CACHE_DIR),
                                     QStringLiteral("backup_%1.mdb").arg(kEntries), rebuild,
                                     [fill](const QString& file) {
                                         if (!execIn(file, fill, kPassword, kEntries - 1)) {
                                             std::fprintf(stderr, "cannot fill the database\n");
                                             std::exit(1);
                                         }
                                     });
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeCp(const QString& from, const QString& to) {
    QFile::remove(to);
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("cp"), {from, to});
    return seconds(timer);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool rebuild = app.arguments().contains(QStringLiteral("--rebuild"));
    const QString cached = cachedDatabase(rebuild);
    QTemporaryDir work;
    const QString database = QDir(work.path()).filePath(kDatabaseFileName);
    const QString target = QDir(work.path()).filePath(QStringLiteral("20240603_090000.sav"));
    const QString cpTarget = QDir(work.path()).filePath(QStringLiteral("cp.mdb"));
    QFile::copy(cached, database);
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const double megabytes = double(QFileInfo(database).size()) / 1e6;
    std::printf("database: %d logbook entries, %.1f MB\n", kEntries, megabytes);

    std::vector<double> cps;
    for (int i = 0; i < 3; ++i)
        cps.push_back(timeCp(database, cpTarget));
    const double cp = median(cps);
    std::printf("cp of the file:                 %7.2f s (median of 3)\n", cp);

    // Backup as the program makes it: from travio's open, exclusive connection.
    {
        gWorkDir = work.path();
        OpenDatabase();
        QElapsedTimer timer;
        double copyPart = 0;
        backup::Progress progress;
        progress.copied = [&](qint64 done, qint64 total) {
            if (done == total)
                copyPart = seconds(timer);
        };
        timer.start();
        backup::makeBackup(*gConnection, kPassword, target, progress);
        const double total = seconds(timer);
        std::printf("backup (copy + check):          %7.2f s = %.1f x cp (target <= 3)\n", total,
                    total / cp);
        std::printf("  of which the consistent copy:  %7.2f s = %.1f x cp\n", copyPart,
                    copyPart / cp);
        std::printf("  and the check of the copy:     %7.2f s = %.1f x cp (integrity check)\n",
                    total - copyPart, (total - copyPart) / cp);
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
    }
    // The floor of any check: every page read once through the cipher.
    {
        QElapsedTimer timer;
        timer.start();
        countIn(target, "PRAGMA quick_check", kPassword);
        std::printf("bare: one read of every page:  %7.2f s = %.1f x cp (quick_check)\n",
                    seconds(timer), seconds(timer) / cp);
    }
    // Compaction as kompaktor does it.
    {
        QElapsedTimer timer;
        timer.start();
        kompaktor::compactDatabase(database, kPassword);
        const double total = seconds(timer);
        std::printf("compaction (export + check):    %7.2f s = %.1f x cp (target <= 3)\n", total,
                    total / cp);
        std::printf("  entries after compaction: %lld\n",
                    countIn(database, "SELECT count(*) FROM T_vemo", kPassword).value_or(-1));
    }
    return 0;
}
