/*
 * Tests the card management window TF_Speicherkarte: its overview of the card IDs found in T_basis
 * with driver, last vehicle and dates, and the reset. A reset searches the fake removable drives,
 * formats the card offered and writes the template travio-cf.dat onto it; SetUp puts that template
 * into the work directory. A reset runs as a fixed sequence of dialogs: a search question, a
 * confirm for the card found, optional questions about trips not yet imported, then messages.
 * script() queues answers and messages in that order before the click. The last test calls
 * UnstoredTripCount directly, once for each engine.
 */
#include "FakeRemovableDrives.h"
#include "app/ErrorReporter.h"
#include "app/global.h"
#include "card/CardFormat.h"
#include "card/CardReset.h"
#include "card/ImportStore.h"
#include "card/Speicherkarte.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/LogbookEngines.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using platform::FormatResult;
using testsupport::CardFileBuilder;
using testsupport::CardTrip;

namespace {

const QString kSearch = "Ihr System wird nach einem passenden Datenträger durchsucht.";
const QString kDone = "Die Speicherkarte wurde erfolgreich zurückgesetzt.";
const QString kFileError = "Fehler beim Erstellen der Datendatei!";
// Start of the card trips in the import question test; the later trips start whole days after it.
const QDateTime kTripStart(QDate(2004, 3, 2), QTime(7, 15));

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text of the confirm that offers the card found at root; script() answers that confirm by
// matching "gefunden".
QString found(const QString& root) {
    return "Passender Datenträger im Laufwerk " + root +
           " gefunden. Alle Daten auf der Karte werden gelöscht.";
}

class CardManagementTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        ErrorReporter::setDialogs(&dialogs);
        // The reset must leave exactly these bytes as the card's daten.txt, so comparing with them
        // tells whether a card was reset.
        templateBytes = card::format::emptyCardFile(4);
        QFile file(path("travio-cf.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(templateBytes);
    }
    void TearDown() override {
        instance.reset();
        ErrorReporter::setDialogs(nullptr);
        WorkDirTest::TearDown();
    }

    TF_Speicherkarte& window() {
        if (!instance) {
            instance = std::make_unique<TF_Speicherkarte>(dialogs, drives);
            instance->show();
        }
        return *instance;
    }
    QTableWidget* overview() { return window().findChild<QTableWidget*>("SgUebersicht"); }
    // Returns every cell of a row, with "?" for a missing item, so an absent cell fails the
    // comparison visibly.
    QStringList overviewRow(int row) {
        QStringList cells;
        for (int c = 0; c < overview()->columnCount(); ++c)
            cells << (overview()->item(row, c) ? overview()->item(row, c)->text() : "?");
        return cells;
    }
    void click(const char* button) {
        QPushButton* widget = window().findChild<QPushButton*>(button);
        ASSERT_NE(widget, nullptr) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Stores one imported trip directly in T_basis: card is the CFID, imported the Einlesedat
    // stamp, arrival the Zielzeit and vehicle the KFZid text, with Zielkm always 10 above startKm.
    void rawTrip(const QString& card, const QString& imported, const QString& arrival,
                 const QString& vehicle, const QString& start = "2004-03-01 08:00:00",
                 int startKm = 1000) {
        gConnection->exec("INSERT INTO T_basis (CFID, Einlesedat, Startzeit, Startkm, Zielzeit, "
                          "Zielkm, KFZid, CF, Art, Ort, Grund, Kat) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 'D', '', '', '')",
                          {card, imported, start, startKm, arrival, startKm + 10, vehicle});
    }
    // The dialogs of one reset: answers to its questions in order (the
    // second, about the card found, is answered with OK or Abbrechen), then
    // the messages that follow.
    void script(const QList<bool>& answers, const QStringList& messages = {}) {
        // Only answer 1 goes to a confirm and every other answer to a question, so the list must
        // follow the reset's dialog order.
        for (qsizetype i = 0; i < answers.size(); ++i) {
            if (i == 1)
                dialogs.answerConfirm(answers[i], "gefunden");
            else
                dialogs.answerQuestion(answers[i]);
        }
        for (const QString& message : messages)
            dialogs.expectMessage(message);
    }
    QStringList dialogTexts() {
        QStringList texts;
        for (const auto& call : dialogs.calls())
            texts << call.text;
        return texts;
    }

    testsupport::FakeRemovableDrives drives;
    QByteArray templateBytes;

private:
    std::unique_ptr<TF_Speicherkarte> instance;
};

} // namespace

TEST_F(CardManagementTest, OverviewListsEachCardOnceWithItsDriverAndLatestImport) {
    gConnection->exec("INSERT INTO T_Fahrer (Bezeichnung, Bemerkung) VALUES ('Anna Berg', '')");
    gConnection->exec("INSERT INTO T_CF (CF, Fahrer) VALUES ('111', ?)",
                      {idOfName("T_Fahrer", "Anna Berg")});
    gConnection->exec("INSERT INTO T_CF (CF, Fahrer) VALUES ('111', 1)"); // later, ignored
    // Card 111 imported on two days; the later import held two vehicles.
    rawTrip("111", "2004-03-05 10:00:00", "2004-03-04 18:00:00", "7 - Golf");
    rawTrip("111", "2004-03-10 09:00:00", "2004-03-09 17:30:00", "8 - Polo");
    rawTrip("111", "2004-03-10 09:00:00", "2004-03-09 12:00:00", "7 - Golf");
    rawTrip("222", "2004-03-06 11:00:00", "2004-03-06 10:00:00", "7 - Golf");

    TF_Speicherkarte& w = window();
    EXPECT_EQ(w.windowTitle(), "Verwaltung Speicherkarten");
    EXPECT_GE(w.width(), 569);
    EXPECT_EQ(w.height(), 384);
    const QStringList headers = {"ID", "Fahrer", "letztes KFZ", "letztes Zieldatum",
                                 "Einlesedatum"};
    const int widths[] = {81, 85, 125, 123, 122};
    ASSERT_EQ(overview()->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(overview()->horizontalHeaderItem(c)->text(), headers[c]);
        // The designed widths, wider only where the font needs the room.
        EXPECT_GE(overview()->columnWidth(c), widths[c]);
        EXPECT_LE(overview()->columnWidth(c), 2 * widths[c]);
    }
    EXPECT_GE(overview()->columnWidth(3),
              overview()->fontMetrics().horizontalAdvance("09.03.2004 17:30:00"))
        << "dates are not cut off";
    EXPECT_EQ(overview()->horizontalScrollBar()->maximum(), 0) << "every column shows";
    ASSERT_EQ(overview()->rowCount(), 2);
    // Card 111 shows its first assigned driver and, from its latest import on 10.03, the latest
    // arrival 17:30 with 8 - Polo; card 222 has no T_CF row, so its driver cell is empty.
    EXPECT_EQ(overviewRow(0), QStringList({"111", "Anna Berg", "8 - Polo", "09.03.2004 17:30:00",
                                           "10.03.2004 09:00:00"}));
    EXPECT_EQ(overviewRow(1),
              QStringList({"222", "", "7 - Golf", "06.03.2004 10:00:00", "06.03.2004 11:00:00"}));

    // An import done meanwhile shows at the next activation.
    rawTrip("333", "2004-03-12 08:00:00", "2004-03-11 09:00:00", "9 - Bus");
    w.hide();
    w.show();
    EXPECT_EQ(overview()->rowCount(), 3);
    // Coming back to the window from another one rebuilds it too.
    QWidget other;
    other.show();
    other.activateWindow();
    // Waiting until the other window is active makes the later activation of w a real change of
    // the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    rawTrip("444", "2004-03-12 08:00:00", "2004-03-11 09:00:00", "9 - Bus");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(overview()->rowCount(), 4);
    EXPECT_EQ(dialogs.failures(), QStringList());
}

// One import is stamped per row, so a long import spans several seconds; a
// card may also carry trips of several vehicles.
TEST_F(CardManagementTest, LastVehicleIsTheLatestArrivalOfTheWholeLatestImport) {
    // An earlier import of card 111 whose arrival is later than any of the
    // latest import's: it must not count.
    rawTrip("111", "2004-03-01 10:00:00", "2004-03-20 18:00:00", "6 - Bus");
    // Card 222 imported in between.
    rawTrip("222", "2004-03-02 10:00:00", "2004-03-01 12:00:00", "9 - Taxi");
    // The latest import of card 111, written over four seconds: its latest
    // arrival was stored in the second second, another vehicle in the last.
    rawTrip("111", "2004-03-10 09:00:00", "2004-03-09 10:00:00", "7 - Golf");
    rawTrip("111", "2004-03-10 09:00:01", "2004-03-09 17:30:00", "8 - Polo");
    rawTrip("111", "2004-03-10 09:00:02", "2004-03-09 11:00:00", "7 - Golf");
    rawTrip("111", "2004-03-10 09:00:03", "2004-03-09 12:00:00", "7 - Golf");
    // Card 333: two imports one after the other with nothing between them,
    // a day apart.
    rawTrip("333", "2004-03-11 08:00:00", "2004-03-11 20:00:00", "5 - Kombi");
    rawTrip("333", "2004-03-12 08:00:00", "2004-03-11 07:00:00", "4 - Lkw");
    rawTrip("333", "2004-03-12 08:00:05", "2004-03-11 06:00:00", "3 - Van");

    // For card 111 the stamps 09:00:00 to 09:00:03 form one import whose latest arrival is 17:30.
    // So 8 - Polo wins, although 6 - Bus arrived later in an earlier import, and Einlesedatum
    // shows the last stamp 09:00:03. For card 333 the rows of 12.03 form the latest import, where
    // 07:00 (4 - Lkw) is later than 06:00 (3 - Van), while the 20:00 arrival of 5 - Kombi belongs
    // to the import of the day before.
    window();
    ASSERT_EQ(overview()->rowCount(), 3);
    EXPECT_EQ(overviewRow(0).value(2), "8 - Polo");
    EXPECT_EQ(overviewRow(0).value(4), "10.03.2004 09:00:03");
    EXPECT_EQ(overviewRow(1).value(2), "9 - Taxi");
    EXPECT_EQ(overviewRow(2).value(2), "4 - Lkw");
    EXPECT_EQ(dialogs.failures(), QStringList());
}

TEST_F(CardManagementTest, OpensCentredOnTheMainWindow) {
    QWidget mainWindow;
    // The main window fills the available screen, so the centred management window fits inside its
    // frame.
    mainWindow.setGeometry(mainWindow.screen()->availableGeometry());
    mainWindow.show();
    TF_Speicherkarte management(dialogs, drives, &mainWindow);
    management.show();
    // Centred up to the window frame's thickness.
    EXPECT_LE((management.frameGeometry().center() - mainWindow.frameGeometry().center())
                  .manhattanLength(),
              10);
    EXPECT_TRUE(mainWindow.frameGeometry().contains(management.frameGeometry()));
    EXPECT_EQ(dialogs.failures(), QStringList());
}

TEST_F(CardManagementTest, ResetsTheOfferedCardAndPassesEmptySlots) {
    rawTrip("111", "2004-03-05 10:00:00", "2004-03-04 18:00:00", "7 - Golf");
    const QString root = path("media/KARTE");
    // The two slots without root or size are empty readers; with one suitable card present they
    // are passed over without any message.
    drives.add("/dev/sdb", "", 0);
    drives.add("/dev/sdc1", root, 32'000'000, 1234);
    drives.add("/dev/sdd", "", 0);
    CardFileBuilder().lists({"Bahnhof"}).writeTo(root + "/daten.txt");
    // An extra file on the card checks that the reset clears the whole card, not only daten.txt.
    QFile(root + "/notiz.txt").open(QIODevice::WriteOnly);

    script({true, true}, {kDone});
    click("BtFormat");
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(dialogTexts(), QStringList({kSearch, found(root), kDone}));
    EXPECT_EQ(drives.formatted, std::vector<QString>{"/dev/sdc1"});
    EXPECT_EQ(fileBytes(root + "/daten.txt"), templateBytes);
    EXPECT_FALSE(QFile::exists(root + "/notiz.txt"));
    EXPECT_NE(drives.volumeSerial(root + "/daten.txt"), std::optional<quint32>(1234))
        << "the card counts as a new card";
    EXPECT_EQ(rowCount("T_basis"), 1) << "the database is not touched";
}

TEST_F(CardManagementTest, SearchesThatEndWithoutFormatting) {
    struct Drive {
        QString device;
        QString root;
        quint64 size;
        bool readOnly;
    };
    struct Case {
        const char* what;
        std::vector<Drive> drives;
        QList<bool> answers;
        QStringList messages;
    };
    const QString e = path("E");
    const QString f = path("F");
    // Dialog calls must equal answers plus messages, so no other dialog may appear. A 32 MB card
    // is offered, while a 128 MB card is refused for its size. In the bounds case only F's 67 MB
    // is reported and E's 15 MB brings no message. A reader with no root and size 0 gets its own
    // message when it is the only drive.
    const Case cases[] = {
        {"no removable drive", {}, {true}, {"Keine passende Speicherkarte gefunden."}},
        {"declined at the start", {{"/dev/sdb1", e, 32'000'000, false}}, {false}, {}},
        {"128 MB card",
         {{"/dev/sdb1", e, 128'000'000, false}, {"/dev/sdc", "", 0, false}},
         {true},
         {"Der Datenträger im Laufwerk " + e + " hat eine ungültige Größe."}},
        {"sizes on the bounds",
         {{"/dev/sdb1", e, 15'000'000, false}, {"/dev/sdc1", f, 67'000'000, false}},
         {true},
         {"Der Datenträger im Laufwerk " + f + " hat eine ungültige Größe."}},
        {"reader without card",
         {{"/dev/sdb", "", 0, false}},
         {true},
         {"Im Laufwerk /dev/sdb steckt keine Speicherkarte."}},
        {"abort for the only suitable card",
         {{"/dev/sdb1", e, 32'000'000, false}, {"/dev/sdc", "", 0, false}},
         {true, false},
         {}},
        {"write-protected card",
         {{"/dev/sdb1", e, 32'000'000, true}},
         {true},
         {"Die Speicherkarte im Laufwerk " + e + " ist schreibgeschützt"}},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        drives.drives.clear();
        for (const Drive& d : c.drives)
            drives.add(d.device, d.root, d.size, 99).readOnly = d.readOnly;
        QDir().mkpath(e);
        // A builder file at E before each case gives the final check meaning: without a format its
        // bytes must still differ from the template.
        CardFileBuilder().writeTo(e + "/daten.txt");
        script(c.answers, c.messages);
        click("BtFormat");
        EXPECT_EQ(dialogs.failures(), QStringList()) << c.what;
        EXPECT_EQ(dialogs.pendingExpectations(), 0) << c.what;
        EXPECT_EQ(dialogs.calls().size(), std::size_t(c.answers.size() + c.messages.size()))
            << c.what;
        EXPECT_TRUE(drives.formatted.empty()) << c.what;
        EXPECT_NE(fileBytes(e + "/daten.txt"), templateBytes) << c.what;
    }
}

TEST_F(CardManagementTest, FailuresOfFormattingAndWritingAreToldAndNotCalledSuccess) {
    struct Case {
        const char* what;
        FormatResult::Status status;
        QString rootAfterFormat;
        bool removeTemplate;
        QString message;
        bool formats;
    };
    // Each status of the fake format is tried. Done with a root that does not exist makes writing
    // daten.txt fail after the format. A missing template is found before the card is offered, so
    // only the search question is answered and nothing is formatted.
    const Case cases[] = {
        {"udisks2 not running", FormatResult::Status::ServiceMissing, "", false,
         "udisks2 ist nicht erreichbar", true},
        {"udisks2 refuses", FormatResult::Status::Refused, "", false,
         "hat das Formatieren der Speicherkarte nicht erlaubt", true},
        {"format fails", FormatResult::Status::Failed, "", false, "konnte nicht formatiert werden",
         true},
        {"card not writable after the format", FormatResult::Status::Done, path("nicht-da/KARTE"),
         false, kFileError, true},
        {"template missing", FormatResult::Status::Done, "", true, kFileError, false},
    };
    const QString root = path("media/KARTE");
    for (const Case& c : cases) {
        dialogs.clear();
        drives.drives.clear();
        drives.formatted.clear();
        drives.add("/dev/sdb1", root, 32'000'000, 5);
        drives.formatStatus = c.status;
        drives.formatDetail = "Meldung des Systems";
        drives.rootAfterFormat = c.rootAfterFormat;
        // Removing the template is not undone, so that case has to stay last in the table.
        if (c.removeTemplate)
            QFile::remove(path("travio-cf.dat"));
        script(c.formats ? QList<bool>{true, true} : QList<bool>{true}, {c.message});
        click("BtFormat");
        EXPECT_EQ(dialogs.failures(), QStringList()) << c.what;
        EXPECT_EQ(dialogs.pendingExpectations(), 0) << c.what;
        EXPECT_FALSE(dialogTexts().contains(kDone)) << c.what;
        EXPECT_EQ(drives.formatted.size(), c.formats ? 1u : 0u) << c.what;
        EXPECT_EQ(dialogs.calls().back().icon, platform::Icon::Error) << c.what;
        // When the format itself fails, the message must carry the detail text the system gave.
        if (c.status != FormatResult::Status::Done) {
            EXPECT_TRUE(dialogs.calls().back().text.contains("Meldung des Systems")) << c.what;
        }
    }
}

TEST_F(CardManagementTest, TripsNotYetStoredAreOfferedForImportBeforeTheCardIsErased) {
    const QString root = path("media/KARTE");
    const QString cardFile = root + "/daten.txt";
    CardTrip stored = CardTrip::at(kTripStart, 1000, 7);
    CardTrip waiting = CardTrip::at(kTripStart.addDays(1), 1200, 7);
    const CardFileBuilder card =
        CardFileBuilder().trip(stored).markedPoint(kTripStart.addSecs(600), 1005, 7).trip(waiting);
    // The first trip was imported before, under the vehicle's key.
    rawTrip("5", "2004-03-05 10:00:00", "2004-03-02 08:00:00", "7 - Golf", "2004-03-02 07:15:00",
            1000);
    const QString question = "Auf der Speicherkarte ist noch eine Fahrt, die nicht in die "
                             "Datenbank übernommen wurde.";

    struct Case {
        const char* what;
        QList<bool> answers; // search, found, import first, erase anyway
        bool imports;
        bool formats;
    };
    // Yes to the import question emits showCardImport and stops. No leads to a second question,
    // and a yes there erases the card anyway.
    const Case cases[] = {
        {"import first", {true, true, true}, true, false},
        {"neither import nor erase", {true, true, false, false}, false, false},
        {"erase anyway", {true, true, false, true}, false, true},
    };
    // The spy lives across all cases and is cleared in each, like the dialogs and drives.
    QSignalSpy imports(&window(), &TF_Speicherkarte::showCardImport);
    for (const Case& c : cases) {
        dialogs.clear();
        drives.drives.clear();
        drives.formatted.clear();
        imports.clear();
        drives.add("/dev/sdb1", root, 32'000'000, 5);
        // The card file is rewritten in each case, since an erase replaces it with the template.
        card.writeTo(cardFile);
        script(c.answers, c.formats ? QStringList{kDone} : QStringList{});
        click("BtFormat");
        EXPECT_EQ(dialogs.failures(), QStringList()) << c.what;
        EXPECT_TRUE(dialogTexts().value(2).startsWith(question)) << c.what;
        EXPECT_EQ(imports.count(), c.imports ? 1 : 0) << c.what;
        EXPECT_EQ(drives.formatted.size(), c.formats ? 1u : 0u) << c.what;
        EXPECT_EQ(fileBytes(cardFile) == templateBytes, c.formats) << c.what;
    }
    // calls() still holds the last case's dialogs, and the fourth of them is the erase-anyway
    // question.
    const auto& eraseAnyway = dialogs.calls()[3];
    EXPECT_TRUE(eraseAnyway.defaultNo);
    EXPECT_EQ(eraseAnyway.title, "Achtung");

    // Once the second trip is stored too, the card is reset without asking.
    rawTrip("5", "2004-03-06 10:00:00", "2004-03-03 08:00:00", "7 - Golf", "2004-03-03 07:15:00",
            1200);
    dialogs.clear();
    card.writeTo(cardFile);
    script({true, true}, {kDone});
    click("BtFormat");
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_EQ(dialogTexts(), QStringList({kSearch, found(root), kDone}));

    // Two trips waiting are counted in the plural.
    dialogs.clear();
    drives.formatted.clear();
    // Built from a copy of card, the file gains two trips on 04.03 and 05.03, neither of them
    // stored, so the question counts 2.
    CardFileBuilder(card)
        .trip(CardTrip::at(kTripStart.addDays(2), 1400, 7))
        .trip(CardTrip::at(kTripStart.addDays(3), 1500, 7))
        .writeTo(cardFile);
    script({true, true, false, false});
    click("BtFormat");
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_TRUE(dialogTexts().value(2).startsWith("Auf der Speicherkarte sind noch 2 Fahrten, die "
                                                  "nicht in die Datenbank übernommen wurden."))
        << dialogTexts().value(2).toStdString();
    EXPECT_TRUE(drives.formatted.empty());

    // A card that is not mounted cannot be checked: the user decides.
    dialogs.clear();
    drives.drives.clear();
    drives.formatted.clear();
    drives.add("/dev/sdb1", "", 32'000'000, 5);
    // The third answer declines erasing the unchecked card, so nothing is formatted.
    script({true, true, false});
    click("BtFormat");
    EXPECT_EQ(dialogs.failures(), QStringList());
    EXPECT_TRUE(dialogs.calls().back().text.startsWith("Die Speicherkarte ist nicht eingebunden."));
    EXPECT_TRUE(dialogs.calls().back().defaultNo);
    EXPECT_TRUE(drives.formatted.empty());
}

namespace {

using CardResetOnEngine = testsupport::WorkDirEngineTest;

// Builds a card record for vehicle 7 with kind D and the given start and km; with no start the raw
// start is 0, which DecodeCardTime reads as no time.
card::CardRecord cardTrip(const std::optional<QDateTime>& start, qint32 km) {
    card::CardRecord record;
    record.startTimeRaw = start ? CardFileBuilder::cardSeconds(*start) : 0;
    record.startKm = km;
    record.vehicleNumber = 7;
    record.kind = QLatin1Char('D');
    return record;
}

} // namespace

// Instantiates the parameterised tests once for each engine the macro provides.
TRAVIO_ON_BOTH_ENGINES(CardResetOnEngine);

TEST_P(CardResetOnEngine, TripsNotYetStoredAreCountedBesideOnesWithoutStartTime) {
    const QDateTime morning(QDate(2004, 3, 2), QTime(7, 15));
    // Stores two trips for card 123, starting 07:15 with km 100 and 08:15 with km 200.
    card::ImportData stored;
    for (int i = 0; i < 2; ++i) {
        card::ImportTrip trip;
        trip.startRaw = CardFileBuilder::cardSeconds(morning.addSecs(3600 * i));
        trip.startKm = 100 * (i + 1);
        trip.endKm = trip.startKm + 10;
        trip.key = stored.texts.intern("7 - AB-CD 1234, Mercedes 500SL");
        trip.kind = 'D';
        stored.trips.push_back(trip);
    }
    card::StoreTrips(stored, "123", clock);

    const card::CardRecord withoutStart = cardTrip(std::nullopt, 400);
    // Of the four records, 07:15 with km 100 and 08:15 with km 200 match stored trips and 09:15
    // with km 300 does not. The record without a start time matches none, so the count is 2; on
    // its own that record counts 1.
    EXPECT_EQ(card::UnstoredTripCount({cardTrip(morning, 100), withoutStart,
                                       cardTrip(morning.addSecs(3600), 200),
                                       cardTrip(morning.addSecs(7200), 300)}),
              2);
    EXPECT_EQ(card::UnstoredTripCount({withoutStart}), 1);
}
