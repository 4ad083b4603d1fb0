/*
 * Gives each test its own temporary working directory holding a writable copy of the delivered
 * database. SetUp points the program's globals, the error dialogs and, when asked, a server
 * logbook at that copy. TearDown undoes this in reverse and checks that the scripted dialogs saw
 * no failures and no unused expectations. The helpers query gConnection with a fixed statement per
 * table.
 */
#include "WorkDir.h"

#include "app/ErrorReporter.h"
#include "app/global.h"
#include "schema/ServerLogbookSetup.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <stdexcept>

namespace testsupport {

QString deliveredDatabase() {
    return QStringLiteral(TRAVIO_DELIVERED_DB);
}

void WorkDirTest::SetUp() {
    ASSERT_TRUE(testDir.isValid());
    ASSERT_TRUE(QFile::copy(deliveredDatabase(), path(kDatabaseFileName)));
    // QFile::copy keeps the source's permissions, so the owner is given write access here;
    // otherwise the test could not change its copy.
    QFile::setPermissions(path(kDatabaseFileName),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Saved so that TearDown can move the process back once the test ends.
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(testDir.path());
    gWorkDir = testDir.path();
    gDatabasePresent = true;
    // What a guarded handler reports reaches the scripted dialogs.
    ErrorReporter::setDialogs(&dialogs);
    if (logbookOnServer()) {
        TRAVIO_REQUIRE_TEST_SERVER();
        server.emplace(*testServer());
        {
            // The set-up connection closes at the end of this block, before the program opens the
            // logbook itself.
            db::Connection setUp;
            setUp.open(server->logbook());
            schema::setUpServerLogbook(setUp);
        }
        // The main window reopens its logbook at every reload, as the
        // program does after a login.
        gServerLogbook = server->logbook();
    }
    // Opened last, after the copy, the current directory, gWorkDir and gServerLogbook are all in
    // place.
    OpenDatabase();
}

bool WorkDirTest::logbookOnServer() const {
    // Only the exact value "server" selects the server. An unset or different variable keeps the
    // logbook in the file.
    return qgetenv("TRAVIO_TEST_ENGINE") == "server";
}

void WorkDirTest::TearDown() {
    ErrorReporter::setDialogs(nullptr);
    gServerLogbook.reset();
    // The test's connection is replaced with a new default-constructed one before the shared
    // handle is dropped.
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    QDir::setCurrent(m_previousDir);
    EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
    EXPECT_EQ(dialogs.pendingExpectations(), 0) << "a scripted dialog was never shown";
}

QVariant WorkDirTest::scalar(const QString& sql, const db::Params& params) {
    db::Recordset set = gConnection->query(sql, params);
    // An empty result gives an invalid QVariant, which toInt turns into 0. This is why idOfName
    // yields 0 for an unknown name.
    return set.isEmpty() ? QVariant() : set.field(0).value();
}

namespace {

// Table names cannot be bound, so each table has its statement written out.
QString statementFor(const QHash<QString, QString>& statements, const QString& table) {
    // The lookup lower-cases the table name, so "T_Orte" and "t_orte" both match. An unknown table
    // throws instead of having SQL built from the name.
    const auto it = statements.constFind(table.toLower());
    if (it == statements.constEnd())
        throw std::invalid_argument("no statement for table " + table.toStdString());
    return *it;
}

} // namespace

int WorkDirTest::rowCount(const QString& table) {
    static const QHash<QString, QString> statements = {
        {"t_kfz", "SELECT COUNT(*) FROM T_KFZ"},
        {"t_vemo", "SELECT COUNT(*) FROM T_vemo"},
        {"t_basis", "SELECT COUNT(*) FROM T_basis"},
        {"t_merkpunkte", "SELECT COUNT(*) FROM T_Merkpunkte"},
        {"t_cf", "SELECT COUNT(*) FROM T_CF"},
        {"t_fahrer", "SELECT COUNT(*) FROM T_Fahrer"},
        {"t_orte", "SELECT COUNT(*) FROM T_Orte"},
        {"t_zweck", "SELECT COUNT(*) FROM T_Zweck"},
        {"t_kategorie", "SELECT COUNT(*) FROM T_Kategorie"},
        {"t_stammfahrten", "SELECT COUNT(*) FROM T_STAMMFAHRTEN"},
    };
    return scalar(statementFor(statements, table)).toInt();
}

int WorkDirTest::idOfName(const QString& table, const QString& name) {
    static const QHash<QString, QString> statements = {
        {"t_orte", "SELECT ID FROM T_Orte WHERE Bezeichnung=?"},
        {"t_zweck", "SELECT ID FROM T_Zweck WHERE Bezeichnung=?"},
        {"t_kategorie", "SELECT ID FROM T_Kategorie WHERE Bezeichnung=?"},
        {"t_fahrer", "SELECT ID FROM T_Fahrer WHERE Bezeichnung=?"},
    };
    // The name is bound as a parameter, never spliced into the statement.
    return scalar(statementFor(statements, table), {name}).toInt();
}

} // namespace testsupport
