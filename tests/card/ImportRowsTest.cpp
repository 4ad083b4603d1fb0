/*
 * Checks how card records become import rows. AppendRecord puts each record into the trips or the
 * marked points, and it lets an F record take over the previous trip of the same vehicle. The time
 * helpers turn raw card seconds into shown and stored text. The last test reads a built card file
 * and watches its progress reports. Each case starts from a fresh ImportData, so rows, texts and
 * the record count begin empty.
 */
#include "card/ImportRows.h"
#include "card/ImportCardRead.h"
#include "card/ImportStore.h"
#include "db/DateTimeText.h"
#include "tests/support/CardFileBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using card::CardRecord;
using card::ImportData;
using testsupport::CardFileBuilder;

namespace {

const QDateTime kMorning(QDate(2004, 3, 2), QTime(7, 15));

// Builds a half-hour record starting at kMorning that runs from km 100 to 120. Reason and category
// default to R and K, and a record that keeps its own texts must show these back.
CardRecord record(qint32 vehicle, char kind, const QString& place, const QString& reason = "R",
                  const QString& category = "K") {
    CardRecord r;
    r.startTimeRaw = CardFileBuilder::cardSeconds(kMorning);
    r.endTimeRaw = CardFileBuilder::cardSeconds(kMorning.addSecs(1800));
    r.startKm = 100;
    r.endKm = 120;
    r.vehicleNumber = vehicle;
    r.kind = QLatin1Char(kind);
    r.place = place;
    r.reason = reason;
    r.category = category;
    return r;
}

// Builds the vehicle key that AppendRecord receives, so 7 gives "7 - Wagen 7". Records of
// different vehicles differ only in this key.
QString key(qint32 vehicle) {
    return QString::number(vehicle) + " - Wagen " + QString::number(vehicle);
}

struct Shown {
    QString kind, place, reason, category;
};

// Reads a row back as it is shown: kind and place through the import's own text helpers, and
// reason and category looked up in the interned texts.
Shown shown(const ImportData& data, std::size_t row) {
    const card::ImportTrip& t = data.trips[row];
    return {card::KindText(t), card::PlaceText(t, data.texts), data.texts.text(t.reason),
            data.texts.text(t.category)};
}

} // namespace

