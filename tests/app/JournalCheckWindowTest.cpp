// "Fahrtenbuch prüfen" from the main window's Extras menu: the result of the
// check, each finding, and the search for the state of a printout.
#include "app/JournalCheckWindow.h"
#include "MainWindowTestFixture.h"
#include "app/JournalFindingsReport.h"
#include "db/JournalCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace {

using JournalCheckWindowTest = MainWindowTest;

// Opens the check the way a user does, through the "menPruefen" action. Returns nullptr if the
// action is missing or the window never becomes exposed, so callers can assert on one pointer.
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
    // The head value is read straight from the journal check, and the window must show its first
    // 16 characters.
    const QByteArray head = db::journal::checkJournal(*gConnection).head;
    JournalCheckWindow* check = openCheck(window);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->windowTitle(), "Fahrtenbuch prüfen");
    EXPECT_TRUE(check->LErgebnis->text().startsWith("Das Fahrtenbuch ist unverändert."));
    EXPECT_TRUE(check->LErgebnis->text().contains(QString::fromLatin1(head.left(16))));
    EXPECT_TRUE(check->LErgebnis->text().contains("\n1 Fahrt, 2 Einträge im Journal, Kopfwert"))
        << check->LErgebnis->text().toStdString();
    EXPECT_EQ(check->LBBefunde->count(), 0);

    changeOpeningEntryBehindTheProgram();

    // "Prüfen" runs the check again on the live database, so the change made behind the program
    // now appears as exactly one finding.
    QTest::mouseClick(check->BtPruefen, Qt::LeftButton);
    EXPECT_TRUE(check->LErgebnis->text().startsWith(
        "Das Fahrtenbuch wurde außerhalb des Programms verändert"));
    ASSERT_EQ(check->LBBefunde->count(), 1);
    EXPECT_EQ(check->LBBefunde->item(0)->text(),
              "Die Fahrt vom 01.01.2004 (P-TR 000, Musterfahrzeug) wurde außerhalb des "
              "Programms geändert.");

    // The journal itself is intact, but an entry of the printed state was
    // changed since: the logbook no longer holds that state unchanged.
    testsupport::typeKeys(check->EKopfwert, QString::fromLatin1(head.left(16)));
    QTest::mouseClick(check->BtSuchen, Qt::LeftButton);
    EXPECT_EQ(check->LStand->text(),
              "Das Journal enthält den Stand " + QString::fromLatin1(head.left(16)) +
                  ", aber Einträge dieses Stands wurden danach außerhalb des Programms "
                  "geändert oder gelöscht. Drücken Sie „Prüfen“, um sie zu sehen.");
    check->EKopfwert->clear();
    // This head value belongs to no state in the journal, so the search reports it as absent.
    testsupport::typeKeys(check->EKopfwert, "ffffffffffffffff");
    QTest::mouseClick(check->BtSuchen, Qt::LeftButton);
    EXPECT_TRUE(check->LStand->text().startsWith("Einen Stand mit dem Kopfwert „ffffffffffffffff“ "
                                                 "enthält das Fahrtenbuch nicht."));
    check->close();
}

