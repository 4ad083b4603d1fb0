/*
 * Drives the program from its main window into card management and checks three things: the
 * Verwalten button opens the card list editor, the Zeigen button opens the card import, and
 * formatting reports that no card was found. The fixture routes the application's dialogs to the
 * work-directory test's scripted dialogs for the length of each test. It also hands the program a
 * removable-drive source that lists no drives.
 */
#include "program/ProgramStart.h"

#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "card/Speicherkarte.h"
#include "card/Travio_Datei.h"
#include "card/tr_v_ok.h"
#include "platform/Drives.h"
#include "platform/RemovableDrives.h"
#include "tests/app/MainWindowWidgets.h"
#include "tests/support/WorkDir.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lists no removable drives and answers formatFat with a default-constructed result, so the card
// search never finds a drive on the machine running the test.
class NoRemovableDrives final : public platform::RemovableDrives {
public:
    std::vector<platform::RemovableDrive> removableDrives() const override { return {}; }
    platform::FormatResult formatFat(const platform::RemovableDrive&) override { return {}; }
};

class CardWindowsTest : public testsupport::WorkDirTest {
protected:
    // The dialogs are set before any ProgramStart exists, so every question and message of the
    // test goes to the script.
    void SetUp() override {
        WorkDirTest::SetUp();
        app()->setDialogs(&dialogs);
    }
    // Clears the dialog pointer before the base fixture goes, so the application keeps no pointer
    // into a destroyed fixture.
    void TearDown() override {
        app()->setDialogs(nullptr);
        WorkDirTest::TearDown();
    }
    static ErrorReportingApplication* app() {
        return static_cast<ErrorReportingApplication*>(QCoreApplication::instance());
    }
    const platform::Drives drives;
    NoRemovableDrives removable;
};

} // namespace

TEST_F(CardWindowsTest, CardManagementOpensFromTheMenuAndOpensImportAndListEditor) {
    ProgramStart program(dialogs, clock, drives, &removable);
    program.run();
    THauptform& main = program.mainWindow();
    const MainWindowWidgets ui(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    ASSERT_TRUE(ui.Speicherkarte1->isEnabled());
    ui.Speicherkarte1->trigger();
    TF_Speicherkarte& cards = program.cardManagement();
    ASSERT_TRUE(cards.isVisible());

    // The buttons are found by object name, so renaming them in the card window breaks this test.
    QTest::mouseClick(cards.findChild<QPushButton*>("BtVerwalt"), Qt::LeftButton);
    EXPECT_TRUE(program.cardListEditor().isVisible());
    QTest::mouseClick(cards.findChild<QPushButton*>("BtZeigen"), Qt::LeftButton);
    EXPECT_TRUE(program.cardImport().isVisible());

    // The reset goes to the drives given to program start.
    QFile cardTemplate(path("travio-cf.dat"));
    ASSERT_TRUE(cardTemplate.open(QIODevice::WriteOnly));
    cardTemplate.close();
    // Scripted in the order the program asks: first the question before the search, answered yes,
    // then the message for the search over the drives passed in, which list none.
    dialogs.answerQuestion(true, "Ihr System wird nach einem passenden Datenträger durchsucht.");
    dialogs.expectMessage("Keine passende Speicherkarte gefunden.");
    QTest::mouseClick(cards.findChild<QPushButton*>("BtFormat"), Qt::LeftButton);
    // Zero pending expectations means both the question and the message were actually shown.
    EXPECT_EQ(dialogs.pendingExpectations(), 0);

    // Other windows (the vehicle window's "Speicherkarte") open the editor too.
    program.cardListEditor().close();
    // After a close, the program's own entry point shows the editor again, as other windows use
    // it.
    program.showCardListEditor();
    EXPECT_TRUE(program.cardListEditor().isVisible());
}
