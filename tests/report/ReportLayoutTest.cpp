#include "ReportTestUtil.h"

#include "report/Report.h"
#include "report/SpooledRows.h"
#include "report/TextMeasure.h"

#include <gtest/gtest.h>

using report::Band;
using report::Definition;
using report::Document;
using report::Item;
using namespace reporttest;

namespace {

const QDateTime kPrinted(QDate(2026, 3, 14), QTime(9, 26));

// A small portrait report: 20 mm header, 10 mm title, 8 mm column header,
// 10 mm detail rows, 15 mm summary, 10 mm footer.
Definition smallReport() {
    Definition d;
    d.documentTitle = QStringLiteral("Test");
    d.marginMm = 12.7;
    d.pageHeader.height = 20;
    d.pageHeader.items = {Item::label({0, 0, 100, 6}, QStringLiteral("Kopf")),
                          Item::pageNumber({100, 0, 80, 5}), Item::printDateTime({100, 5, 80, 5})};
    d.title.height = 10;
    d.title.items = {Item::label({0, 0, 100, 5}, QStringLiteral("Titel"))};
    d.columnHeader.height = 8;
    d.columnHeader.items = {Item::label({0, 0, 50, 5}, QStringLiteral("Spalte")),
                            Item::line(7, 0, 184, 0.5)};
    d.detail.height = 10;
    Item remark = Item::field({60, 0.5, 40, 8.4}, 1);
    remark.wrap = true;
    Item line = Item::line(9.5, 0, 184);
    line.atBottom = true;
    d.detail.items = {Item::field({0, 0.5, 50, 4.2}, 0), remark, line};
    d.summary.height = 15;
    d.summary.items = {Item::label({0, 1, 50, 5}, QStringLiteral("Summe"))};
    d.pageFooter.height = 10;
    d.pageFooter.items = {Item::label({0, 2, 100, 5}, QStringLiteral("Fuß"))};
    return d;
}

std::vector<QStringList> numberedRows(int count, const QString& remark = QString()) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("Zeile %1").arg(i), remark});
    return rows;
}

// Body height of A4 portrait with 12.7 mm margins.
constexpr qreal kBody = 297 - 2 * 12.7;

} // namespace

TEST(ReportLayout, PagesNumberedWithTheirCountAndBandsWhereTheyBelong) {
    // First page: 271.6 - 20 - 10 - 8 - 10 = 223.6 mm for rows (22 rows);
    // next pages 233.6 mm (23 rows). 22 + 23 + 5 rows and the summary: 3 pages.
    const Document doc = report::prepare(smallReport(), numberedRows(50), kPrinted);
    ASSERT_EQ(doc.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(doc.contains(page, QStringLiteral("Seite %1 von 3").arg(page + 1)));
        EXPECT_TRUE(doc.contains(page, QStringLiteral("14.03.2026 09:26")));
        EXPECT_TRUE(doc.contains(page, QStringLiteral("Kopf")));
        EXPECT_TRUE(doc.contains(page, QStringLiteral("Spalte")));
        EXPECT_EQ(find(doc, page, QStringLiteral("Fuß"))->rect.top(), kBody - 10 + 2);
        EXPECT_EQ(doc.contains(page, QStringLiteral("Titel")), page == 0);
        EXPECT_EQ(doc.contains(page, QStringLiteral("Summe")), page == 2);
        // Nothing of the body reaches into the footer.
        for (const report::PlacedText& text : doc.pages[size_t(page)].texts) {
            if (text.text != QStringLiteral("Fuß")) {
                EXPECT_LE(text.rect.bottom(), kBody - 10 + 0.001) << text.text.toStdString();
            }
        }
    }
    EXPECT_TRUE(doc.contains(0, QStringLiteral("Zeile 22")));
    EXPECT_TRUE(doc.contains(1, QStringLiteral("Zeile 23")));
    EXPECT_TRUE(doc.contains(2, QStringLiteral("Zeile 50")));
    EXPECT_EQ(find(doc, 1, QStringLiteral("Zeile 23"))->rect.top(), 20 + 8 + 0.5);
}

TEST(ReportLayout, ReportWithoutRowsPrintsEveryBandOnOnePage) {
    const Document doc = report::prepare(smallReport(), {}, kPrinted);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0), (QStringList{"Kopf", "Seite 1 von 1", "14.03.2026 09:26", "Titel",
                                         "Spalte", "Summe", "Fuß"}));
    EXPECT_EQ(find(doc, 0, QStringLiteral("Summe"))->rect.top(), 20 + 10 + 8 + 1);
}

