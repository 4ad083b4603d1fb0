/*
 * Checks the card data reader. DecodeCardTime turns a raw 32-bit second count into a date and
 * time. ReadCardRecords parses the trip records of a card file that the fixture writes into a
 * temporary directory. Input is either bytes laid out by hand or bytes from CardFileBuilder, so
 * the checks cover a fixed byte layout as well as round trips through the builder. Most cases are
 * tables run in a loop, with the raw value or a description streamed into each failure message.
 */
#include "card/CardFile.h"
#include "tests/support/CardFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using card::CardRecord;
using testsupport::CardFileBuilder;
using testsupport::CardTrip;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Pads a text slot with 0xFF filler bytes; in the hand-written block each text slot is its text
// followed by this filler, for example the 8 bytes of "Bahnhof " plus 24.
QByteArray fill(int n) {
    return QByteArray(n, char(0xFF));
}

class CardFileRecordsTest : public ::testing::Test {
protected:
    // Every call overwrites the same daten.txt, so a table-driven test can call it once per case;
    // a failed open is only reported, and the read still runs on whatever file is there.
    std::vector<CardRecord> read(const QByteArray& bytes) {
        const QString file = dir.filePath("daten.txt");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        return card::ReadCardRecords(file);
    }
    std::vector<CardRecord> read(const CardFileBuilder& builder) { return read(builder.bytes()); }

    QTemporaryDir dir;
};

QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST(DecodeCardTime, SecondsSince1980WithoutZone) {
    // Zero means no time at all; every other value counts seconds from 01.01.1980 00:00:00. For
    // example, 86400 is exactly one day later, and the largest unsigned value still decodes, to
    // 07.02.2116.
    struct Case {
        quint32 seconds;
        QString text; // empty: no time
    } cases[] = {
        {0, ""},
        {1, "01.01.1980 00:00:01"},
        {86400, "02.01.1980 00:00:00"},
        {0x2D758E74, "02.03.2004 07:15:00"},
        // 28.03.2004 02:30, an hour that German summer time skips
        {CardFileBuilder::cardSeconds(at(2004, 3, 28, 2, 30, 0)), "28.03.2004 02:30:00"},
        {0xFFFFFFFF, "07.02.2116 06:28:15"},
    };
    // TZ is switched to a zone with summer time so that a decoder applying local zone rules would
    // shift the skipped 02:30 hour; the expected text requires it to come back as 02:30. The old
    // value is restored at the end, and isNull tells an unset TZ from one set to an empty value.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    for (const Case& c : cases) {
        const std::optional<QDateTime> moment = card::DecodeCardTime(c.seconds);
        EXPECT_EQ(moment.has_value(), !c.text.isEmpty()) << c.seconds;
        if (moment) {
            EXPECT_EQ(moment->toString("dd.MM.yyyy hh:mm:ss").toStdString(), c.text.toStdString())
                << c.seconds;
        }
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}

// One raw block with every field set by hand checks the decoder's field positions without relying
// on the builder; the signed fields carry edge values -10, -1 and 2147483647.
TEST_F(CardFileRecordsTest, DecodesEveryFieldOfHandWrittenBlock) {
    const QByteArray block = hex("2D758E74" // start 02.03.2004 07:15:00
                                 "FFFFFFF6" // start km -10
                                 "2D75AAA0" // end 02.03.2004 09:15:24 (+7212 s)
                                 "7FFFFFFF" // end km
                                 "FFFFFFFF" // vehicle -1
                                 "05"
                                 "000000" // card status, not read
                                 "46"
                                 "41414141414141") + // kind F, not read
                             QByteArray("Bahnhof ") +
                             fill(24) + // the Bahnhof slot
                             QByteArray("  B\x00\xFC"
                                        "ro \x80\xFF\t ",
                                        13) +
                             fill(19) +            // "Büro €" with 0x00 and 0xFF inside
                             QByteArray(32, '\0'); // empty category
    const std::vector<CardRecord> records = read(CardFileBuilder().rawBlock(block));
    ASSERT_EQ(records.size(), 1u);
    const CardRecord& r = records[0];
    EXPECT_EQ(r.startTime()->toString("dd.MM.yyyy hh:mm:ss"), "02.03.2004 07:15:00");
    EXPECT_EQ(r.startKm, -10);
    EXPECT_EQ(r.endTime()->toString("dd.MM.yyyy hh:mm:ss"), "02.03.2004 09:15:12");
    EXPECT_EQ(r.endKm, 2147483647);
    EXPECT_EQ(r.vehicleNumber, -1);
    EXPECT_EQ(r.cardStatus, 5);
    EXPECT_EQ(r.kind, QChar('F'));
    // Text slots are trimmed of outer blanks and filler: the expectations require the trailing
    // space of "Bahnhof " to go, the 0x00, 0xFF and tab bytes inside the reason to be dropped, and
    // an all-zero slot to read as empty.
    EXPECT_EQ(r.place, "Bahnhof");
    EXPECT_EQ(r.reason, QString::fromUtf8("Büro €"));
    EXPECT_TRUE(r.category.isEmpty());
}

// Only the letters M, F, P, A and D are kept as kinds; any other byte, whether a control byte,
// filler, a space or a high byte, reads as 'U'. All ten trips share one start, so they differ only
// in their kind byte.
TEST_F(CardFileRecordsTest, KindLettersAndNone) {
    struct Case {
        uchar byte;
        char kind;
    } cases[] = {{'M', 'M'},  {'F', 'F'},  {'P', 'P'},  {'A', 'A'},  {'D', 'D'},
                 {0x00, 'U'}, {0xFF, 'U'}, {0x07, 'U'}, {0xC4, 'U'}, {' ', 'U'}};
    CardFileBuilder builder;
    for (const Case& c : cases) {
        CardTrip trip = CardTrip::at(at(2004, 3, 2, 7, 15, 0), 100);
        trip.kind = char(c.byte);
        builder.trip(trip);
    }
    const std::vector<CardRecord> records = read(builder);
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].kind, QChar(cases[i].kind)) << int(cases[i].byte);
}

