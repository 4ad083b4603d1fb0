#include "entry/ComboTypeAhead.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using entry::completeTypeAhead;
using entry::trimOnExit;

namespace {

struct TypeAheadCase {
    const char* text;
    int caret;
    const char* expectedText;
    int expectedCaret;
    int expectedMatch;
};

const QStringList kPlaces{"Berlin", "Bern", "bergen", "Köln", "Köln-Deutz", "München"};

// Shown in the test output and in the failure messages instead of the bytes.
void PrintTo(const TypeAheadCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" caret " << c.caret;
}

std::string caseName(const ::testing::TestParamInfo<TypeAheadCase>& info) {
    std::string text;
    for (const char* p = info.param.text; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            text += *p;
    return "Case" + std::to_string(info.index) + "_" + (text.empty() ? "empty" : text) + "_caret" +
           std::to_string(info.param.caret);
}

class TypeAheadTable : public ::testing::TestWithParam<TypeAheadCase> {};

} // namespace

TEST_P(TypeAheadTable, CompletesFromTheFirstItemOrCutsBackToThePrefix) {
    const TypeAheadCase c = GetParam();
    const entry::TypeAheadResult r = completeTypeAhead(QString::fromUtf8(c.text), c.caret, kPlaces);
    EXPECT_EQ(r.text, QString::fromUtf8(c.expectedText));
    EXPECT_EQ(r.caret, c.expectedCaret);
    EXPECT_EQ(r.matchIndex, c.expectedMatch);
    EXPECT_EQ(r.openList, c.expectedMatch >= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypeAheadTable,
    ::testing::Values(
        // the first item in list order wins, the caret stays after the typed part
        TypeAheadCase{"Ber", 3, "Berlin", 3, 0}, TypeAheadCase{"Bern", 4, "Bern", 4, 1},
        // case-sensitive: "ber" only matches the lower-case item
        TypeAheadCase{"ber", 3, "bergen", 3, 2}, TypeAheadCase{"BER", 3, "BER", 3, -1},
        // no match: the text is the prefix, whatever stood after the caret is dropped
        TypeAheadCase{"Bx", 2, "Bx", 2, -1}, TypeAheadCase{"Bxerlin", 2, "Bx", 2, -1},
        // the prefix ends at the caret, not at the end of the text
        TypeAheadCase{"Kxyz", 1, "Köln", 1, 3}, TypeAheadCase{"Köln-", 5, "Köln-Deutz", 5, 4},
        // an empty prefix matches nothing
        TypeAheadCase{"", 0, "", 0, -1}, TypeAheadCase{"Berlin", 0, "", 0, -1},
        // a caret outside the text counts as its end
        TypeAheadCase{"Mü", 9, "München", 2, 5}),
    caseName);

TEST(TypeAheadTest, EmptyListNeverCompletes) {
    const entry::TypeAheadResult r = completeTypeAhead("Ber", 3, {});
    EXPECT_EQ(r.text, "Ber");
    EXPECT_EQ(r.matchIndex, -1);
    EXPECT_FALSE(r.openList);
}

TEST(TrimOnExitTest, DropsTrailingCharactersThatCannotEndAName) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Kundenbesuch, ", "Kundenbesuch"},     // comma and blank
        {"Müllerstraße 12", "Müllerstraße 12"}, // umlauts inside, digit at the end
        {"Köln", "Köln"},
        {"Café", "Caf"},   // ends in a letter outside A to Z
        {"Café!ä", "Caf"}, // repeatedly, down to an ASCII letter
        {"Straß", "Stra"},
        {"A-", "A"},
        {"  ", "keine Angabe"}, // nothing left: the default
        {"", "keine Angabe"},
        {"ÄÖÜ", "keine Angabe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimOnExit(QString::fromUtf8(c.text), "keine Angabe"),
                  QString::fromUtf8(c.expected))
            << c.text;
    EXPECT_EQ(trimOnExit("", "Standard"), "Standard");
}