// A statement of a bare engine tool on the program's own handle.
void behindTheProgram(const char* sql) {
    // Runs on the raw engine handle and so bypasses the program's own wrapper. On failure the
    // engine's message is printed with the assertion.
    ASSERT_EQ(sqlite3_exec(gConnection->raw(), sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(gConnection->raw());
}

// Takes the list by value and sorts the copy, so findings can be compared regardless of the order
// the window lists them in.
QStringList sorted(QStringList texts) {
    texts.sort();
    return texts;
}

TEST_F(JournalCheckWindowTest, NamesEachKindOfChangeWithDateAndVehicleAndPrintsTheList) {
    testsupport::LogbookRow trip;
    trip.departure = QDateTime(QDate(2004, 2, 3), QTime(8, 0));
    trip.arrival = QDateTime(QDate(2004, 2, 3), QTime(9, 0));
    trip.departureKm = 15000;
    trip.arrivalKm = 15040;
    const int saved = testsupport::addLogbookEntry(1, trip);
    THauptform& window = start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return gConnection->isOpen(); }));
    // Lets the start's own check run while the logbook is still unchanged, so all five findings
    // below come from the later changes.
    QCoreApplication::processEvents(); // the start's own check: still clean

    changeOpeningEntryBehindTheProgram();
    behindTheProgram(QStringLiteral("DELETE FROM T_vemo WHERE ID = %1").arg(saved).toUtf8());
    behindTheProgram("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Art) VALUES "
                     "(1, '2004-02-07 08:00:00', '2004-02-07 09:00:00', 15040, 15100, 4)");
    behindTheProgram("INSERT INTO T_KFZ (KZuFzg, AnfKM, Eingabeart, KFZID) "
                     "VALUES ('B-XY 1, Kombi', 0, 0, -1)");
    // The update-blocking trigger is dropped first so that journal entry 2 can be rewritten. That
    // breaks the chain at entry 2, which is the fifth finding.
    behindTheProgram("DROP TRIGGER TR_Journal_kein_update;"
                     "UPDATE T_Journal SET Zeit = '2020-01-01 00:00:00' WHERE ID = 2");

    JournalCheckWindow* check = openCheck(window);
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->LErgebnis->text().startsWith(
        "Das Fahrtenbuch wurde außerhalb des Programms verändert (5 Befunde)."));
    QStringList listed;
    for (int i = 0; i < check->LBBefunde->count(); ++i)
        listed << check->LBBefunde->item(i)->text();
    const QStringList expected{
        "Die Kette des Journals ist bei Eintrag 2 unterbrochen: Das Journal wurde außerhalb des "
        "Programms verändert.",
        "Das Fahrzeug „B-XY 1, Kombi“ steht nicht im Journal: Es wurde außerhalb des Programms "
        "eingefügt.",
        "Die Fahrt vom 01.01.2004 (P-TR 000, Musterfahrzeug) wurde außerhalb des Programms "
        "geändert.",
        "Die Fahrt vom 03.02.2004 (P-TR 000, Musterfahrzeug) wurde außerhalb des Programms "
        "gelöscht.",
        "Die Fahrt vom 07.02.2004 (P-TR 000, Musterfahrzeug) steht nicht im Journal: Sie wurde "
        "außerhalb des Programms eingefügt.",
    };
    // Compared as sorted joined strings, so a failure shows both full lists.
    EXPECT_EQ(sorted(listed).join(u'\n').toStdString(), sorted(expected).join(u'\n').toStdString());

    // "Drucken" previews the list as the reports are previewed.
    ASSERT_TRUE(check->BtDrucken->isEnabled());
    int previewed = 0;
    // The runner replaces the shown preview, so the test counts previews and checks page 0 without
    // opening a window.
    check->setPreviewRunner([&](report::ReportPreview& preview) {
        ++previewed;
        EXPECT_EQ(preview.currentPage(), 0);
        EXPECT_FALSE(preview.shownPage().isNull());
    });
    QTest::mouseClick(check->BtDrucken, Qt::LeftButton);
    EXPECT_EQ(previewed, 1);
    check->close();
}

// Builds the findings report without the window, first for a clean check and then for 120
// findings.
TEST(JournalFindingsReportTest, EveryFindingNumberedAndEveryPageWithTheStateItWasMadeAt) {
    db::journal::CheckResult result;
    result.records = 1;
    result.entries = 1;
    // Only the first 16 characters of the 64-character head are printed.
    result.head = QByteArray("0123456789abcdef") + QByteArray(48, 'e');
    const QDateTime printedAt(QDate(2024, 6, 3), QTime(9, 0));

    const report::Document clean = JournalFindingsReport(result, printedAt);
    ASSERT_EQ(clean.pageCount(), 1);
    EXPECT_TRUE(clean.contains(0, "Das Fahrtenbuch ist unverändert."));
    EXPECT_TRUE(clean.contains(0, "1 Fahrt, 1 Eintrag im Journal, Kopfwert 0123456789abcdef"))
        << clean.texts(0).join('|').toStdString();
    // Each page carries the head and the entry count. This line is the per-page text, separate
    // from the result line above it.
    EXPECT_TRUE(clean.contains(0, "Kopfwert 0123456789abcdef, 1 Eintrag im Journal"));

    // Enough findings for several pages.
    result.records = 120;
    for (int i = 1; i <= 120; ++i) {
        db::journal::Finding finding;
        finding.text =
            QStringLiteral("Die Fahrt Nr. %1 wurde außerhalb des Programms geändert.").arg(i);
        result.findings.push_back(finding);
    }
    const report::Document list = JournalFindingsReport(result, printedAt);
    ASSERT_GT(list.pageCount(), 1);
    EXPECT_TRUE(list.contains(0, "Befunde:"));
    EXPECT_TRUE(list.contains(0, "1."));
    EXPECT_TRUE(list.contains(0, "Die Fahrt Nr. 1 wurde außerhalb des Programms geändert."));
    const int last = list.pageCount() - 1;
    EXPECT_TRUE(list.contains(last, "120."));
    EXPECT_TRUE(list.contains(last, "Die Fahrt Nr. 120 wurde außerhalb des Programms geändert."));
    // Every page, not only the first, names the state it was made at and reads "Seite n von m".
    for (int page = 0; page < list.pageCount(); ++page) {
        EXPECT_TRUE(list.contains(page, "Kopfwert 0123456789abcdef, 120 Einträge im Journal"));
        EXPECT_TRUE(list.contains(
            page, QStringLiteral("Seite %1 von %2").arg(page + 1).arg(list.pageCount())));
    }
}

} // namespace
