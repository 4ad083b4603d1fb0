/*
 * Tests card::EraseCardRecords and the card::io functions beneath it. Erasing overwrites the given
 * number of leading data blocks with 0xFF and keeps the header, the later blocks and any tail that
 * is not a whole block byte for byte. It never changes the file's size and caps the count at the
 * blocks the file holds. With a callback it reports progress after each part is in the file.
 * FailingDevice spends a byte budget on reads and writes and then fails, so I/O errors can be
 * shown to become CardFileErrors that name the file.
 */
#include "card/CardFile.h"
#include "card/CardFileIo.h"
#include "tests/support/CardFileBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::CardFileBuilder;
using testsupport::CardTrip;

namespace {

class CardFileEraseTest : public ::testing::Test {
protected:
    // count records, then end block and filler, every block different.
    void writeCard(int count, int blocks, const QByteArray& tail = QByteArray()) {
        CardFileBuilder builder;
        for (int i = 0; i < count; ++i)
            builder.trip(CardTrip::at(QDateTime(QDate(2004, 3, 2), QTime(7, 15)).addSecs(i), i));
        // padTo makes whole blocks after the header, and the tail follows them, so a tail is never
        // a whole block.
        before = builder.padTo(card::kDataStart + blocks * card::kBlockSize).bytes() + tail;
        // Blocks past the records get their own byte at offset 100: writeCard(5, 10) marks blocks
        // 5 to 9 with bytes 5 to 9.
        for (int b = count; b < blocks; ++b)
            before[card::kDataStart + b * card::kBlockSize + 100] = char(b);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(before);
    }
    QByteArray contents() {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }
    QByteArray block(const QByteArray& bytes, int b) {
        return bytes.sliced(card::kDataStart + b * card::kBlockSize, card::kBlockSize);
    }

    QTemporaryDir dir;
    QString file = dir.filePath("daten.txt");
    QByteArray before;
};

// A device that fails once a number of bytes went through it.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray data, qint64 failAfter) : m_data(std::move(data)), m_left(failAfter) {
        // Opened at construction, so tests use it directly; reads and writes share one budget.
        open(QIODevice::ReadWrite);
    }
    qint64 size() const override { return m_data.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // The count is limited by the request, the budget and the data left. At the end of the
        // data with budget left, it returns 0 (end of input); only a spent budget gives -1.
        const qint64 n = std::min({maxSize, m_left, m_data.size() - pos()});
        if (n <= 0 && m_left == 0) {
            setErrorString("Eingabe-/Ausgabefehler");
            return -1;
        }
        std::copy_n(m_data.constData() + pos(), n, data);
        m_left -= n;
        return n;
    }
    qint64 writeData(const char*, qint64 maxSize) override {
        // Writes keep nothing and only spend the budget; a write larger than what is left counts
        // as short.
        const qint64 n = std::min(maxSize, m_left);
        if (n <= 0) {
            setErrorString("Kein Platz auf dem Datenträger");
            return -1;
        }
        m_left -= n;
        return n;
    }

private:
    QByteArray m_data;
    qint64 m_left;
};

} // namespace

TEST_F(CardFileEraseTest, ErasesTheFirstBlocksOnly) {
    writeCard(5, 10);
    // Records 3 and 4 remain in blocks 3 and 4, yet none are read, because reading stops at the
    // erased first block.
    card::EraseCardRecords(file, 3);
    const QByteArray after = contents();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.first(card::kDataStart) == before.first(card::kDataStart));
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE(block(after, b) == QByteArray(card::kBlockSize, char(0xFF))) << b;
    for (int b = 3; b < 10; ++b)
        EXPECT_TRUE(block(after, b) == block(before, b)) << b;
    EXPECT_TRUE(card::ReadCardRecords(file).empty());
}

