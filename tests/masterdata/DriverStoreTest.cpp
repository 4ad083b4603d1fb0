// The driver store and the name lists on both engines, and two clerks adding
// the same name at once on a server logbook.
#include "masterdata/DriverStore.h"

#include "app/global.h"
#include "db/NameCollation.h"
#include "tests/support/LogbookEngines.h"
#include "tests/support/TestRows.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using masterdata::DriverChange;

namespace {

class DriverStoreTest : public testsupport::WorkDirEngineTest {
protected:
    int driversNamed(const QString& name) {
        return scalar("SELECT COUNT(*) FROM T_Fahrer WHERE Bezeichnung=? COLLATE GERMAN_NOCASE",
                      {name})
            .toInt();
    }

    // Runs work on a second clerk's session while the first clerk's
    // transaction, which firstWrites ran in, is still open: the second one
    // has to wait for it. Returns whether it waited; work has run to its end.
    bool whileFirstClerkWrites(const std::function<void()>& firstWrites,
                               const std::function<void(db::Connection&)>& work) {
        const std::shared_ptr<db::Connection> second = secondClerk();
        const std::shared_ptr<db::Connection> watcher = secondClerk();
        auto first = std::make_unique<db::Transaction>(*gConnection);
        firstWrites();
        QString error;
        std::thread other([&] {
            try {
                work(*second);
            } catch (const db::DbError& e) {
                error = e.message();
            }
        });
        const bool waited = QTest::qWaitFor([&] { return testsupport::sessionWaits(*watcher); });
        first->commit();
        first.reset();
        other.join();
        EXPECT_EQ(error, "");
        return waited;
    }
};

TEST_P(DriverStoreTest, NamesAreUniqueWithoutRegardToCaseAndEveryChangeIsRecorded) {
    const qint64 records = scalar("SELECT COUNT(*) FROM T_Journal").toLongLong();
    int id = 0;
    EXPECT_EQ(masterdata::insertDriver(*gConnection, "  Müller ", "Außendienst", &id),
              DriverChange::Done);
    EXPECT_EQ(scalar("SELECT Bezeichnung FROM T_Fahrer WHERE ID=?", {id}), "Müller");
    EXPECT_EQ(masterdata::insertDriver(*gConnection, "MÜLLER", ""), DriverChange::NameTaken);
    EXPECT_EQ(masterdata::insertDriver(*gConnection, "   ", ""), DriverChange::EmptyName);
    EXPECT_EQ(masterdata::updateDriver(*gConnection, id, "müller", "neu"), DriverChange::Done);
    EXPECT_EQ(masterdata::updateDriver(*gConnection, id + 1000, "Schmidt", ""),
              DriverChange::NotFound);
    EXPECT_EQ(driversNamed("Müller"), 1);
    EXPECT_EQ(masterdata::deleteDriver(*gConnection, id), DriverChange::Done);
    EXPECT_EQ(driversNamed("Müller"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Journal").toLongLong(), records + 3);
}

TEST_P(DriverStoreTest, AFailedInsertLeavesNothingAndTheNextOneIsStored) {
    testsupport::refuseWrites("T_Journal", "INSERT");
    EXPECT_THROW(masterdata::insertDriver(*gConnection, "Erika", ""), db::DbError);
    testsupport::refuseWritesEnd("T_Journal", "INSERT");
    EXPECT_EQ(driversNamed("Erika"), 0);
    EXPECT_EQ(masterdata::insertDriver(*gConnection, "Erika", ""), DriverChange::Done);
    EXPECT_EQ(driversNamed("Erika"), 1);
}

// What only a shared logbook has: two clerks at once.
class DriverStoreOnServerTest : public DriverStoreTest {};

TEST_P(DriverStoreOnServerTest, TwoClerksAddingOneNameInAnotherCaseStoreItOnce) {
    // In the driver window: the second clerk is told the name is taken.
    DriverChange secondDriver = DriverChange::Done;
    EXPECT_TRUE(whileFirstClerkWrites(
        [] { ASSERT_EQ(masterdata::insertDriver(*gConnection, "Müller", ""), DriverChange::Done); },
        [&](db::Connection& second) {
            secondDriver = masterdata::insertDriver(second, "MÜLLER", "");
        }));
    EXPECT_EQ(secondDriver, DriverChange::NameTaken);
    EXPECT_EQ(driversNamed("Müller"), 1);

    // Typed into a trip: both clerks' trips get the one row.
    qint64 firstPlace = 0;
    qint64 secondPlace = 0;
    EXPECT_TRUE(whileFirstClerkWrites(
        [&] {
            firstPlace = db::findOrInsertName(*gConnection, "T_Orte", "Bezeichnung", "Lager Süd");
        },
        [&](db::Connection& second) {
            secondPlace = db::findOrInsertName(second, "T_Orte", "Bezeichnung", "LAGER SÜD");
        }));
    EXPECT_GT(firstPlace, 0);
    EXPECT_EQ(secondPlace, firstPlace);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_Orte WHERE Bezeichnung=? COLLATE GERMAN_NOCASE",
                     {"lager süd"}),
              1);
}

} // namespace

TRAVIO_ON_BOTH_ENGINES(DriverStoreTest);
TRAVIO_ON_SERVER_ONLY(DriverStoreOnServerTest);
