/*
 * Tests card::ReadCardLists and card::WriteCardLists, which keep places, reasons and categories in
 * the header as 32-byte slots. A slot's text runs up to its first space followed by 0xFF, and a
 * slot without such a pair reads as empty. The text is in a single-byte code in which 0xFC is ü
 * and 0x80 is €. Writing replaces the header only and checks every text before writing anything.
 * It refuses any text the slot cannot hold and throws instead of creating a missing file.
 */
#include "card/CardFile.h"
#include "tests/support/CardFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::CardFileBuilder;

namespace {

// 0xFF is the fill after a slot's text and the byte of an erased block.
QByteArray fill(int n) {
    return QByteArray(n, char(0xFF));
}

class CardFileListsTest : public ::testing::Test {
protected:
    // Truncate, so each case starts from exactly the given bytes.
    QString write(const QByteArray& bytes) {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return file;
    }
    QByteArray contents() {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }
    static card::CardLists someLists() {
        card::CardLists lists;
        // Entries at both ends of the lists, a 30-character reason (text, space and 0xFF make 32),
        // and non-ASCII text the card's code can hold.
        lists.places[0] = "Bahnhof";
        lists.places[29] = QString::fromUtf8("Büro €");
        lists.reasons[0] = "Kunde";
        lists.reasons[4] = QString(30, QChar('x'));
        lists.categories[0] = "Standard";
        lists.categories[1] = QString::fromUtf8("„Ausflug“ – Šumava");
        return lists;
    }
    // A card with records and data bytes that no list write may touch.
    static QByteArray cardWithData() {
        QByteArray bytes = CardFileBuilder()
                               .trip({QDateTime(QDate(2004, 3, 2), QTime(7, 15)), 1, std::nullopt,
                                      0, 7, 0, 'D', "Bahnhof", "", ""})
                               .padTo(card::kDataStart + 20 * card::kBlockSize)
                               .bytes();
        // Every data byte past the record's block gets the pattern i*7, so any byte a list write
        // touched would show.
        for (qsizetype i = card::kDataStart + 512; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        return bytes + QByteArray("rest", 4); // no whole block
    }

    QTemporaryDir dir;
    QString file = dir.filePath("daten.txt");
};

} // namespace

TEST_F(CardFileListsTest, ReadsSlotsUpToSpaceAndFill) {
    QByteArray bytes = CardFileBuilder().noEndBlock().bytes();
    // Slot k starts at byte 32*k; places 1 is slot 1, and slot 0 is no list entry.
    auto slot = [&](int k, const QByteArray& content) { bytes.replace(32 * k, 32, content); };
    // The usual form: the text, one space, then fill; the space is not part of the text.
    slot(1, QByteArray("Bahnhof ") + fill(24));
    slot(2, QByteArray("B\xFCro \x80 ") + fill(25));                // "Büro €"
    slot(3, QByteArray(31, 'y') + ' ');                             // 31 characters: no fill
    slot(4, QByteArray("ab  cd ") + fill(1) + QByteArray(24, 'z')); // first pair counts
    slot(5, QByteArray(32, 'n'));                                   // no pair at all
    slot(33, QByteArray("Kunde ") + fill(26));                      // reasons 1
    slot(94, QByteArray("Letzte ") + fill(25));                     // categories 30
    slot(95, QByteArray("Filler ") + fill(25));                     // filler, not a list
    const card::CardLists lists = card::ReadCardLists(write(bytes));
    EXPECT_EQ(lists.places[0], "Bahnhof");
    EXPECT_EQ(lists.places[1], QString::fromUtf8("Büro €"));
    EXPECT_EQ(lists.places[2], "");
    EXPECT_EQ(lists.places[3], "ab  cd");
    EXPECT_EQ(lists.places[4], "");
    EXPECT_EQ(lists.reasons[0], "Kunde");
    EXPECT_EQ(lists.categories[29], "Letzte");
    // A slot left untouched reads as empty.
    EXPECT_EQ(lists.categories[28], "");
}

TEST_F(CardFileListsTest, ShortFileYieldsEmptyEntriesForMissingSlots) {
    const QByteArray full =
        CardFileBuilder().lists({"Bahnhof", "Rathaus"}, {"Kunde"}, {"Standard"}).bytes();
    // Slot 2 starts at byte 64, so 70 bytes keep "Rathau". "Kunde " in slot 33 fills bytes 1056 to
    // 1061 and its 0xFF is byte 1062. 3040 is the start of slot 95.
    struct Case {
        int size;
        QString place1, place2, reason1;
    } cases[] = {
        {0, "", "", ""},
        {70, "Bahnhof", "", ""},          // second place cut after 6 bytes
        {1062, "Bahnhof", "Rathaus", ""}, // "Kunde " without its 0xFF
        {1063, "Bahnhof", "Rathaus", "Kunde"},
        {3040, "Bahnhof", "Rathaus", "Kunde"},
    };
    for (const Case& c : cases) {
        const card::CardLists lists = card::ReadCardLists(write(full.first(c.size)));
        EXPECT_EQ(lists.places[0], c.place1) << c.size;
        EXPECT_EQ(lists.places[1], c.place2) << c.size;
        EXPECT_EQ(lists.reasons[0], c.reason1) << c.size;
        // Of these sizes, only the largest reaches the first category.
        EXPECT_EQ(lists.categories[0], c.size >= 3040 ? "Standard" : "") << c.size;
    }
}

TEST_F(CardFileListsTest, WritesTheHeaderAndLeavesTheDataAreaAlone) {
    const QByteArray before = cardWithData();
    write(before);
    const card::CardLists lists = someLists();
    card::WriteCardLists(file, lists);

    const QByteArray after = contents();
    ASSERT_EQ(after.size(), before.size());
    // The data area and the four tail bytes must not change.
    EXPECT_TRUE(after.sliced(card::kDataStart) == before.sliced(card::kDataStart));
    const QByteArray expected = CardFileBuilder()
                                    .lists({lists.places.begin(), lists.places.end()},
                                           {lists.reasons.begin(), lists.reasons.end()},
                                           {lists.categories.begin(), lists.categories.end()})
                                    .noEndBlock()
                                    .bytes();
    // Compared as hex, so a failure shows which bytes differ.
    EXPECT_EQ(after.first(card::kDataStart).toHex(' '), expected.toHex(' '));

    const card::CardLists back = card::ReadCardLists(file);
    EXPECT_EQ(back.places, lists.places);
    EXPECT_EQ(back.reasons, lists.reasons);
    EXPECT_EQ(back.categories, lists.categories);
    // The record in the first data block still reads after the header was rewritten.
    EXPECT_EQ(card::ReadCardRecords(file).size(), 1u);
}

TEST_F(CardFileListsTest, RefusesTextsTheCardCannotHoldAndWritesNothing) {
    // Each text breaks one rule: 31 characters is too long, Ł, ź and the emoji are outside the
    // card's code, ÿ would encode as 0xFF, and NUL cannot be stored.
    struct Case {
        int list, entry;
        QString text;
        QString listName;
    } cases[] = {
        {1, 4, QString(31, QChar('x')), QString::fromUtf8("Gründe")},
        {2, 1, QString::fromUtf8("Łódź"), "Kategorien"},
        {0, 29, QString::fromUtf8("Fahrt 🚗"), "Orte"},
        {0, 0, QString::fromUtf8("Café ÿ"), "Orte"}, // 0xFF would end the slot
        {2, 7, QString("a") + QChar(0) + "b", "Kategorien"},
    };
    const QByteArray before = cardWithData();
    for (const Case& c : cases) {
        write(before);
        card::CardLists lists = someLists();
        // Index 0, 1 and 2 pick places, reasons and categories, matching listName.
        std::array<QString, card::kListSize>* target[] = {&lists.places, &lists.reasons,
                                                          &lists.categories};
        (*target[c.list])[c.entry] = c.text;
        try {
            card::WriteCardLists(file, lists);
            ADD_FAILURE() << "accepted " << c.text.toStdString();
        } catch (const card::CardFileError& e) {
            // The message counts entries from 1: the entry at index 4 of reasons is "Eintrag 5 der
            // Liste Gründe".
            EXPECT_TRUE(e.message().contains(
                QString("Eintrag %1 der Liste %2").arg(c.entry + 1).arg(c.listName)))
                << e.what();
        }
        // Even with every other entry valid, a refusal leaves the file byte for byte as it was.
        EXPECT_TRUE(contents() == before) << c.text.toStdString();
    }
}

TEST_F(CardFileListsTest, WriteNeverCreatesAFile) {
    // No file was written in this test, so the write must throw rather than create one.
    EXPECT_THROW(card::WriteCardLists(file, someLists()), card::CardFileError);
    EXPECT_FALSE(QFile::exists(file));
}
