#include "card/CardFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

// Inputs that once made the card file fuzz target fail; each must read
// without error and without more records than whole blocks.
TEST(CardFileFuzzRegressions, ReadWithoutFault) {
    const QDir dir(QStringLiteral(TRAVIO_FUZZ_REGRESSIONS));
    const QFileInfoList inputs = dir.entryInfoList(QDir::Files);
    ASSERT_FALSE(inputs.isEmpty()) << TRAVIO_FUZZ_REGRESSIONS;
    for (const QFileInfo& input : inputs) {
        SCOPED_TRACE(input.fileName().toStdString());
        const QString file = input.absoluteFilePath();
        const card::CardLists lists = card::ReadCardLists(file);
        for (const QString& text : lists.places)
            EXPECT_LE(text.size(), 30);
        const std::vector<card::CardRecord> records = card::ReadCardRecords(file);
        const qint64 blocks = std::max<qint64>(0, input.size() - card::kDataStart) / 512;
        EXPECT_LE(qint64(records.size()), blocks);
        for (const card::CardRecord& record : records) {
            EXPECT_TRUE(record.startTime().has_value());
            EXPECT_EQ(record.place, record.place.trimmed());
        }
    }
}