TEST(ImportRowsTest, ContinuationTakesOverThePreviousTripOfTheSameVehicle) {
    struct Case {
        const char* name;
        std::vector<std::pair<qint32, CardRecord>> records;
        std::vector<std::array<QString, 4>> expected; // kind, place, reason, category
    };
    // An F row takes kind, place, reason and category from the last trip of the same vehicle, even
    // when they are empty. That earlier trip gets the " - Zwischenstopp" suffix only when its
    // place is not empty. In a chain, every earlier row carries the suffix and the last row shows
    // the plain place. An M record between adds no row, so the F still finds Hafen.
    const std::vector<Case> cases = {
        {"F after a trip of the same vehicle",
         {{7, record(7, 'D', "Bahnhof", "Kunde", "Dienst")}, {7, record(7, 'F', "", "", "")}},
         {{"D", "Bahnhof - Zwischenstopp", "Kunde", "Dienst"},
          {"D", "Bahnhof", "Kunde", "Dienst"}}},
        {"F after an empty place adds no stop",
         {{7, record(7, 'P', "", "Einkauf", "")}, {7, record(7, 'F', "Ziel", "x", "y")}},
         {{"P", "", "Einkauf", ""}, {"P", "", "Einkauf", ""}}},
        {"F after another vehicle loses its kind",
         {{7, record(7, 'D', "Bahnhof")}, {8, record(8, 'F', "Markt", "G", "C")}},
         {{"D", "Bahnhof", "R", "K"}, {"", "Markt", "G", "C"}}},
        {"F as first trip loses its kind",
         {{7, record(7, 'F', "Markt")}},
         {{"", "Markt", "R", "K"}}},
        {"a chain of F keeps the first place and marks every stop",
         {{7, record(7, 'A', "Werk")}, {7, record(7, 'F', "")}, {7, record(7, 'F', "")}},
         {{"A", "Werk - Zwischenstopp", "R", "K"},
          {"A", "Werk - Zwischenstopp", "R", "K"},
          {"A", "Werk", "R", "K"}}},
        {"a marked point between does not break the chain",
         {{7, record(7, 'D', "Hafen")}, {7, record(7, 'M', "")}, {7, record(7, 'F', "")}},
         {{"D", "Hafen - Zwischenstopp", "R", "K"}, {"D", "Hafen", "R", "K"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportData data;
        for (const auto& [vehicle, r] : c.records)
            card::AppendRecord(data, r, key(vehicle));
        ASSERT_EQ(data.trips.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const Shown s = shown(data, i);
            EXPECT_EQ(s.kind, c.expected[i][0]) << "row " << i + 1;
            EXPECT_EQ(s.place, c.expected[i][1]) << "row " << i + 1;
            EXPECT_EQ(s.reason, c.expected[i][2]) << "row " << i + 1;
            EXPECT_EQ(s.category, c.expected[i][3]) << "row " << i + 1;
        }
        // recordCount counts every appended record, marked points included, not only trip rows.
        EXPECT_EQ(data.recordCount, int(c.records.size()));
    }
}

TEST(ImportRowsTest, MarkedPointsGoToTheirOwnListAndEveryRecordCounts) {
    ImportData data;
    // A marked point keeps its start km as the mark's km, along with its vehicle key. Its place is
    // not used.
    CardRecord point = record(7, 'M', "ignored");
    point.startKm = 4711;
    card::AppendRecord(data, record(7, 'D', "A"), key(7));
    card::AppendRecord(data, point, key(7));
    CardRecord withoutCard = record(9, 'U', "B");
    // A card status of 3 makes the trip count as driven without a card inserted, while the default
    // status counts as inserted.
    withoutCard.cardStatus = 3;
    card::AppendRecord(data, withoutCard, key(9));

    ASSERT_EQ(data.trips.size(), 2u);
    ASSERT_EQ(data.marks.size(), 1u);
    EXPECT_EQ(data.recordCount, 3);
    EXPECT_EQ(data.marks[0].km, 4711);
    EXPECT_EQ(data.texts.text(data.marks[0].key), key(7));
    EXPECT_TRUE(data.trips[0].cardInserted);
    EXPECT_FALSE(data.trips[1].cardInserted);
    EXPECT_EQ(data.texts.text(data.trips[1].key), key(9));
}

TEST(ImportRowsTest, CardTimesAsShownAndAsStored) {
    struct Case {
        quint32 raw;
        const char* shown;
        std::optional<QString> stored;
    };
    // Card seconds count from the start of 1980. 86400 is one day, so it gives 02.01.1980 at
    // midnight, shown without a time. Zero means no time: it is shown as one blank and stored as
    // nothing. The largest raw value still decodes, to 2116.
    const Case cases[] = {
        {762678900u, "02.03.2004 07:15:00", QString("2004-03-02 07:15:00")},
        {86400u, "02.01.1980", QString("1980-01-02 00:00:00")},
        {0u, " ", std::nullopt},
        {0xFFFFFFFFu, "07.02.2116 06:28:15", QString("2116-02-07 06:28:15")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(card::CardTimeText(c.raw), c.shown);
        EXPECT_EQ(card::CardTimeStorage(c.raw), c.stored);
        if (c.stored) { // the quick formatter agrees with the database's own
            EXPECT_EQ(*c.stored, db::datetext::toStorage(*card::DecodeCardTime(c.raw)));
        }
    }
}

TEST(ImportRowsTest, ReadingReportsHowFarItHasGot) {
    QTemporaryDir dir;
    const QString file = dir.filePath("daten.txt");
    CardFileBuilder builder;
    for (int i = 0; i < 600; ++i)
        builder.trip(testsupport::CardTrip::at(kMorning.addSecs(i * 3600), 100 + i));
    // The 600 trips fill only part of the file. Padding it to 2000 blocks past the data start
    // makes the reported total follow the file's size, 2006 here, rather than the trip count.
    builder.padTo(card::kDataStart + 2000 * card::kBlockSize).writeTo(file);

    std::vector<std::pair<int, int>> reports;
    const auto records = card::ReadCardRecordsWithProgress(
        file, [&](int done, int total) { reports.emplace_back(done, total); });
    ASSERT_EQ(records.size(), 600u);
    EXPECT_EQ(records[599].startKm, 699);
    ASSERT_GE(reports.size(), 2u);
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].first, reports[i - 1].first);
    EXPECT_EQ(reports.back().second, 2006);

    // A missing file throws CardFileError, and an empty progress callback is accepted.
    EXPECT_THROW(card::ReadCardRecordsWithProgress(dir.filePath("fehlt.txt"), {}),
                 card::CardFileError);
}
