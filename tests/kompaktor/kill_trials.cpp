// kill -9 of kompaktor's compaction and of a restore at random points.
//
//   build/tests/kill_trials [trials]      (default 100 of each)
//
// Each trial starts the work in a child process (this program again), kills
// it with SIGKILL after a random time within the work's measured duration,
// and then checks that travio.mdb opens with its password, passes the
// integrity check and holds all its rows: the old ones or the new ones,
// never a mix and never fewer. Prints the tally; exit code 0 when every
// trial passed.

#include "admin/BackupCopy.h"
#include "app/global.h"
#include "db/FileCheck.h"
#include "kompaktor/Compactor.h"
#include "tests/support/DatabaseFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <random>

namespace {

const QString kPassword = QStringLiteral("Lemk");

qint64 entriesIn(const QString& file) {
    return countIn(file, "SELECT count(*) FROM T_vemo", kPassword).value_or(-1);
}

// A database with entries rows in T_vemo (plus free space from deleted ones).
bool makeDatabase(const QString& file, int entries, int deleted) {
    QFile::remove(file);
    if (!QFile::copy(QStringLiteral(TRAVIO_DELIVERED_DB), file))
        return false;
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const char* const fill = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                             "WHERE x<?1) INSERT INTO T_vemo (KFZ, km_ab, km_an, Bemerkung) "
                             "SELECT 1, x, x+10, printf('Fahrt %08d', x) FROM c;"
                             "DELETE FROM T_vemo WHERE ID % 3 = 0;";
    if (!execIn(file, fill, kPassword, qint64(entries + deleted) * 2))
        return false;
    // Keep exactly entries rows (the opening entry of the sample vehicle included).
    const char* const trim =
        "DELETE FROM T_vemo WHERE ID IN (SELECT ID FROM T_vemo ORDER BY ID DESC LIMIT max(0, "
        "(SELECT count(*) FROM T_vemo) - ?1));";
    return execIn(file, trim, kPassword, entries) && entriesIn(file) == entries;
}

// The child: the work that is killed.
int child(const QStringList& args) {
    const QString what = args.value(2);
    const QString dir = args.value(3);
    QDir::setCurrent(dir);
    try {
        if (what == QLatin1String("compact"))
            return kompaktor::compactDatabase(QDir(dir).filePath(kDatabaseFileName), kPassword) ? 0
                                                                                                : 2;
        if (what == QLatin1String("restore")) {
            // As travio does it: the database is held open while the user restores.
            gWorkDir = dir;
            gDatabasePresent = true;
            OpenDatabase();
            backup::ConnectionHooks hooks;
            hooks.close = [] {
                gConnection = std::make_shared<db::Connection>();
                db::Connection::dropSharedHandle();
            };
            hooks.open = [] { OpenDatabase(); };
            backup::restoreDatabase(args.value(4), DatabasePath(), kPassword, hooks);
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}

struct Tally {
    int trials = 0;
    int killedMidway = 0; // the child had not finished when it was killed
    int failures = 0;
};

// Runs the child to its end once and returns how long the work took.
qint64 measure(const QStringList& args) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), args);
    process.waitForFinished(-1);
    return timer.elapsed();
}

// One trial: kill after delayMs, then check the database.
bool trial(const QStringList& args, int delayMs, const QString& database,
           const QList<qint64>& allowedEntries, Tally& tally) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), args);
    process.waitForStarted();
    QThread::msleep(ulong(delayMs));
    const bool finished = process.state() == QProcess::NotRunning;
    process.kill();
    process.waitForFinished(-1);
    ++tally.trials;
    if (!finished)
        ++tally.killedMidway;
    if (const auto fault = db::checkDatabaseFile(database, kPassword, backup::schemaProbes())) {
        std::printf("  trial %d (%d ms): %s\n", tally.trials, delayMs, qPrintable(*fault));
        ++tally.failures;
        return false;
    }
    const qint64 entries = entriesIn(database);
    if (!allowedEntries.contains(entries)) {
        std::printf("  trial %d (%d ms): %lld entries\n", tally.trials, delayMs, entries);
        ++tally.failures;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child"))
        return child(args);
    const int trials = args.size() > 1 ? args.value(1).toInt() : 100;

    QTemporaryDir work;
    const QString dir = work.path();
    const QString database = QDir(dir).filePath(kDatabaseFileName);
    const QString original = QDir(dir).filePath(QStringLiteral("original.mdb"));
    const QString saved = QDir(dir).filePath(QStringLiteral("20240101_120000.sav"));
    constexpr int kEntries = 30000;
    constexpr int kSavedEntries = 20000;
    if (!makeDatabase(original, kEntries, 20000) || !makeDatabase(saved, kSavedEntries, 0)) {
        std::fprintf(stderr, "cannot build the databases\n");
        return 1;
    }
    std::mt19937 random(20240603);
    bool allPassed = true;

    {
        const QStringList childArgs{QStringLiteral("--child"), QStringLiteral("compact"), dir};
        QFile::remove(database);
        QFile::copy(original, database);
        const qint64 duration = measure(childArgs);
        std::printf("compaction: one run takes %lld ms\n", duration);
        std::uniform_int_distribution<int> delay(0, int(duration));
        Tally tally;
        for (int i = 0; i < trials; ++i) {
            // Half the trials start from the uncompacted file, half go on
            // from whatever the last kill left (a leftover TEMP file included).
            if (i % 2 == 0) {
                QFile::remove(database);
                QFile::copy(original, database);
            }
            allPassed &= trial(childArgs, delay(random), database, {kEntries}, tally);
        }
        std::printf("compaction: %d trials, %d killed while working, %d failed\n", tally.trials,
                    tally.killedMidway, tally.failures);
    }
    {
        const QStringList childArgs{QStringLiteral("--child"), QStringLiteral("restore"), dir,
                                    saved};
        QFile::remove(database);
        QFile::copy(original, database);
        const qint64 duration = measure(childArgs);
        std::printf("restore: one run takes %lld ms\n", duration);
        std::uniform_int_distribution<int> delay(0, int(duration));
        Tally tally;
        for (int i = 0; i < trials; ++i) {
            QFile::remove(database);
            QFile::copy(original, database);
            allPassed &=
                trial(childArgs, delay(random), database, {kEntries, kSavedEntries}, tally);
        }
        std::printf("restore: %d trials, %d killed while working, %d failed\n", tally.trials,
                    tally.killedMidway, tally.failures);
    }
    std::printf(allPassed ? "all trials passed\n" : "SOME TRIALS FAILED\n");
    return allPassed ? 0 : 1;
}