TEST_F(CardFileEraseTest, NeverGrowsTheFile) {
    writeCard(4, 6, QByteArray("rest", 4));
    // Asking for 50 blocks on a file of 6 erases those 6; the four tail bytes stay.
    card::EraseCardRecords(file, 50);
    const QByteArray after = contents();
    ASSERT_EQ(after.size(), before.size());
    for (int b = 0; b < 6; ++b)
        EXPECT_TRUE(block(after, b) == QByteArray(card::kBlockSize, char(0xFF))) << b;
    EXPECT_TRUE(after.endsWith("rest"));

    writeCard(4, 6);
    // Erasing zero blocks leaves the file byte for byte.
    card::EraseCardRecords(file, 0);
    EXPECT_TRUE(contents() == before);

    // A missing file throws and is not created.
    EXPECT_THROW(card::EraseCardRecords(dir.filePath("fehlt.txt"), 1), card::CardFileError);
    EXPECT_FALSE(QFile::exists(dir.filePath("fehlt.txt")));
}

// With progress, each part is reported once it is written, up to the blocks
// that the file holds.
TEST_F(CardFileEraseTest, ReportsProgressPartByPart) {
    // 6000 blocks are asked for but the file holds 5000, so the total reported is 5000.
    writeCard(5000, 5000);
    std::vector<std::pair<int, int>> reports;
    card::EraseCardRecords(file, 6000, [&](int done, int total) {
        reports.emplace_back(done, total);
        // what is reported is in the file already
        const QByteArray now = contents();
        // After done blocks, block done − 1 is erased and block done is still as it was.
        EXPECT_TRUE(block(now, done - 1) == QByteArray(card::kBlockSize, char(0xFF))) << done;
        if (done < total) {
            EXPECT_TRUE(block(now, done) == block(before, done)) << done;
        }
    });
    ASSERT_GE(reports.size(), 2u) << "a full card is erased in parts";
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports[i].first, reports[i - 1].first);
    // Taken from the file's size, not from the count asked for.
    const int blocksInFile = int((before.size() - card::kDataStart) / card::kBlockSize);
    EXPECT_EQ(reports.back(), std::make_pair(blocksInFile, blocksInFile));
    EXPECT_EQ(contents().size(), before.size());
    EXPECT_TRUE(card::ReadCardRecords(file).empty());
}

TEST(CardFileIo, DeviceErrorsBecomeCardFileErrors) {
    CardFileBuilder builder;
    for (int i = 0; i < 600; ++i)
        builder.trip(CardTrip::at(QDateTime(QDate(2004, 3, 2), QTime(7, 15)), i));
    // 600 records, one block each, follow the header.
    const QByteArray bytes = builder.bytes();
    // a read that fails partway (in the header, in the first and in a later chunk)
    for (const qint64 failAfter : {qint64(100), qint64(200), qint64(300 * 512)}) {
        // Each case gets a new device with a fresh budget. If readRecords throws, readLists is not
        // reached, and the failure is added only if neither throws.
        FailingDevice device(bytes, failAfter);
        try {
            card::io::readRecords(device, "E:/daten.txt");
            card::io::readLists(device, "E:/daten.txt");
            ADD_FAILURE() << failAfter;
        } catch (const card::CardFileError& e) {
            EXPECT_TRUE(e.message().contains("E:/daten.txt")) << e.what();
            EXPECT_TRUE(e.message().contains("Eingabe-/Ausgabefehler")) << e.what();
        }
    }
    FailingDevice full(bytes, 100 * 512);
    // A budget of 51200 bytes is spent long before 600 blocks (307200 bytes) are erased; 1000
    // bytes cannot hold the 3072 header bytes.
    EXPECT_THROW(card::io::eraseRecords(full, "E:/daten.txt", 600), card::CardFileError);
    FailingDevice tiny(bytes, 1000);
    EXPECT_THROW(card::io::writeHeader(tiny, "E:/daten.txt", bytes.first(3072)),
                 card::CardFileError);
}
