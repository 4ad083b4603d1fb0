#include "report/TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr qreal kReferenceDpi = 1200;

// Widths as the font shapes the whole text, on a device of the measure's
// resolution, in millimetres.
struct Shaped {
    QImage device{1, 1, QImage::Format_Mono};
    Shaped() {
        const int dotsPerMeter = qRound(kReferenceDpi / 25.4 * 1000);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
    }
    qreal width(const QString& text, const report::FontSpec& font) {
        return QFontMetricsF(report::reportFont(font), &device).horizontalAdvance(text) /
               kReferenceDpi * 25.4;
    }
};

} // namespace

// Widths are summed from the characters' widths instead of shaping every
// word: that holds only while no two of those characters change each
// other's width (kerning, ligatures). Checked for every pair.
TEST(TextMeasure, WidthsSummedFromCharactersEqualTheShapedWidths) {
    Shaped shaped;
    for (const report::FontSpec font : {report::FontSpec{8, false}, report::FontSpec{10, true}}) {
        report::TextMeasure measure;
        QString alone;
        for (ushort u = 0x20; u < 0x100; ++u)
            if (u != 'f' && u != 0x7F && u != 0xAD && (u < 0x80 || u > 0x9F))
                alone += QChar(u);
        for (const QChar a : alone)
            for (const QChar b : alone) {
                const QString pair = QString(a) + b;
                ASSERT_NEAR(measure.width(pair, font), shaped.width(pair, font), 1e-4)
                    << pair.toStdString() << " at " << font.pointSize;
            }
        // Texts with characters that join are shaped whole.
        for (const QString& text : {QStringLiteral("Auffahrt offiziell"), QStringLiteral("12 €"),
                                    QStringLiteral("„Straße“ …")})
            EXPECT_NEAR(measure.width(text, font), shaped.width(text, font), 1e-4);
    }
}

// Counting lines gives what wrapping gives, with explicit breaks, blank
// lines at the end and words wider than the column.
TEST(TextMeasure, LineCountAgreesWithWrap) {
    report::TextMeasure measure;
    const report::FontSpec font{9, false};
    for (const QString& text :
         {QStringLiteral("Parkgebühr 3 € bezahlt, Beleg 12345; Übergabe der Unterlagen."),
          QStringLiteral("erste Zeile\r\nzweite Zeile\rdritte\n\n"),
          QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän fährt"), QStringLiteral(" "),
          QString()}) {
        const QStringList lines = measure.wrap(text, font, 20);
        EXPECT_EQ(measure.lineCount(text, font, 20), lines.size()) << text.toStdString();
    }
    EXPECT_EQ(measure.wrap(QStringLiteral("erste Zeile\r\nzweite"), font, 100),
              (QStringList{"erste Zeile", "zweite"}));
}
