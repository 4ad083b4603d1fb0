/*
 * Tests what AutoBackup does when the program ends, against a fixture database in a work
 * directory, with a clock set to kNow and scripted dialogs. Each test stores a backup directory in
 * the options row (or none), fills the directory with files named like backups, and calls
 * endProgram(). It then checks which files are left, what the database and settings hold, and
 * which dialogs were shown.
 */
#include "admin/AutoBackup.h"

#include "SecondProcess.h"
#include "admin/BackupFiles.h"
#include "app/global.h"
#include "tests/support/DatabaseFile.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString kFailed = QStringLiteral("Die automatische Datensicherung ist fehlgeschlagen.");
// The fixture's clock: 3 June 2024, 09:00:00.
const QDateTime kNow(QDate(2024, 6, 3), QTime(9, 0));

class AutoBackupTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        ASSERT_TRUE(backupDir.isValid());
        clock.set(kNow);
    }
    // The backup directory comes from DS_Pfad of the options row; the tests store it with a
    // trailing "/", the form the last test expects to be stored.
    void storeDirectory(const QString& dir) {
        gConnection->exec("UPDATE T_Optionen SET DS_Pfad=?", {dir});
    }
    // A file with a backup's name; its content does not matter here.
    void place(const QString& name) {
        QFile file(QDir(backupDir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList files() const { return QDir(backupDir.path()).entryList(QDir::Files, QDir::Name); }
    // A new AutoBackup is built for each end, so anything one end remembers for a later one must
    // be kept outside the object.
    void endProgram() {
        AutoBackup automatic(dialogs, clock);
        automatic.runOnEnd();
    }

    QTemporaryDir backupDir;
};

// Only names of the backup form count, and a name dated after now counts as if absent. So
// 20240527_100000 (6 days 23 hours before kNow) still stops a backup, while one dated 2099 does
// not.
TEST_F(AutoBackupTest, BackupIsMadeWhenTheNewestIsOlderThanAWeek) {
    const QString autoName = backup::automaticBackupFileName(kNow);
    ASSERT_EQ(autoName, "20240603_090000_auto.sav");
    struct Case {
        const char* what;
        QStringList existing;
        bool made;
    };
    const Case cases[] = {
        {"none yet", {}, true},
        {"user's backup 3 days old", {"20240531_090000.sav"}, false},
        {"automatic backup 6 days 23 hours old", {"20240527_100000_auto.sav"}, false},
        {"newest 8 days old", {"20240401_090000.sav", "20240526_090000_auto.sav"}, true},
        {"one after now, one 3 days old", {"20240531_090000.sav", "20240604_090000.sav"}, false},
        {"dated after now by a wrong clock", {"20991231_120000.sav"}, true},
        {"other files do not count", {"notiz.sav", "20240602_090000.sav.part"}, true},
    };
    storeDirectory(backupDir.path() + "/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty directory, so the backup made by the case before cannot
        // hide the one under test.
        for (const QString& name : files())
            QFile::remove(QDir(backupDir.path()).filePath(name));
        for (const QString& name : c.existing)
            place(name);
        endProgram();
        EXPECT_EQ(files().contains(autoName), c.made);
    }
    // The backup made is a sound copy of the database.
    EXPECT_EQ(countIn(QDir(backupDir.path()).filePath(autoName), "SELECT count(*) FROM T_KFZ"), 1);
    EXPECT_TRUE(dialogs.calls().empty());
    // When the end is then refused the program goes on, still holding its database.
    EXPECT_TRUE(secondprocess::isLockedForOthers(DatabasePath()));
}

// Twelve automatic backups from 1 to 12 April plus the new one make 13; the three oldest go,
// leaving ten automatic backups and the user's file, 11 in all.
TEST_F(AutoBackupTest, OnlyTheNewestTenAutomaticBackupsAreKept) {
    storeDirectory(backupDir.path() + "/");
    for (int day = 1; day <= 12; ++day)
        place(backup::automaticBackupFileName(QDateTime(QDate(2024, 4, day), QTime(8, 0))));
    place("20240301_080000.sav");
    endProgram();
    const QStringList left = files();
    EXPECT_EQ(left.size(), 11);
    EXPECT_TRUE(left.contains("20240301_080000.sav")) << "the user's own backups stay";
    EXPECT_FALSE(left.contains("20240401_080000_auto.sav"));
    EXPECT_FALSE(left.contains("20240402_080000_auto.sav"));
    EXPECT_FALSE(left.contains("20240403_080000_auto.sav"));
    EXPECT_TRUE(left.contains("20240404_080000_auto.sav"));
    EXPECT_TRUE(left.contains("20240603_090000_auto.sav"));
}

TEST_F(AutoBackupTest, FailureIsReportedOnceAndTheEndGoesOn) {
    // The subdirectory "weg" is never created, so writing the backup fails.
    storeDirectory(backupDir.path() + "/weg/");
    dialogs.expectMessage(kFailed);
    endProgram();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.messages().at(0).contains("/weg/"));
    // A database whose open failed at start has been reported then: nothing more.
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    endProgram();
    EXPECT_EQ(dialogs.calls().size(), 1u);
}

TEST_F(AutoBackupTest, WithoutDirectoryTheUserIsAskedOnceAMonthAfterTheFirstEnd) {
    endProgram(); // the first end without a directory is remembered
    // 29 days are 2,505,600,000 ms, above the int range, hence the qint64 factor.
    clock.advance(qint64(29) * 24 * 3600 * 1000);
    endProgram();
    EXPECT_TRUE(dialogs.calls().empty());

    clock.advance(qint64(1) * 24 * 3600 * 1000);
    dialogs.answerQuestion(false, "kein Verzeichnis");
    endProgram();
    clock.advance(qint64(40) * 24 * 3600 * 1000);
    endProgram();
    EXPECT_EQ(dialogs.calls().size(), 1u) << "asked only once";
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(AutoBackupTest, DirectoryChosenWhenAskedIsStoredAndBackedUpInto) {
    // A date without a directory more than a month before kNow makes the first end ask at once.
    QSettings(path("travio.ini"), QSettings::IniFormat)
        .setValue("Datensicherung/OhneVerzeichnisSeit", "2024-05-01");
    dialogs.answerQuestion(true, "kein Verzeichnis");
    dialogs.answerDirectory(backupDir.path());
    endProgram();
    EXPECT_EQ(scalar("SELECT DS_Pfad FROM T_Optionen").toString(), backupDir.path() + "/");
    EXPECT_EQ(files(), QStringList{"20240603_090000_auto.sav"});
}

} // namespace
