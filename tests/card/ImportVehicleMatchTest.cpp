// Which vehicle a card's trips are filed under, through the real import window.
#include "app/DBAccess.h"
#include "app/global.h"
#include "card/tr_v_ok.h"
#include "platform/Drives.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/WidgetInput.h"
#include "tests/support/WorkDir.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::CardFileBuilder;
using testsupport::CardTrip;

namespace {

// Volume serial that FixedDrive reports for every path. SetUp assigns it to driver 1 in T_CF, so a
// read asks no driver question and the file choice is the only dialog expected.
constexpr quint32 kSerial = 4711u;
// Prompt expected when no open memory-card vehicle carries number 7. The 20000 is the start km of
// the first trip that readAndStore writes.
const QString kNewVehiclePrompt = QStringLiteral("KFZ-ID: 7, Anfangs-km 20000, KFZ-Kennzeichen:");

class FixedDrive : public platform::Drives {
public:
    std::optional<quint32> volumeSerial(const QString&) const override { return kSerial; }
};

class ImportVehicleMatchTest : public testsupport::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        cardPath = path("daten.txt");
        gConnection->exec("INSERT INTO T_CF (CF, Fahrer) VALUES (?, 1)",
                          {QString::number(kSerial)});
    }
    // The window is destroyed before the base class tears down the work directory and database it
    // used.
    void TearDown() override {
        window.reset();
        WorkDirTest::TearDown();
    }

    // closedAs: the value of Abgeschlossen, 0 for an open vehicle.
    int vehicle(const QString& name, int inputMethod, int closedAs = 0) {
        // The last argument is the vehicle number 7 that the card's trips carry. Abgeschlossen is
        // written afterwards, so any value, including -1, can be set.
        const int id = TDataBase(clock).InsertVehicle(name, "01.03.2004", 1000, 0, "01.01.2002",
                                                      inputMethod, 7);
        gConnection->exec("UPDATE T_KFZ SET Abgeschlossen=? WHERE ID=?", {closedAs, id});
        return id;
    }

    // Reads a card with two trips of vehicle number 7 and stores them;
    // newName answers the new-vehicle prompt, which must come then.
    void readAndStore(const QString& newName = QString()) {
        // Two chained trips, offset by i*7200 seconds and i*50 km: 07:00 to 08:00 from 20000 to
        // 20050 km, and 09:00 to 10:00 from 20050 to 20100 km.
        const QDateTime start(QDate(2004, 3, 2), QTime(7, 0));
        CardFileBuilder card;
        for (int i = 0; i < 2; ++i) {
            CardTrip trip = CardTrip::at(start.addSecs(i * 7200), 20000 + i * 50, 7);
            trip.end = trip.start.addSecs(3600);
            trip.endKm = trip.startKm + 50;
            card.trip(trip);
        }
        card.writeTo(cardPath);
        window = std::make_unique<TF_TR_V_OK>(dialogs, clock, drives);
        window->show();
        // Answers are queued before the clicks, because BtAendern runs the file choice and the
        // read, including any new-vehicle prompt, within the click.
        dialogs.answerOpenFile(cardPath);
        if (!newName.isEmpty())
            dialogs.answerInput(newName, kNewVehiclePrompt);
        QTest::mouseClick(testsupport::namedChild<QPushButton>(*window, "BtAendern"),
                          Qt::LeftButton);
        QTest::mouseClick(testsupport::namedChild<QPushButton>(*window, "BtSpeichern"),
                          Qt::LeftButton);
    }
    // Ordered by start km, so the first key belongs to the trip starting at 20000 and the second
    // to the one at 20050.
    QStringList storedKeys() {
        QStringList keys;
        db::Recordset rows = gConnection->query("SELECT KFZid FROM T_basis ORDER BY Startkm");
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            keys << rows["KFZid"].asString();
        return keys;
    }

    FixedDrive drives;
    QString cardPath;
    std::unique_ptr<TF_TR_V_OK> window;
};

} // namespace

