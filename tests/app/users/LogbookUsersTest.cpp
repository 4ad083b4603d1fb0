// The users of a logbook on a server: who may add them, what they may do,
// and that names and passwords never change what a statement does.
#include "app/users/LogbookUsers.h"
#include "OfficeServer.h"
#include "app/users/NewUserCheck.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"

#include <gtest/gtest.h>

using users::LogbookUsers;

namespace {

QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::DbError& error) {
        return error.message();
    }
    return {};
}

const QString kRightMissing = QStringLiteral("Ihnen fehlt auf dem Server das Recht");

class ServerUsers : public testsupport::OfficeServerTest {};

TEST(NewUserCheck, RefusesWhatTheServerOrAClerkCouldMisread) {
    struct Case {
        const char* name;
        const char* password;
        const char* repeated;
        const char* problem; // part of the message; empty when accepted
    };
    const Case cases[] = {
        {"anna", "x", "x", ""},
        {"Jürgen.Weiß-2", "geheim", "geheim", ""},
        {"", "x", "x", "Bitte geben Sie einen Benutzernamen ein."},
        {"anna", "", "", "Bitte geben Sie ein Kennwort"},
        {"anna", "geheim", "Geheim", "stimmen nicht überein"},
        {"Anna Meier", "x", "x", "beginnt mit einem Buchstaben"},
        {"o'brien", "x", "x", "beginnt mit einem Buchstaben"},
        {"x\"; DROP TABLE T_vemo; --", "x", "x", "beginnt mit einem Buchstaben"},
        {"2anna", "x", "x", "beginnt mit einem Buchstaben"},
        {"travio:fahrtenbuch", "x", "x", "beginnt mit einem Buchstaben"},
        {"PUBLIC", "x", "x", "vergibt der Datenbankserver nicht"},
        {"pg_anna", "x", "x", "vergibt der Datenbankserver nicht"},
    };
    for (const Case& c : cases) {
        const QString problem =
            users::newUserProblem(QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                                  QString::fromUtf8(c.repeated));
        if (*c.problem == '\0')
            EXPECT_TRUE(problem.isEmpty()) << c.name << ": " << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem)))
                << c.name << ": " << problem.toStdString();
    }
    // A server role name holds 63 bytes; an umlaut takes two.
    EXPECT_TRUE(users::newUserProblem(QString(63, QLatin1Char('a')), "x", "x").isEmpty());
    EXPECT_TRUE(users::newUserProblem(QString(64, QLatin1Char('a')), "x", "x")
                    .contains(QStringLiteral("höchstens 63")));
    EXPECT_TRUE(users::newUserProblem(QStringLiteral("ä") + QString(62, QLatin1Char('a')), "x", "x")
                    .contains(QStringLiteral("höchstens 63")));
}

