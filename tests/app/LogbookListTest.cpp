/*
 * Checks the logbook list and its helpers: how add and rename judge names and places, how the list
 * is saved to and loaded from an INI file, how a start folder joins the list, how a session
 * records opened logbooks, and how a new logbook folder is filled from delivered files. Each test
 * starts from the fixture's temporary directory, which holds the folders "nord" and "sued", and
 * from a list of two entries: a local folder at index 0 and a server database at index 1. Tests
 * that need a settings file use one inside that directory, so it goes away with it.
 */
#include "app/logbooks/LogbookList.h"
#include "app/logbooks/LogbookFolder.h"
#include "app/logbooks/LogbookSession.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace logbooks;

namespace {

// Builds a local-folder entry. Kind keeps its default, which the load test below expects to read
// back as LogbookKind::LocalFolder.
Logbook local(const QString& name, const QString& folder) {
    Logbook entry;
    entry.name = name;
    entry.folder = folder;
    return entry;
}

// Builds a server entry. No user or password is set, so a saved server entry has nothing of that
// kind to carry.
Logbook server(const QString& name, const QString& host, int port, const QString& database) {
    Logbook entry;
    entry.name = name;
    entry.kind = LogbookKind::Server;
    entry.host = host;
    entry.port = port;
    entry.database = database;
    return entry;
}

class LogbookListTest : public ::testing::Test {
protected:
    // Every step is asserted, so a test never runs on a half-built list. Later tests rely on this
    // order: index 0 is "Fuhrpark Nord", index 1 is the server entry.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("nord"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("sued"));
        ASSERT_TRUE(list.add(local("Fuhrpark Nord", folder("nord"))) == ListError::None);
        ASSERT_TRUE(list.add(server("Büro Süd", "db.example", 5432, "fahrten")) == ListError::None);
    }
    // Only joins the name onto the temporary directory. The path need not exist, which the "fehlt"
    // and "keine-lieferung" cases rely on.
    QString folder(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QString settingsFile() const { return folder("fahrtenbuecher.ini"); }

    QTemporaryDir dir;
    LogbookList list;
};

TEST_F(LogbookListTest, NamesAreUniqueWithoutRegardToCaseAndEachPlaceIsListedOnce) {
    // The link points at "nord", so the "through a link" case can only be refused if add resolves
    // links before it compares places.
    ASSERT_TRUE(QFile::link(folder("nord"), folder("verweis")));
    struct Case {
        const char* what;
        Logbook entry;
        ListError expected;
    };
    // Name rules: names are trimmed and compared without case, umlauts included, and a name that
    // is blank after trimming gives EmptyName. Place rules: folders are compared after normalising
    // ("sued/../nord/" is nord) and resolving links. A server database is identified by host
    // without case, port and database, so changing either the port or the database makes a new
    // place.
    const Case cases[] = {
        {"another folder", local("Fuhrpark Süd", folder("sued")), ListError::None},
        {"the same name in other case", local("FUHRPARK NORD", folder("sued")),
         ListError::NameTaken},
        {"umlauts in other case", local("BÜRO SÜD", folder("sued")), ListError::NameTaken},
        {"surrounding blanks", local("  Büro Süd ", folder("sued")), ListError::NameTaken},
        {"an empty name", local("   ", folder("sued")), ListError::EmptyName},
        {"the same folder written otherwise", local("Neu", folder("sued/../nord/")),
         ListError::AlreadyListed},
        {"the same folder through a link", local("Neu", folder("verweis")),
         ListError::AlreadyListed},
        {"the same server database", server("Neu", "DB.example", 5432, "fahrten"),
         ListError::AlreadyListed},
        {"another database on that server", server("Neu", "db.example", 5432, "archiv"),
         ListError::None},
        {"that database on another port", server("Neu", "db.example", 5433, "fahrten"),
         ListError::None},
    };
    for (const Case& c : cases) {
        // Each case works on a fresh copy, so a successful "Neu" does not make a later "Neu"
        // clash, and every case meets the same two entries.
        LogbookList copy = list;
        EXPECT_EQ(copy.add(c.entry), c.expected) << c.what;
        // The list grows by exactly one on success and keeps its size on any error, so a refused
        // add leaves nothing behind.
        EXPECT_EQ(copy.size(), list.size() + (c.expected == ListError::None ? 1 : 0)) << c.what;
    }
}

TEST_F(LogbookListTest, RenameKeepsTheNamesUniqueAndFollowsTheLastOpened) {
    list.setLastOpened(0);
    // "büro süd" matches entry 1, "Büro Süd", once case is ignored.
    EXPECT_EQ(list.rename(0, "büro süd"), ListError::NameTaken);
    EXPECT_EQ(list.rename(0, ""), ListError::EmptyName);
    // Both failed renames above left the name as it was.
    EXPECT_EQ(list.at(0).name, "Fuhrpark Nord");
    // Its own name in other case is no clash.
    EXPECT_EQ(list.rename(0, "FUHRPARK Nord"), ListError::None);
    // The stored name is trimmed: " Fuhrpark Nordost " becomes "Fuhrpark Nordost".
    EXPECT_EQ(list.rename(0, " Fuhrpark Nordost "), ListError::None);
    EXPECT_EQ(list.at(0).name, "Fuhrpark Nordost");
    EXPECT_EQ(list.lastOpened(), 0);
    list.remove(0);
    // Removing the entry that was last opened resets the index to -1 rather than pointing at
    // another entry.
    EXPECT_EQ(list.lastOpened(), -1);
}

TEST_F(LogbookListTest, StoredFormKeepsServerEntriesWithoutAnyUserOrPassword) {
    list.setLastOpened(1);
    {
        // The scope destroys this QSettings, which writes it to disk, before the file is read as
        // raw text below.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // Typed into the file by hand: it must not survive the next save.
        settings.setValue("Fahrtenbuecher/Eintrag/2/Passwort", "geheim");
        // Saving has to drop these hand-written keys. The raw-text check below shows that neither
        // value is left anywhere in the file.
        settings.setValue("Fahrtenbuecher/Eintrag/2/Benutzer", "anna");
        list.save(settings);
    }
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The check reads raw bytes rather than keys, so a leftover value is found in any group.
    const QString stored = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(stored.contains("geheim")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("anna")) << stored.toStdString();

    QSettings settings(settingsFile(), QSettings::IniFormat);
    const LogbookList loaded = LogbookList::load(settings);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.at(0).name, "Fuhrpark Nord");
    EXPECT_EQ(loaded.at(0).kind, LogbookKind::LocalFolder);
    // The folder is compared in its normalFolder form, so the loaded path is the normalised one.
    EXPECT_EQ(loaded.at(0).folder, normalFolder(folder("nord")));
    const Logbook& zentrale = loaded.at(1);
    EXPECT_EQ(zentrale.kind, LogbookKind::Server);
    EXPECT_EQ(zentrale.host, "db.example");
    EXPECT_EQ(zentrale.port, 5432);
    EXPECT_EQ(zentrale.database, "fahrten");
    // The last-opened index is stored and read back along with the entries.
    EXPECT_EQ(loaded.lastOpened(), 1);
}

