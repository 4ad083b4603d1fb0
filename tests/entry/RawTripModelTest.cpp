// The raw-trip grid's model: pages read as the grid asks for more, saved
// trips taken out.
#include "entry/RawTripModel.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace {

// Trips with IDs 1..count, read in pages as the database would give them.
class FakeTrips {
public:
    explicit FakeTrips(int count) : total(count) {}
    entry::RawTripModel::PageReader reader() {
        return [this](const entry::RawTrip* after, int limit) {
            ++reads;
            if (failNext)
                throw db::DbError(QStringLiteral("disk I/O error"));
            std::vector<entry::RawTrip> page;
            for (qint64 id = after ? after->id + 1 : 1; id <= total && int(page.size()) < limit;
                 ++id) {
                entry::RawTrip trip;
                trip.id = id;
                page.push_back(trip);
            }
            return page;
        };
    }
    int reads = 0;
    bool failNext = false;

private:
    int total;
};

std::vector<qint64> ids(const entry::RawTripModel& model) {
    std::vector<qint64> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.push_back(model.trip(row)->id);
    return result;
}

constexpr int kPage = entry::RawTripModel::kPageSize;

} // namespace

TEST(RawTripModelTest, ReadsPageByPageUntilTheListEnds) {
    FakeTrips trips(2 * kPage + 50);
    entry::RawTripModel model;
    EXPECT_FALSE(model.canFetchMore({}));
    model.start(trips.reader());
    EXPECT_EQ(model.rowCount(), kPage);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2 * kPage + 50);
    EXPECT_EQ(model.trip(2 * kPage + 49)->id, 2 * kPage + 50);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(trips.reads, 3);

    // A list of exactly one page learns its end from an empty next page.
    FakeTrips onePage(kPage);
    model.start(onePage.reader());
    EXPECT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), kPage);
    EXPECT_FALSE(model.canFetchMore({}));
}

TEST(RawTripModelTest, SavedTripsLeaveAndTheNextPageFollows) {
    FakeTrips trips(kPage + 2);
    entry::RawTripModel model;
    model.start(trips.reader());
    EXPECT_TRUE(model.removeTrip(5));
    EXPECT_FALSE(model.removeTrip(5));
    EXPECT_FALSE(model.removeTrip(kPage + 1)); // not read yet
    EXPECT_EQ(model.rowCount(), kPage - 1);
    EXPECT_EQ(model.trip(4)->id, 6);

    // The page after the last one read follows, whatever was taken out.
    EXPECT_TRUE(model.removeTrip(kPage));
    model.fetchMore({});
    EXPECT_EQ(ids(model).back(), kPage + 2);
    EXPECT_EQ(model.rowCount(), kPage);

    // Emptied, the list reads on by itself.
    FakeTrips more(kPage + 1);
    model.start(more.reader());
    for (qint64 id = 1; id <= kPage; ++id)
        ASSERT_TRUE(model.removeTrip(id));
    EXPECT_EQ(ids(model), std::vector<qint64>{kPage + 1});
}

// The grid asks for more rows while it lays out: an error must not escape
// into Qt's code, and the list ends at the rows it has.
TEST(RawTripModelTest, FailedReadWhileScrollingEndsTheList) {
    FakeTrips trips(3 * kPage);
    entry::RawTripModel model;
    model.start(trips.reader());
    trips.failNext = true;
    EXPECT_NO_THROW(model.fetchMore({}));
    EXPECT_EQ(model.rowCount(), kPage);
    EXPECT_FALSE(model.canFetchMore({}));

    // Starting over reads again; a failed first page leaves no rows.
    trips.failNext = false;
    model.start(trips.reader());
    EXPECT_EQ(model.rowCount(), kPage);
    trips.failNext = true;
    EXPECT_THROW(model.start(trips.reader()), db::DbError);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canFetchMore({}));
}
