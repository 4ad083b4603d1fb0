#include "EvaluationFixture.h"

#include "db/Connection.h"

using evaltest::at;
using evaltest::EvaluationTest;
using evaluation::TripListModel;

namespace {

evaluation::TripFilter everyVehicle() {
    evaluation::TripFilter filter;
    evaluation::ClearFilter(filter, QDate(2024, 6, 3), false);
    return filter;
}

} // namespace

// Entries are numbered by ID; a logbook whose highest ID is two million
// must not make a list of one row take room for two million.
TEST_F(EvaluationTest, NarrowFilterReservesByWhatItListsNotByTheHighestId) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    Trip wanted{at(2024, 5, 1, 8), at(2024, 5, 1, 9), 1000, 1010};
    wanted.from = QStringLiteral("Lager Nord");
    addTrip(van, wanted);
    const int last = addTrip(van, {at(2024, 5, 2, 8), at(2024, 5, 2, 9), 1010, 1020});
    gConnection->exec(QStringLiteral("UPDATE T_VEMO SET ID=? WHERE ID=?"), {2000000, last});

    evaluation::TripFilter filter = everyVehicle();
    filter.gFilterFrom = testsupport::nameId(QStringLiteral("T_Orte"), wanted.from);
    TripListModel model;
    model.fill(*gConnection, filter);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.cellText(0, TripListModel::Von), wanted.from);
    EXPECT_LE(model.reservedRows(), 4096);

    // Without the place filter both entries come, the moved one last.
    model.fill(*gConnection, everyVehicle());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.ids().back(), 2000000);
    EXPECT_EQ(model.cellText(1, TripListModel::KmAnk), QStringLiteral("1020"));
}

// Rows on both sides of the storage's chunk boundary keep their own data.
TEST_F(EvaluationTest, ListLongerThanOneChunkKeepsEveryRowInOrder) {
    const int van = vehicle(QStringLiteral("B-TR 100, Transporter"));
    constexpr int kTrips = 4100;
    {
        db::Transaction transaction(*gConnection);
        for (int i = 0; i < kTrips; ++i)
            addTrip(van, {at(2020, 1, 1, 8).addSecs(i * 3600), at(2020, 1, 1, 9).addSecs(i * 3600),
                          i, i + 1});
        transaction.commit();
    }
    TripListModel model;
    model.fill(*gConnection, everyVehicle());
    ASSERT_EQ(model.rowCount(), kTrips);
    for (int row : {0, 4095, 4096, kTrips - 1})
        EXPECT_EQ(model.cellText(row, TripListModel::KmAbf), QString::number(row)) << row;
    EXPECT_EQ(model.kmTotal(), kTrips);

    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.reservedRows(), 0);
}