// The three rows clash: two names differ only in case, two rows share the folder "sued", and one
// row has no name. Loading keeps two entries, "Nord" and one named after its folder, "sued", so
// the loaded list follows the same rules as add.
TEST_F(LogbookListTest, HandEditedDuplicatesAndNamelessEntriesLoadAsAValidList) {
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.beginGroup("Fahrtenbuecher");
        settings.beginWriteArray("Eintrag", 3);
        const QStringList names{"Nord", "nord", ""};
        const QStringList folders{folder("nord"), folder("sued"), folder("sued")};
        for (int i = 0; i < 3; ++i) {
            settings.setArrayIndex(i);
            settings.setValue("Name", names[i]);
            settings.setValue("Ordner", folders[i]);
        }
        settings.endArray();
    }
    QSettings settings(settingsFile(), QSettings::IniFormat);
    const LogbookList loaded = LogbookList::load(settings);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.at(0).name, "Nord");
    EXPECT_EQ(loaded.at(1).name, "sued");
}

TEST_F(LogbookListTest, TheStartFolderJoinsAnEmptyListOrWhenItHoldsAnUnlistedLogbook) {
    // An empty list takes the folder even though "sued" holds no database.
    LogbookList empty;
    // The first start: the working folder is the one logbook, named after it.
    EXPECT_TRUE(empty.adoptStartFolder(folder("sued")));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty.at(0).name, "sued");
    EXPECT_EQ(empty.lastOpened(), 0);
    // The same folder a second time is refused because it is already listed.
    EXPECT_FALSE(empty.adoptStartFolder(folder("sued")));

    // A folder without a database does not join a list that has entries.
    EXPECT_FALSE(list.adoptStartFolder(folder("sued")));
    EXPECT_EQ(list.size(), 2);

    // One holding a logbook does, under a free name, and is the one to offer.
    ASSERT_TRUE(QDir(dir.path()).mkpath("x/Fuhrpark Nord"));
    // The folder's last name equals entry 0's name, which forces the adopted entry to take a free
    // name.
    ASSERT_TRUE(
        QFile::copy(testsupport::deliveredDatabase(), folder("x/Fuhrpark Nord/travio.mdb")));
    EXPECT_TRUE(list.adoptStartFolder(folder("x/Fuhrpark Nord")));
    ASSERT_EQ(list.size(), 3);
    // The name comes from the folder's last component. "Fuhrpark Nord" is taken by entry 0, so "
    // (2)" is appended.
    EXPECT_EQ(list.at(2).name, "Fuhrpark Nord (2)");
    // The adopted entry becomes the last opened one, at its new index 2.
    EXPECT_EQ(list.lastOpened(), 2);
}

