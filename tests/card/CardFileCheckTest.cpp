/*
 * Tests card::CheckCardFile and card::CardIdOfDrive. CheckCardFile accepts a file that starts with
 * the signature and, for any other file, shows exactly one warning and returns false.
 * CardIdOfDrive turns a drive's volume serial into a card id. FixedSerial gives it a set serial,
 * and a real platform::Drives reads a mount table and link folder prepared inside the working
 * directory. The template test checks the shipped empty card: its size and an all-0xFF data area
 * that reads as no records.
 */
#include "app/global.h"
#include "card/CardFile.h"
#include "platform/Drives.h"
#include "tests/support/CardFileBuilder.h"
#include "tests/support/WorkDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::CardFileBuilder;

namespace {

class CardFileCheckTest : public testsupport::WorkDirTest {
protected:
    // Returns the full path; the file is closed when out goes out of scope, before the check reads
    // it.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile out(path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path(name);
    }
};

// A Drives whose volumeSerial ignores the path and returns the serial it was built with, or none.
class FixedSerial : public platform::Drives {
public:
    explicit FixedSerial(std::optional<quint32> serial) : m_serial(serial) {}
    std::optional<quint32> volumeSerial(const QString&) const override { return m_serial; }

private:
    std::optional<quint32> m_serial;
};

} // namespace

TEST_F(CardFileCheckTest, AcceptsTheSignature) {
    const QString file = writeFile("Karte's daten.txt", CardFileBuilder().bytes());
    // The builder's default card passes without a single dialog.
    EXPECT_TRUE(card::CheckCardFile(file, dialogs));
    EXPECT_TRUE(dialogs.calls().empty());

    // a file that holds just the signature is accepted as well
    const QString bare = writeFile("bare.txt", "FahrtenBuch");
    EXPECT_TRUE(card::CheckCardFile(bare, dialogs));
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(CardFileCheckTest, RejectsWithTheTwoMessages) {
    QDir().mkdir(path("ordner"));
    struct Case {
        QString file;
        QString message;
    } cases[] = {
        {writeFile("klein.txt", CardFileBuilder().signature("Fahrtenbuch").bytes()),
         "keine Travio Datendatei"},
        {writeFile("kurz.txt", "Fahrten"), "keine Travio Datendatei"},
        {writeFile("leer.txt", ""), "keine Travio Datendatei"},
        {path("fehlt.txt"), "Fehler bei Dateizugriff"},
        {path("ordner"), "Fehler bei Dateizugriff"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so calls()[0] is that case's only message.
        dialogs.clear();
        dialogs.expectMessage(c.message);
        EXPECT_FALSE(card::CheckCardFile(c.file, dialogs)) << c.file.toStdString();
        ASSERT_EQ(dialogs.calls().size(), 1u) << c.file.toStdString();
        EXPECT_EQ(dialogs.calls()[0].text, c.message);
        EXPECT_EQ(dialogs.calls()[0].icon, platform::Icon::Warning);
        EXPECT_TRUE(dialogs.failures().isEmpty()) << c.file.toStdString();
    }
}

TEST_F(CardFileCheckTest, CardIdIsTheUnsignedDecimalSerial) {
    // 0x1A2B3C4D is 439041101 in decimal, and 0xFFFFFFFF gives 4294967295 rather than -1, so the
    // serial is read as unsigned.
    EXPECT_EQ(card::CardIdOfDrive("/media/karte/daten.txt", FixedSerial(0x1A2B3C4D)), "439041101");
    EXPECT_EQ(card::CardIdOfDrive("/media/karte/daten.txt", FixedSerial(0xFFFFFFFF)), "4294967295");
    EXPECT_EQ(card::CardIdOfDrive("/media/karte/daten.txt", FixedSerial(std::nullopt)),
              std::nullopt);

    // from a prepared mount table and link folder
    QDir().mkpath(path("media/karte"));
    QDir().mkpath(path("by-uuid"));
    writeFile("sdb1", QByteArray(512, '\0'));
    // The expected id is again 0x1A2B3C4D, the link name read as hex, found through the link that
    // points at the mount's source file.
    ASSERT_TRUE(QFile::link(path("sdb1"), path("by-uuid/1A2B-3C4D")));
    // A mountinfo line: mount id, parent id, major:minor, root, mount point, options, "-", file
    // system type, source and super options.
    writeFile("mountinfo", QString("22 1 8:17 / %1 rw - vfat %2 rw\n")
                               .arg(path("media/karte"), path("sdb1"))
                               .toUtf8());
    const platform::Drives drives({path("mountinfo"), path("by-uuid")});
    EXPECT_EQ(card::CardIdOfDrive(path("media/karte/daten.txt"), drives), "439041101");
}

TEST(CardTemplate, IsAnEmptyCardFileThatFitsTheSmallestCard) {
    const QString file = QStringLiteral(TRAVIO_CARD_TEMPLATE);
    ASSERT_TRUE(QFile::exists(file)) << TRAVIO_CARD_TEMPLATE;
    const qint64 size = QFileInfo(file).size();
    // After the header the template holds whole blocks only.
    EXPECT_EQ((size - card::kDataStart) % card::kBlockSize, 0);
    // the reset accepts cards whose clusters hold more than 15 000 000 bytes;
    // the root folder and one cluster of rounding (at most 64 KiB) must fit too
    EXPECT_LE(size, 15000000 - 2 * 65536);
    EXPECT_GT(size, 10000000);

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QByteArray empty = CardFileBuilder().noEndBlock().bytes();
    // The header equals an empty builder card without its end block, and the data area is all
    // 0xFF.
    EXPECT_TRUE(bytes.first(card::kDataStart) == empty);
    EXPECT_TRUE(bytes.sliced(card::kDataStart) == QByteArray(size - card::kDataStart, char(0xFF)));
    EXPECT_TRUE(card::ReadCardRecords(file).empty());
}