TEST(ReportLayout, LongWrappedFieldGrowsItsBandAndContinuesOnTheNextPage) {
    QString remark;
    for (int i = 0; remark.size() < 2000; ++i)
        remark += QStringLiteral("Wort%1 ").arg(i);
    remark = remark.left(2000);
    const std::vector<QStringList> rows = {{QStringLiteral("A"), QStringLiteral("kurz")},
                                           {QStringLiteral("B"), remark},
                                           {QStringLiteral("C"), QStringLiteral("danach")}};
    const Document doc = report::prepare(smallReport(), rows, kPrinted);
    ASSERT_GE(doc.pageCount(), 2); // 2000 characters in a 40 mm column exceed a page

    QStringList remarkLines;
    bool afterB = false;
    qreal lastRemarkBottom = 0;
    for (int page = 0; page < doc.pageCount(); ++page) {
        for (const report::PlacedText& text : doc.pages[size_t(page)].texts) {
            if (text.text == QStringLiteral("B"))
                afterB = true;
            else if (text.text == QStringLiteral("C")) {
                afterB = false;
                // The next entry starts below the last line of the remark.
                EXPECT_GE(text.rect.top(), lastRemarkBottom);
            } else if (afterB && text.rect.left() == 60) {
                EXPECT_LE(text.rect.bottom(), kBody - 10 + 0.001);
                remarkLines << text.text;
                lastRemarkBottom = text.rect.bottom();
            }
        }
    }
    ASSERT_GT(remarkLines.size(), 40);
    // Every word arrives, in order, none cut.
    EXPECT_EQ(remarkLines.join(QLatin1Char(' ')).simplified(), remark.simplified());
}

TEST(ReportLayout, TextWiderThanItsFieldIsCutWithAnEllipsis) {
    Definition d = smallReport();
    const QString longName =
        QStringLiteral("Sehr langer Ortsname, der nicht passt, Müller & Söhne");
    const Document doc = report::prepare(d, {{longName, QString()}}, kPrinted);
    const QStringList texts = doc.texts(0);
    const auto cut = std::find_if(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("Sehr langer"));
    });
    ASSERT_NE(cut, texts.end());
    EXPECT_TRUE(cut->endsWith(QStringLiteral("…"))) << cut->toStdString();
    EXPECT_LT(cut->size(), longName.size());
}

namespace {

// Counts the rows the engine reads from its source, to show the source (a
// sorted query over the whole logbook) is read once, while counting.
class CountingRows : public report::VectorRows {
public:
    using VectorRows::VectorRows;
    bool next(QStringList& row) override {
        ++reads;
        return VectorRows::next(row);
    }
    int reads = 0;
};

void expectSamePage(const report::Page& alone, const report::Page& full) {
    ASSERT_EQ(alone.texts.size(), full.texts.size());
    for (size_t i = 0; i < full.texts.size(); ++i) {
        SCOPED_TRACE(full.texts[i].text.toStdString());
        EXPECT_EQ(alone.texts[i].text, full.texts[i].text);
        EXPECT_EQ(alone.texts[i].rect, full.texts[i].rect);
        EXPECT_EQ(alone.texts[i].font, full.texts[i].font);
        EXPECT_EQ(alone.texts[i].align, full.texts[i].align);
    }
    ASSERT_EQ(alone.lines.size(), full.lines.size());
    for (size_t i = 0; i < full.lines.size(); ++i) {
        EXPECT_EQ(alone.lines[i].line, full.lines[i].line);
        EXPECT_EQ(alone.lines[i].width, full.lines[i].width);
    }
}

} // namespace

// Pages that begin inside an entry split over pages, at the summary and
// at an ordinary entry: each laid out alone is the page of the full layout.
TEST(ReportLayout, PageLaidOutAloneEqualsThatPageOfTheFullLayout) {
    QString remark;
    for (int i = 0; remark.size() < 3000; ++i)
        remark += QStringLiteral("Beleg%1 ").arg(i);
    std::vector<QStringList> rows = numberedRows(60);
    rows[30][1] = remark;
    for (int i = 0; i < 40; ++i)
        rows.push_back({QStringLiteral("Nachtrag %1").arg(i), QStringLiteral("kurz")});
    Definition d = smallReport();
    d.summary.height = 200; // a summary taller than what is left on its page
    d.summary.items.push_back(Item::label({0, 150, 50, 5}, QStringLiteral("Summe unten")));

    const Document full = report::prepare(d, rows, kPrinted);
    auto counting = std::make_unique<CountingRows>(rows);
    CountingRows& reads = *counting;
    const report::PagedReport paged(d, std::move(counting), kPrinted);
    reads.reads = 0;
    ASSERT_EQ(paged.pageCount(), full.pageCount());
    ASSERT_GE(full.pageCount(), 5);
    const auto& starts = paged.pageStarts();
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(),
                            [&](const report::PageStart& s) { return s.consumed > 0; }));
    EXPECT_EQ(starts.back().row, qint64(rows.size())); // the last page begins in the summary

    for (int page = full.pageCount() - 1; page >= 0; --page) {
        SCOPED_TRACE(page);
        expectSamePage(paged.page(page), full.pages[size_t(page)]);
    }
    // Every page comes from the rows spooled while counting.
    EXPECT_EQ(reads.reads, 0);
    report::collect(paged);
    EXPECT_EQ(reads.reads, 0);
    EXPECT_TRUE(paged.page(full.pageCount()).texts.empty());
}