TEST_F(LogbookListTest, SessionAddsTheOpenedEntryAndNamesItInTheTitleOnlyAmongSeveral) {
    // The session reads and writes the settings file. The file does not exist yet, so nothing is
    // open and the index is -1.
    LogbookSession session(settingsFile());
    EXPECT_EQ(session.openIndex(), -1);
    session.markOpened(local("Fuhrpark Süd", folder("sued")));
    EXPECT_EQ(session.openName(), "Fuhrpark Süd");
    // With only one listed logbook, titleName is empty and the window title stays unchanged.
    EXPECT_EQ(session.titleName(), "") << "a single logbook keeps the title as it was";
    session.markOpened(local("Fuhrpark Nord", folder("nord")));
    // A second listed logbook makes the title carry the open logbook's name.
    EXPECT_EQ(session.titleName(), "Fuhrpark Nord");

    // An opened logbook whose name is taken meanwhile is still listed.
    ASSERT_TRUE(QDir(dir.path()).mkpath("ost"));
    // "fuhrpark nord" clashes without case with the entry added above. The entry is still added,
    // under its folder's name "ost".
    session.markOpened(local("fuhrpark nord", folder("ost")));
    EXPECT_EQ(session.openName(), "ost");

    // A fresh session on the same file sees all three entries and index 2, so markOpened saved
    // each change.
    const LogbookSession reread(settingsFile());
    ASSERT_EQ(reread.list().size(), 3);
    EXPECT_EQ(reread.list().lastOpened(), 2);
}

TEST_F(LogbookListTest, NewLogbookGetsTheDeliveredFilesAndNeverOverwritesOne) {
    const QString delivered = folder("lieferung");
    ASSERT_TRUE(QDir(dir.path()).mkpath("lieferung"));
    ASSERT_TRUE(QFile::copy(testsupport::deliveredDatabase(), delivered + "/travio.mdb"));
    // The delivered database is made read-only, to check that the copy is made writable.
    ASSERT_TRUE(QFile::setPermissions(delivered + "/travio.mdb", QFileDevice::ReadOwner));
    QFile cardTemplate(delivered + "/travio-cf.dat");
    ASSERT_TRUE(cardTemplate.open(QIODevice::WriteOnly));
    cardTemplate.write("VORLAGE");
    cardTemplate.close();

    // Creating copies both delivered files, the database and the card template, into the target
    // folder.
    EXPECT_EQ(createLogbookIn(folder("sued"), delivered), CreateResult::Created);
    const QFileInfo copy(folder("sued/travio.mdb"));
    EXPECT_EQ(copy.size(), QFileInfo(testsupport::deliveredDatabase()).size());
    EXPECT_TRUE(copy.isWritable()) << "a read-only delivered file still gives a writable logbook";
    EXPECT_TRUE(QFileInfo::exists(folder("sued/travio-cf.dat")));
    // Afterwards folderState reports the database that was just created.
    EXPECT_EQ(folderState(folder("sued")), FolderState::HoldsDatabase);

    // "eigene Daten" is 12 bytes. A size of 12 afterwards shows the existing database was left
    // alone.
    QFile kept(folder("nord/travio.mdb"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("eigene Daten");
    kept.close();
    EXPECT_EQ(createLogbookIn(folder("nord"), delivered), CreateResult::HoldsDatabase);
    EXPECT_EQ(QFileInfo(folder("nord/travio.mdb")).size(), 12);
    // A target folder that does not exist gives FolderMissing.
    EXPECT_EQ(createLogbookIn(folder("fehlt"), delivered), CreateResult::FolderMissing);
    ASSERT_TRUE(QDir(dir.path()).mkpath("leer"));
    // A delivered folder that does not exist gives DeliveredMissing, and no database file is
    // created in the target.
    EXPECT_EQ(createLogbookIn(folder("leer"), folder("keine-lieferung")),
              CreateResult::DeliveredMissing);
    EXPECT_FALSE(QFileInfo::exists(folder("leer/travio.mdb")));
}

} // namespace
