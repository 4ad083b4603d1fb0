// "Fahrtenbuch prüfen" from the main window's Extras menu: the result of the
// check, each finding, and the search for the state of a printout.
#include "app/JournalCheckWindow.h"
#include "MainWindowTestFixture.h"
#include "db/JournalCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace {

using JournalCheckWindowTest = MainWindowTest;

JournalCheckWindow* openCheck(THauptform& window) {
    auto* entry = window.findChild<QAction*>("menPruefen");
    if (!entry)
        return nullptr;
    entry->trigger();
    auto* check = window.findChild<JournalCheckWindow*>();
    if (check && !QTest::qWaitForWindowExposed(check))
        return nullptr;
    return check;
}

TEST_F(JournalCheckWindowTest, ShowsAnUnchangedLogbookThenEachChangeAndFindsAPrintedState) {
    THauptform& window = start();
    const QByteArray head = db::journal::checkJournal(*gConnection).head;
    JournalCheckWindow* check = openCheck(window);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->windowTitle(), "Fahrtenbuch prüfen");
    EXPECT_TRUE(check->LErgebnis->text().startsWith("Das Fahrtenbuch ist unverändert."));
    EXPECT_TRUE(check->LErgebnis->text().contains(QString::fromLatin1(head.left(16))));
    EXPECT_EQ(check->LBBefunde->count(), 0);

    changeOpeningEntryBehindTheProgram();

    QTest::mouseClick(check->BtPruefen, Qt::LeftButton);
    EXPECT_TRUE(check->LErgebnis->text().startsWith(
        "Das Fahrtenbuch wurde außerhalb des Programms verändert"));
    ASSERT_EQ(check->LBBefunde->count(), 1);
    EXPECT_EQ(check->LBBefunde->item(0)->text(),
              "Die Fahrt vom 01.01.2004 (P-TR 000, Musterfahrzeug) wurde außerhalb des "
              "Programms geändert.");

    // The journal itself is intact: the state of an earlier printout is there.
    testsupport::typeKeys(check->EKopfwert, QString::fromLatin1(head.left(16)));
    QTest::mouseClick(check->BtSuchen, Qt::LeftButton);
    EXPECT_EQ(check->LStand->text(), "Das Fahrtenbuch enthält den Stand " +
                                         QString::fromLatin1(head.left(16)) + " unverändert.");
    check->EKopfwert->clear();
    testsupport::typeKeys(check->EKopfwert, "ffffffffffffffff");
    QTest::mouseClick(check->BtSuchen, Qt::LeftButton);
    EXPECT_TRUE(check->LStand->text().startsWith("Einen Stand mit dem Kopfwert „ffffffffffffffff“ "
                                                 "enthält das Fahrtenbuch nicht."));
    check->close();
}

} // namespace