// Rows and summary that fill a page exactly stay on it; one row more opens
// the next page, and every page names the exact count.
TEST(ReportLayout, PageCountIsExactAtThePageBoundary) {
    // 271.6 mm body: 21.6 mm header, 10 mm footer, 240 mm for 10 mm bands.
    Definition d;
    d.marginMm = 12.7;
    d.pageHeader.height = 21.6;
    d.pageHeader.items = {Item::pageNumber({100, 0, 80, 5})};
    d.detail.height = 10;
    d.detail.items = {Item::field({0, 0.5, 50, 4.2}, 0)};
    d.summary.height = 10;
    d.summary.items = {Item::label({0, 1, 50, 5}, QStringLiteral("Summe"))};
    d.pageFooter.height = 10;
    const struct {
        int rows;
        int pages;
    } cases[] = {{0, 1}, {23, 1}, {24, 2}, {47, 2}, {48, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::vector<QStringList> rows = numberedRows(c.rows);
        const report::PagedReport paged(d, std::make_unique<report::VectorRows>(rows), kPrinted);
        const Document doc = report::collect(paged);
        ASSERT_EQ(paged.pageCount(), c.pages);
        ASSERT_EQ(doc.pageCount(), c.pages);
        for (int page = 0; page < c.pages; ++page)
            EXPECT_TRUE(
                doc.contains(page, QStringLiteral("Seite %1 von %2").arg(page + 1).arg(c.pages)));
        EXPECT_TRUE(doc.contains(c.pages - 1, QStringLiteral("Summe")));
    }
}

// Wrapped lines never run wider than their column; a word longer than the
// column is broken, explicit line breaks stay, and nothing is lost.
TEST(ReportLayout, WrappedLinesFitTheirColumnAndKeepEveryCharacter) {
    report::TextMeasure measure;
    const report::FontSpec font;
    const struct {
        const char* name;
        QString text;
        qreal width;
        int minLines;
    } cases[] = {
        {"words",
         QStringLiteral("Parkgebühr 4 € bezahlt, Beleg 12345; Übergabe der Unterlagen. ")
             .repeated(4),
         40, 8},
        {"long word", QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän").repeated(3), 20,
         6},
        {"line breaks", QStringLiteral("erste Zeile\r\nzweite Zeile\ndritte"), 100, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = measure.wrap(c.text, font, c.width);
        EXPECT_GE(lines.size(), c.minLines);
        for (const QString& line : lines) {
            qreal shown = 0;
            measure.elide(line, font, 1000, &shown);
            EXPECT_LE(shown, c.width + 0.001) << line.toStdString();
        }
        QString joined = lines.join(QString());
        QString expected = c.text;
        joined.remove(QLatin1Char(' '));
        expected.remove(QLatin1Char(' ')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        EXPECT_EQ(joined, expected);
    }
}

// Rows read back from the spool equal the source's, from any row on; texts
// keep their umlauts, empty cells and differing lengths.
TEST(ReportLayout, SpooledRowsReadBackFromAnyRow) {
    std::vector<QStringList> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({QString::number(i),
                        i % 3 ? QStringLiteral("Übergabe „%1“").arg(i) : QString(),
                        QString(i % 7, QLatin1Char('x'))});
    report::VectorRows source(rows);
    report::SpooledRows spool(source);
    spool.seek(0);
    QStringList row;
    qint64 recorded = 0;
    while (spool.next(row))
        EXPECT_EQ(row, rows[size_t(recorded++)]);
    EXPECT_EQ(recorded, 200);
    ASSERT_TRUE(spool.finish());

    for (const qint64 start : {0, 1, 63, 64, 65, 130, 199}) {
        SCOPED_TRACE(start);
        spool.seek(start);
        for (qint64 i = start; i < 200; ++i) {
            ASSERT_TRUE(spool.next(row));
            EXPECT_EQ(row, rows[size_t(i)]);
        }
        EXPECT_FALSE(spool.next(row));
    }
    spool.seek(200);
    EXPECT_FALSE(spool.next(row));
}
