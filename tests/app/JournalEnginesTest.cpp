// The journal of the stores' writes on both engines, and its chain under two
// clerks appending at once on a server logbook.
#include "db/Journal.h"

#include "app/DBAccess.h"
#include "app/global.h"
#include "db/JournalCheck.h"
#include "entry/TripSaver.h"
#include "masterdata/DriverStore.h"
#include "masterdata/VehicleStore.h"
#include "tests/support/LogbookEngines.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace j = db::journal;

class JournalEnginesTest : public testsupport::WorkDirEngineTest {
protected:
    qint64 records() { return scalar("SELECT COUNT(*) FROM T_Journal").toLongLong(); }
    static std::string texts(const j::CheckResult& result) {
        QStringList lines;
        for (const j::Finding& finding : result.findings)
            lines << finding.text;
        return lines.join('\n').toStdString();
    }
};

TEST_P(JournalEnginesTest, TheStoresWritesAreRecordedAndTheLogbookVerifies) {
    const qint64 before = records();
    TDataBase data(clock);
    const int van = data.InsertVehicle("AB-C 2, Kombi", "01.03.2026", 1000, 0, "01.01.2026", 0, -1);
    entry::TripSnapshot s;
    s.fields.departureTime = "08:00";
    s.fields.date = QDate(2026, 3, 2);
    s.fields.arrivalTime = "09:00";
    s.fields.start = "Büro";
    s.fields.destination = "Kunde 'Ö'";
    s.fields.arrivalKm = "1040";
    s.fields.distance = "40";
    s.fields.purpose = "Besuch";
    s.fields.kind = entry::TripKind::Geschaeftlich;
    s.category = "Standard";
    s.driver = "Paula";
    s.remark = "zwei\nZeilen";
    s.lastArrival = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    s.referenceKm = 1000;
    s.vehicleId = van;
    ASSERT_TRUE(entry::saveTrip(*gConnection, dialogs, s).saved);
    int driver = 0;
    ASSERT_EQ(masterdata::insertDriver(*gConnection, "Erika", "", &driver),
              masterdata::DriverChange::Done);
    ASSERT_EQ(masterdata::updateDriver(*gConnection, driver, "Erika Muster", "neu"),
              masterdata::DriverChange::Done);
    masterdata::closeVehicle(van);

    // Vehicle, opening entry, new driver Paula, trip, Erika twice, closing.
    EXPECT_EQ(records(), before + 7);
    const j::CheckResult result = j::checkJournal(*gConnection);
    EXPECT_TRUE(result.unchanged()) << texts(result);
    EXPECT_EQ(result.records, records());

    // A change behind the program is found on either engine.
    gConnection->exec("UPDATE T_vemo SET km_an = km_an + 1 WHERE KFZ=? AND Art <> 99", {van});
    EXPECT_EQ(j::checkJournal(*gConnection).findings.size(), 1u);
}

// What only a shared logbook has: two clerks at once, holds.
class JournalEnginesOnServerTest : public JournalEnginesTest {};

// Many records appended by two clerks at once, each in its own transaction,
// as the stores append them: one chain without a fork.
TEST_P(JournalEnginesOnServerTest, TwoClerksAppendingAtOnceKeepOneChain) {
    constexpr int kPerClerk = 40;
    const qint64 before = records();
    const std::shared_ptr<db::Connection> clerks[] = {secondClerk(), secondClerk()};
    QString errors[2];
    const qint64 vehicle = scalar("SELECT MIN(ID) FROM T_KFZ").toLongLong();
    auto appendRecords = [&](int clerk) {
        try {
            for (int i = 0; i < kPerClerk; ++i)
                j::appendRow(*clerks[clerk], j::kInspectionChanged, j::kVehicles, vehicle);
        } catch (const db::DbError& error) {
            errors[clerk] = error.message();
        }
    };
    std::thread first(appendRecords, 0);
    std::thread second(appendRecords, 1);
    first.join();
    second.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");

    EXPECT_EQ(records(), before + 2 * kPerClerk);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT Vorher) FROM T_Journal").toLongLong(), records());
    const j::CheckResult result = j::checkJournal(*gConnection);
    EXPECT_TRUE(result.unchanged()) << texts(result);
    EXPECT_EQ(result.records, records());
}

TEST_P(JournalEnginesOnServerTest, AnAppendOutsideATransactionIsRefusedOnAServer) {
    EXPECT_THROW(j::Writer{*gConnection}, db::DbError);
    db::Transaction transaction(*gConnection);
    EXPECT_NO_THROW(j::Writer{*gConnection});
}

} // namespace

TRAVIO_ON_BOTH_ENGINES(JournalEnginesTest);
TRAVIO_ON_SERVER_ONLY(JournalEnginesOnServerTest);
