// "Benutzer" driven as a clerk does: the list, "Hinzufügen…" with its
// checks, "Recht entziehen", and the menu entry that opens it.
#include "app/users/UsersWindow.h"
#include "OfficeServer.h"
#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "app/global.h"
#include "app/users/LogbookUsers.h"
#include "app/users/NewUserDialog.h"
#include "platform/Clock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WidgetInput.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class UsersWindowTest : public testsupport::OfficeServerTest {
protected:
    // After a skip or fatal failure in the base SetUp there is no admin connection, so the dialogs
    // and gConnection are left alone.
    void SetUp() override {
        OfficeServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        application()->setDialogs(&dialogs);
        gConnection = admin;
    }
    void TearDown() override {
        // The window goes first, while the scripted dialogs and the connection it uses still
        // exist. gConnection then gets a new unopened Connection, so no session on the test
        // database outlives the base TearDown.
        window.reset();
        gConnection = std::make_shared<db::Connection>();
        application()->setDialogs(nullptr);
        // Unexpected dialogs and expectations that no dialog met, collected during the test, are
        // reported here.
        EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join('\n').toStdString();
        EXPECT_EQ(dialogs.pendingExpectations(), 0);
        OfficeServerTest::TearDown();
    }
    static ErrorReportingApplication* application() {
        // The test binary's application object must be an ErrorReportingApplication for this cast
        // to hold.
        return static_cast<ErrorReportingApplication*>(QCoreApplication::instance());
    }

    UsersWindow& open() {
        // Each call replaces the previous window; it shows its messages through the scripted
        // dialogs.
        window = std::make_unique<UsersWindow>(dialogs);
        window->show();
        return *window;
    }
    QStringList listed() const {
        // Each row becomes "name|second column", such as "t42_dora|Nein"; the administrator's row
        // reads "Ja".
        QStringList rows;
        for (int row = 0; row < window->LVBenutzer->rowCount(); ++row)
            rows << window->LVBenutzer->item(row, 0)->text() + QLatin1Char('|') +
                        window->LVBenutzer->item(row, 1)->text();
        return rows;
    }
    bool isMember(const QString& name) {
        // Asks the server, not the window, whether the role is a member of the group
        // travio_gruppe() names; exactly one row means it is.
        return admin
                   ->query("SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                           "JOIN pg_roles r ON r.oid = m.member "
                           "WHERE g.rolname = travio_gruppe() AND r.rolname = ?",
                           {name})
                   .rowCount() == 1;
    }
    void fillNewUser(const QString& name, const QString& password, const QString& repeated) {
        // The assertion ends only this helper, not the test, when no form is open.
        NewUserDialog* form = window->newUser;
        ASSERT_NE(form, nullptr);
        form->EName->setText(name);
        form->EKennwort->setText(password);
        form->EWiederholung->setText(repeated);
        // OK runs the form's own checks, so a refusal arrives as a scripted message and the form
        // stays open.
        QTest::mouseClick(form->BtOK, Qt::LeftButton);
    }

    platform::ScriptedDialogs dialogs;
    std::unique_ptr<UsersWindow> window;
};

TEST_F(UsersWindowTest, AnAdministratorAddsAUserWhoseFormSurvivesARefusal) {
    open();
    EXPECT_EQ(listed(), QStringList{adminName + QStringLiteral("|Ja")});
    EXPECT_TRUE(
        window->LAngemeldet->text().contains(QStringLiteral("Sie dürfen Benutzer verwalten")));

    QTest::mouseClick(window->BtHinzufuegen, Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return window->newUser && window->newUser->isVisible(); }));
    const QString dora = roleName(QStringLiteral("dora"));
    const QString password = QStringLiteral("Doras geheimes Wort");
    // Set before the click: the repeated password differs by one character, so the form must
    // refuse and keep what was typed.
    dialogs.expectMessage(QStringLiteral("stimmen nicht überein"));
    fillNewUser(dora, password, password + QLatin1Char('!'));
    ASSERT_TRUE(window->newUser && window->newUser->isVisible());
    EXPECT_EQ(window->newUser->EName->text(), dora);
    EXPECT_FALSE(isMember(dora));

    dialogs.expectMessage(QStringLiteral("Der Benutzer „%1“ wurde angelegt.").arg(dora));
    fillNewUser(dora, password, password);
    // On success the form closes itself and the pointer turns null, which may happen after the
    // click returns, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->newUser; }));
    EXPECT_TRUE(isMember(dora));
    EXPECT_EQ(listed(),
              (QStringList{dora + QStringLiteral("|Nein"), adminName + QStringLiteral("|Ja")}));
    // No dialog text may show the password.
    for (const platform::ScriptedDialogs::Call& call : dialogs.calls())
        EXPECT_FALSE(call.text.contains(password)) << call.text.toStdString();
    // The new role can really log in with the password it was given.
    EXPECT_EQ(loginError(dora, password), QString());
}