TEST_F(ServerUsers, AnAddedUserKeepsTheLogbookButNeitherChangesTheJournalNorManagesUsers) {
    const QString anna = roleName(QStringLiteral("anna"));
    const QString password = QStringLiteral("Annas Kennwort'; --");
    LogbookUsers byAdmin(*admin);
    EXPECT_TRUE(byAdmin.currentUserMayManage());
    EXPECT_EQ(byAdmin.add(anna, password, password), LogbookUsers::Added::Created);

    // The server keeps a verifier, never the password.
    const QString stored =
        superuser.query("SELECT rolpassword FROM pg_authid WHERE rolname = ?", {anna})
            .field(0)
            .asString();
    EXPECT_TRUE(stored.startsWith(QLatin1String("SCRAM-SHA-256$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(password));

    auto asAnna = loginAs(anna, password);
    qint64 annasTrip = 0;
    {
        db::Transaction transaction(*asAnna);
        asAnna->exec("INSERT INTO T_vemo (KFZ, km_ab, km_an, Bemerkung) VALUES (1, 10, 20, ?)",
                     {"Annas Fahrt"});
        annasTrip = asAnna->lastInsertId();
        db::journal::appendRow(*asAnna, db::journal::kTripSaved, db::journal::kEntries, annasTrip);
        transaction.commit();
    }
    // A raw trip counts as waiting through a trigger that runs with her rights.
    asAnna->exec("INSERT INTO T_basis (KFZid, Startkm, Zielkm) VALUES (?, 1, 2)", {"ANNA-1"});
    EXPECT_EQ(admin->query("SELECT Anzahl FROM T_basis_wartend WHERE KFZid = ?", {"ANNA-1"})
                  .field(0)
                  .asInt64(),
              1);
    const db::Recordset last = admin->query("SELECT Benutzer, Vorgang FROM T_Journal "
                                            "ORDER BY ID DESC LIMIT 1");
    EXPECT_EQ(last.field(QStringLiteral("Benutzer")).asString(), anna);
    EXPECT_EQ(last.field(QStringLiteral("Vorgang")).asString(), db::journal::kTripSaved);
    // The recorded user is beside the chain: her record verifies. (The
    // fixed rows of a new server logbook are taken over at its first start.)
    for (const db::journal::Finding& finding : db::journal::checkJournal(*admin).findings)
        EXPECT_TRUE(finding.table == db::journal::kEntries ? finding.row != annasTrip
                                                           : finding.table != "T_Journal")
            << finding.text.toStdString();

    for (const char* change :
         {"UPDATE T_Journal SET Inhalt = 'x'", "DELETE FROM T_Journal", "TRUNCATE T_Journal"})
        EXPECT_TRUE(
            errorOf([&] { asAnna->exec(QString::fromUtf8(change)); }).contains(kRightMissing))
            << change;

    LogbookUsers byAnna(*asAnna);
    EXPECT_FALSE(byAnna.currentUserMayManage());
    const QString bert = roleName(QStringLiteral("bert"));
    const QString refusal = errorOf([&] { byAnna.add(bert, password, password); });
    EXPECT_EQ(refusal, QStringLiteral("Sie dürfen keine Benutzer verwalten. Bitte wenden Sie "
                                      "sich an „%1“.")
                           .arg(adminName));
    // Past the program's own check, the server refuses her too.
    EXPECT_FALSE(errorOf([&] {
                     asAnna->query("SELECT travio_benutzer_anlegen(?, ?)", {bert, "x"});
                 }).isEmpty());
    EXPECT_FALSE(errorOf([&] { byAnna.revoke(adminName); }).isEmpty());

    const QList<users::LogbookUser> listed = byAnna.list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].name, anna);
    EXPECT_FALSE(listed[0].mayManage);
    EXPECT_EQ(listed[1].name, adminName);
    EXPECT_TRUE(listed[1].mayManage);
}

TEST_F(ServerUsers, RevokingEndsAUsersAccessAndAddingAgainRestoresIt) {
    const QString bert = roleName(QStringLiteral("bert"));
    const QString password = QStringLiteral("Berts Kennwort");
    LogbookUsers byAdmin(*admin);
    byAdmin.add(bert, password, password);
    auto asBert = loginAs(bert, password);
    EXPECT_EQ(asBert->query("SELECT COUNT(*) FROM T_Orte").rowCount(), 1);

    EXPECT_EQ(errorOf([&] { byAdmin.revoke(adminName); }),
              QStringLiteral("Ihr eigenes Recht können Sie nicht entziehen. Das kann nur ein "
                             "anderer Benutzer, der Benutzer verwalten darf."));
    byAdmin.revoke(bert);
    EXPECT_TRUE(byAdmin.list().size() == 1);
    // Already open: every table is closed to him at once.
    EXPECT_TRUE(
        errorOf([&] { asBert->query("SELECT COUNT(*) FROM T_Orte"); }).contains(kRightMissing));
    asBert.reset();
    const QString refused = loginError(bert, password);
    EXPECT_TRUE(refused.contains(kRightMissing)) << refused.toStdString();
    EXPECT_FALSE(refused.contains(password));

    // His login stays on the server; adding him again admits it as it is.
    EXPECT_EQ(byAdmin.add(bert, QStringLiteral("neu"), QStringLiteral("neu")),
              LogbookUsers::Added::Admitted);
    EXPECT_EQ(loginError(bert, password), QString());
    EXPECT_EQ(errorOf([&] { byAdmin.add(bert, password, password); }),
              QStringLiteral("„%1“ ist schon Benutzer dieses Fahrtenbuchs.").arg(bert));
}

TEST_F(ServerUsers, ANameIsTakenInAnyCaseAndNoNameChangesWhatAStatementDoes) {
    LogbookUsers byAdmin(*admin);
    const QString carla = roleName(QStringLiteral("Carla"));
    byAdmin.add(carla, QStringLiteral("k"), QStringLiteral("k"));
    const QString otherCase = carla.toUpper();
    const QString taken = QStringLiteral("Auf dem Server gibt es schon den Benutzer „%1“. Bitte "
                                         "wählen Sie einen anderen Namen.");
    EXPECT_EQ(errorOf([&] { byAdmin.add(otherCase, QStringLiteral("k"), QStringLiteral("k")); }),
              taken.arg(carla));
    // Two managers adding one name at once: the later one's server call
    // finds the name taken after the program's own look found it free.
    EXPECT_EQ(errorOf([&] {
                  admin->query("SELECT travio_benutzer_anlegen(?, ?)", {carla, "x"});
              }),
              taken.arg(carla));
    // The group is no login: its name is not free for a user.
    const QString group = admin->query("SELECT travio_gruppe()").field(0).asString();
    EXPECT_FALSE(errorOf([&] {
                     admin->query("SELECT travio_benutzer_anlegen(?, ?)", {group, "x"});
                 }).isEmpty());

    // The program refuses such names; the server functions take them as
    // plain names all the same.
    const QString hostile = roleName(QStringLiteral("x\"; DROP TABLE T_vemo; --'"));
    EXPECT_FALSE(errorOf([&] { byAdmin.add(hostile, "k", "k"); }).isEmpty());
    const QString verifier =
        QStringLiteral("SCRAM-SHA-256$4096:c2FsdA==$x'; DROP TABLE T_Orte; --");
    admin->query("SELECT travio_benutzer_anlegen(?, ?)", {hostile, verifier});
    EXPECT_EQ(admin->query("SELECT rolname FROM pg_roles WHERE rolname = ?", {hostile}).rowCount(),
              1);
    EXPECT_EQ(admin->query("SELECT COUNT(*) FROM T_vemo").rowCount(), 1);
    EXPECT_EQ(admin->query("SELECT COUNT(*) FROM T_Orte").rowCount(), 1);
    bool listed = false;
    for (const users::LogbookUser& user : byAdmin.list())
        listed = listed || user.name == hostile;
    EXPECT_TRUE(listed);
}

} // namespace
