// What the main window does with the journal when the program starts: a
// logbook changed behind the program is worked with and the user is warned
// once, and a large logbook shows how far its preparation and its check have
// come.
#include "MainWindowTestFixture.h"
#include "app/JournalCheckWindow.h"
#include "app/JournalProgressWindow.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "tests/support/DatabaseFile.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>

namespace {

using JournalAtStartTest = MainWindowTest;

const QString kWarning = QStringLiteral("Das Fahrtenbuch wurde außerhalb von Travio verändert");

// The check runs once the window is up, from the event loop.
void letTheStartCheckRun() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST_F(JournalAtStartTest, ChangedLogbookIsReportedOncePerStartAndStillWorks) {
    changeOpeningEntryBehindTheProgram();
    dialogs.expectMessage(QStringLiteral("„Extras“ / „Fahrtenbuch prüfen“"));
    THauptform& w = start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs.calls().size() == 1; }));
    EXPECT_EQ(dialogs.calls()[0].icon, platform::Icon::Warning);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith(kWarning + " (eine Stelle)."));
    EXPECT_EQ(ui.CbKFZ->currentText(), "P-TR 000, Musterfahrzeug");

    // Every activation reloads the window; none warns again.
    reactivate();
    reactivate();
    letTheStartCheckRun();
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(w.isVisible());

    // The next start warns again.
    window.reset();
    dialogs.expectMessage(kWarning);
    start();
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs.calls().size() == 2; }));
}

TEST_F(JournalAtStartTest, LogbookWrittenByTheProgramStartsWithoutWarning) {
    const int bus = addVehicle("B-US 1, Bus", 500, kCardInput, 7);
    addRawTrip(CardVehicleKey(7, "B-US 1, Bus"), "D", false);
    testsupport::LogbookRow trip;
    trip.departure = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
    trip.arrival = QDateTime(QDate(2024, 6, 1), QTime(9, 0));
    trip.departureKm = 500;
    trip.arrivalKm = 540;
    testsupport::addLogbookEntry(bus, trip);
    ASSERT_TRUE(db::journal::checkJournal(*gConnection).unchanged());
    start();
    reactivate();
    letTheStartCheckRun();
    EXPECT_TRUE(dialogs.calls().empty());
}

// Records each progress window as it appears and the bar as it goes.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    struct Seen {
        QString text;
        bool modal = false;
        int valueAtEnd = -1;
        int maximum = 0;
    };
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<JournalProgressWindow*>(watched);
        if (window && event->type() == QEvent::Show)
            seen.push_back(
                {window->LText->text(), window->isModal(), -1, window->PBFortschritt->maximum()});
        if (window && event->type() == QEvent::Hide && !seen.empty())
            seen.back().valueAtEnd = window->PBFortschritt->value();
        return false;
    }
};

TEST_F(JournalAtStartTest, LargeLogbookShowsItsPreparationAndItsCheckWithProgress) {
    // A logbook of an earlier version, too large for the job to pass unseen.
    releaseDatabase();
    const QString file = path(kDatabaseFileName);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(testsupport::deliveredDatabase(), file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(execIn(file, "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c "
                             "WHERE x<12000) INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, "
                             "Art) SELECT 1, '2004-02-01 08:00:00', '2004-02-01 09:00:00', x, "
                             "x + 1, 4 FROM c"));

    ProgressWatch watch;
    start();
    letTheStartCheckRun();
    ASSERT_EQ(watch.seen.size(), 2u);
    EXPECT_TRUE(watch.seen[0].text.startsWith("Das Fahrtenbuch wird für die Prüfung vorbereitet."));
    EXPECT_TRUE(watch.seen[1].text.startsWith("Das Fahrtenbuch wird geprüft"));
    for (const ProgressWatch::Seen& seen : watch.seen) {
        EXPECT_TRUE(seen.modal) << "nothing may write to the logbook meanwhile";
        EXPECT_EQ(seen.valueAtEnd, seen.maximum) << seen.text.toStdString();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Journal").toLongLong(), 12000 + 2);
    EXPECT_TRUE(dialogs.calls().empty()) << "a journal made now verifies";
    EXPECT_EQ(ui.CbKFZ->currentText(), "P-TR 000, Musterfahrzeug");
    EXPECT_TRUE(window->isEnabled());

    // "Fahrtenbuch prüfen" shows how far its own check has come.
    window->findChild<QAction*>("menPruefen")->trigger();
    ASSERT_EQ(watch.seen.size(), 3u);
    EXPECT_TRUE(watch.seen[2].text.startsWith("Das Fahrtenbuch wird geprüft"));
    EXPECT_EQ(watch.seen[2].valueAtEnd, watch.seen[2].maximum);
    auto* check = window->findChild<JournalCheckWindow*>();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->LErgebnis->text().contains("12001 Fahrten, 12002 Einträge im Journal"));
    check->close();
}

} // namespace
