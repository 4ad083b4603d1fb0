#include "ReportTestUtil.h"

#include "report/Report.h"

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