// Round trip through the builder: a complete trip, an open trip from CardTrip::at with no end time
// and a negative vehicle number, and a marked point, which reads back with kind M.
TEST_F(CardFileRecordsTest, BuilderTripsReadBackAsWritten) {
    CardTrip trip{at(2004, 3, 2, 7, 15, 0),
                  12000,
                  at(2004, 3, 2, 8, 0, 30),
                  12042,
                  7,
                  1,
                  'P',
                  QString::fromUtf8("Müller GmbH"),
                  "Kunde",
                  "Standard"};
    const CardTrip open = CardTrip::at(at(2004, 3, 3, 9, 0, 0), 12042, -3);
    const std::vector<CardRecord> records = read(
        CardFileBuilder().trip(trip).trip(open).markedPoint(at(2004, 3, 3, 9, 5, 0), 12045, 7));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].startTime()->toString("dd.MM.yyyy hh:mm:ss"), "02.03.2004 07:15:00");
    EXPECT_EQ(records[0].endTime()->toString("dd.MM.yyyy hh:mm:ss"), "02.03.2004 08:00:30");
    EXPECT_EQ(records[0].endKm, 12042);
    EXPECT_EQ(records[0].cardStatus, 1);
    EXPECT_EQ(records[0].place, QString::fromUtf8("Müller GmbH"));
    EXPECT_EQ(records[0].reason, "Kunde");
    EXPECT_EQ(records[0].category, "Standard");
    EXPECT_FALSE(records[1].endTime().has_value());
    EXPECT_EQ(records[1].vehicleNumber, -3);
    EXPECT_EQ(records[2].kind, QChar('M'));
    EXPECT_EQ(records[2].startKm, 12045);
}

TEST_F(CardFileRecordsTest, EndOfData) {
    // record is one builder trip cut out after the header, so cases can splice whole records, end
    // marks and fragments freely. A first byte of 0x00 or 0xFF ends the data even when a full
    // record follows. A rest shorter than a record is ignored, and files that end at or before the
    // header yield no records instead of an error.
    const QByteArray record = CardFileBuilder()
                                  .trip(CardTrip::at(at(2004, 3, 2, 7, 15, 0), 1))
                                  .noEndBlock()
                                  .bytes()
                                  .sliced(card::kDataStart);
    const QByteArray header = CardFileBuilder().noEndBlock().bytes();
    // Without an end block the builder writes only the header, so its length must equal kDataStart
    // for the slice above to start at a record boundary.
    ASSERT_EQ(header.size(), card::kDataStart);
    const QByteArray zeroBlock(512, '\0');
    struct Case {
        const char* what;
        QByteArray file;
        std::size_t records;
    } cases[] = {
        {"0xFF block right after the header", header + fill(512) + record, 0},
        {"0x00 first byte ends the data", header + record + zeroBlock + record, 1},
        {"0xFF first byte ends the data",
         header + record + record + QByteArray(1, char(0xFF)) + record.sliced(1) + record, 2},
        {"end of file after whole records", header + record + record, 2},
        {"a shorter rest is no record", header + record + record.first(511), 1},
        {"odd size with a few bytes left", header + record + QByteArray("\x2D\x75", 2), 1},
        {"header only", header, 0},
        {"shorter than the header", header.first(100), 0},
        {"empty file", QByteArray(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.file).size(), c.records) << c.what;
}

TEST_F(CardFileRecordsTest, ReadsAcrossManyBlocksUpToTheEndMark) {
    // The counts sit around 256 so reading is checked across that boundary. Padding the file to
    // 2000 blocks means only the end mark, not the end of the file, can stop the reader at count
    // records.
    for (const int count : {255, 256, 257, 700}) {
        CardFileBuilder builder;
        for (int i = 0; i < count; ++i) {
            CardTrip trip = CardTrip::at(at(2004, 3, 2, 7, 15, 0).addSecs(i * 60), i);
            trip.place = QString("Ort %1").arg(i % 100); // more texts than are kept shared
            // Alternating empty and filled categories would expose a text carried over from the
            // previous record.
            trip.category = i % 2 ? "Standard" : "";
            builder.trip(trip);
        }
        builder.padTo(card::kDataStart + 2000 * card::kBlockSize);
        const std::vector<CardRecord> records = read(builder);
        ASSERT_EQ(records.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(records[i].startKm, i);
            ASSERT_EQ(records[i].place, QString("Ort %1").arg(i % 100));
            ASSERT_EQ(records[i].category, i % 2 ? "Standard" : "");
        }
    }
}

TEST_F(CardFileRecordsTest, MissingFileIsAnError) {
    // A missing file must throw CardFileError with a message naming the file; the FAIL after the
    // call catches a read that returns instead.
    try {
        card::ReadCardRecords(dir.filePath("fehlt.txt"));
        FAIL() << "no error";
    } catch (const card::CardFileError& e) {
        EXPECT_TRUE(e.message().contains("fehlt.txt")) << e.what();
    }
    // ReadCardLists given a directory path throws as well.
    EXPECT_THROW(card::ReadCardLists(dir.path()), card::CardFileError); // a folder
}