// The vehicle created first carries the number too, but the trips belong to
// the open memory-card vehicle.
struct OldVehicle {
    // Only labels a case; the instantiations name their tests by index.
    const char* what;
    int closedAs;
    int inputMethod;
};

class TripsOfTheNumber : public ImportVehicleMatchTest,
                         public ::testing::WithParamInterface<OldVehicle> {};

TEST_P(TripsOfTheNumber, GoToTheOpenMemoryCardVehicle) {
    // The old vehicle also has number 7 but is closed (1 or -1) or uses another input method, so
    // it must not receive the trips.
    vehicle("K-A 1, Alt", GetParam().inputMethod, GetParam().closedAs);
    // Created second, this open memory-card vehicle is the one both trips must be filed under.
    vehicle("K-N 2, Ersatzwagen", kCardInput);
    readAndStore();
    EXPECT_EQ(storedKeys(), QStringList({"7 - K-N 2, Ersatzwagen", "7 - K-N 2, Ersatzwagen"}));
    EXPECT_EQ(dialogs.calls().size(), 1u) << "only the file choice, no new-vehicle prompt";
}

INSTANTIATE_TEST_SUITE_P(
    OldVehicles, TripsOfTheNumber,
    ::testing::Values(OldVehicle{"closed", 1, kCardInput},
                      OldVehicle{"closed by an earlier version", -1, kCardInput},
                      OldVehicle{"manual", 0, kManualInput},
                      OldVehicle{"cable device", 0, kCableInput}),
    [](const ::testing::TestParamInfo<OldVehicle>& info) { return std::to_string(info.index); });

// Only a closed vehicle (or one of another input method) carries the number:
// the user names a new memory-card vehicle for it.
class NumberWithoutOpenCardVehicle : public ImportVehicleMatchTest,
                                     public ::testing::WithParamInterface<OldVehicle> {};

TEST_P(NumberWithoutOpenCardVehicle, AsksForANewVehicle) {
    const int old = vehicle("K-A 1, Alt", GetParam().inputMethod, GetParam().closedAs);
    readAndStore("K-N 3, Neu");
    // No pending expectations means the new-vehicle prompt was shown and its scripted answer
    // taken.
    EXPECT_EQ(dialogs.pendingExpectations(), 0);
    EXPECT_EQ(storedKeys(), QStringList({"7 - K-N 3, Neu", "7 - K-N 3, Neu"}));
    // Exactly one vehicle has the typed name, with number 7, memory-card input and open, and its
    // ID differs from the old vehicle's, so it is a new row rather than a renamed one.
    db::Recordset created = gConnection->query(
        "SELECT ID, KFZID, Eingabeart, Abgeschlossen FROM T_KFZ WHERE KZuFzg=?", {"K-N 3, Neu"});
    ASSERT_EQ(created.rowCount(), 1);
    EXPECT_NE(created["ID"].asInt(), old);
    EXPECT_EQ(created["KFZID"].asInt(), 7);
    EXPECT_EQ(created["Eingabeart"].asInt(), kCardInput);
    EXPECT_EQ(created["Abgeschlossen"].asInt(), 0);
    // The old vehicle's closed state is left as it was.
    EXPECT_EQ(scalar("SELECT Abgeschlossen FROM T_KFZ WHERE ID=?", {old}).toInt(),
              GetParam().closedAs);
}

// The same old vehicles as above, except the cable-device one.
INSTANTIATE_TEST_SUITE_P(
    OldVehicles, NumberWithoutOpenCardVehicle,
    ::testing::Values(OldVehicle{"closed", 1, kCardInput},
                      OldVehicle{"closed by an earlier version", -1, kCardInput},
                      OldVehicle{"manual", 0, kManualInput}),
    [](const ::testing::TestParamInfo<OldVehicle>& info) { return std::to_string(info.index); });