TEST_F(UsersWindowTest, TheRightIsTakenFromAnotherUserAfterAskingButNeverFromOneself) {
    const QString emil = roleName(QStringLiteral("emil"));
    // Emil is added without the window, so the list starts with two rows.
    users::LogbookUsers(*admin).add(emil, QStringLiteral("k"), QStringLiteral("k"));
    open();
    ASSERT_EQ(window->LVBenutzer->rowCount(), 2);

    dialogs.expectMessage(QStringLiteral("Bitte wählen Sie zuerst einen Benutzer"));
    // With no row selected the button only warns.
    QTest::mouseClick(window->BtEntziehen, Qt::LeftButton);

    // The row index comes from listed(), so the test does not depend on the order of the rows.
    window->LVBenutzer->selectRow(listed().indexOf(adminName + QStringLiteral("|Ja")));
    dialogs.expectMessage(QStringLiteral("Ihr eigenes Recht können Sie nicht entziehen."));
    QTest::mouseClick(window->BtEntziehen, Qt::LeftButton);
    EXPECT_TRUE(isMember(adminName));

    window->LVBenutzer->selectRow(listed().indexOf(emil + QStringLiteral("|Nein")));
    // Answering no leaves emil a member; the second click answers yes and takes the right.
    dialogs.answerQuestion(false, QStringLiteral("Soll „%1“ das Recht entzogen werden").arg(emil));
    QTest::mouseClick(window->BtEntziehen, Qt::LeftButton);
    EXPECT_TRUE(isMember(emil));
    dialogs.answerQuestion(true, emil);
    QTest::mouseClick(window->BtEntziehen, Qt::LeftButton);
    EXPECT_FALSE(isMember(emil));
    EXPECT_EQ(listed(), QStringList{adminName + QStringLiteral("|Ja")});
}

TEST_F(UsersWindowTest, AUserWithoutTheRightIsToldWhomToAsk) {
    const QString fritz = roleName(QStringLiteral("fritz"));
    users::LogbookUsers(*admin).add(fritz, QStringLiteral("k"), QStringLiteral("k"));
    // The window opens on fritz's connection, and fritz lacks the right; the label and the refusal
    // both name the administrator.
    gConnection = loginAs(fritz, QStringLiteral("k"));
    open();
    const QString whom = QStringLiteral("Bitte wenden Sie sich an „%1“.").arg(adminName);
    EXPECT_TRUE(window->LAngemeldet->text().contains(whom));
    dialogs.expectMessage(QStringLiteral("Sie dürfen keine Benutzer verwalten. ") + whom);
    QTest::mouseClick(window->BtHinzufuegen, Qt::LeftButton);
    // The refusal comes before any form is opened.
    EXPECT_FALSE(window->newUser);
}

TEST_F(UsersWindowTest, TheMenuEntryOpensTheWindowOnAServerLogbookOnly) {
    platform::FakeClock clock;
    {
        // The entry is disabled on this connection but carries a tooltip.
        gConnection = std::make_shared<db::Connection>(); // a local logbook not yet open
        THauptform main(dialogs, clock);
        auto* entry = testsupport::namedChild<QAction>(main, "Benutzer1");
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_FALSE(entry->toolTip().isEmpty());
    }
    gConnection = admin;
    THauptform main(dialogs, clock);
    auto* entry = testsupport::namedChild<QAction>(main, "Benutzer1");
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    // The window opened by the entry is a child of the main window; its one row is the
    // administrator.
    auto* opened = main.findChild<UsersWindow*>();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->LVBenutzer->rowCount(), 1);
}

} // namespace
