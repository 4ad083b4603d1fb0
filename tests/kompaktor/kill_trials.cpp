// kill -9 of kompaktor's compaction, of a restore and of a backup at random
// points.
//
//   build/tests/kill_trials [trials]      (default 100 of each)
//
// Each trial starts the work in a child process (this program again), kills
// it with SIGKILL after a random time within the work's measured duration,
// and then checks that travio.mdb opens with its password, passes the
// integrity check and holds all its rows: the old ones or the new ones,
// never a mix and never fewer (for a backup the same of the backup it
// replaces, and the database stays as it was). Prints the tally; exit code
// 0 when every trial passed.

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
#include <functional>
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
        if (what == QLatin1String("backup")) {
            gWorkDir = dir;
            gDatabasePresent = true;
            OpenDatabase();
            backup::makeBackup(*gConnection, kPassword, args.value(4));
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

// A file a trial checks and the numbers of entries it may hold afterwards.
struct Expected {
    QString file;
    QList<qint64> entries;
};

// One trial: kill after delayMs, then check the files.
bool trial(const QStringList& args, int delayMs, const QList<Expected>& expected, Tally& tally) {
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
    for (const Expected& file : expected) {
        if (const auto fault =
                db::checkDatabaseFile(file.file, kPassword, backup::schemaProbes())) {
            std::printf("  trial %d (%d ms): %s\n", tally.trials, delayMs, qPrintable(*fault));
            ++tally.failures;
            return false;
        }
        const qint64 entries = entriesIn(file.file);
        if (!file.entries.contains(entries)) {
            std::printf("  trial %d (%d ms): %lld entries in %s\n", tally.trials, delayMs, entries,
                        qPrintable(file.file));
            ++tally.failures;
            return false;
        }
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
    auto fresh = [](const QString& from, const QString& to) {
        QFile::remove(to);
        QFile::copy(from, to);
    };
    // Measures one run, then kills trials runs at random points within it;
    // prepare(i) sets the files up before run i (and before the measured run, with -1).
    auto killAtRandom = [&](const char* name, const QStringList& childArgs,
                            const std::function<void(int)>& prepare,
                            const QList<Expected>& expected) {
        prepare(-1);
        const qint64 duration = measure(childArgs);
        std::printf("%s: one run takes %lld ms\n", name, duration);
        std::uniform_int_distribution<int> delay(0, int(duration));
        Tally tally;
        bool passed = true;
        for (int i = 0; i < trials; ++i) {
            prepare(i);
            passed &= trial(childArgs, delay(random), expected, tally);
        }
        std::printf("%s: %d trials, %d killed while working, %d failed\n", name, tally.trials,
                    tally.killedMidway, tally.failures);
        return passed;
    };
    bool allPassed = true;
    // Half the trials start from the uncompacted file, half go on from
    // whatever the last kill left (a leftover TEMP file included).
    allPassed &=
        killAtRandom("compaction", {QStringLiteral("--child"), QStringLiteral("compact"), dir},
                     [&](int i) {
                         if (i % 2 == 0)
                             fresh(original, database);
                     },
                     {{database, {kEntries}}});
    allPassed &= killAtRandom(
        "restore", {QStringLiteral("--child"), QStringLiteral("restore"), dir, saved},
        [&](int) { fresh(original, database); }, {{database, {kEntries, kSavedEntries}}});
    // The backup replaces an older backup of the same name; the database stays.
    const QString target = QDir(dir).filePath(QStringLiteral("20240603_090000.sav"));
    allPassed &=
        killAtRandom("backup", {QStringLiteral("--child"), QStringLiteral("backup"), dir, target},
                     [&](int i) {
                         if (i < 0)
                             fresh(original, database);
                         fresh(saved, target);
                     },
                     {{database, {kEntries}}, {target, {kEntries, kSavedEntries}}});
    std::printf(allPassed ? "all trials passed\n" : "SOME TRIALS FAILED\n");
    return allPassed ? 0 : 1;
}
