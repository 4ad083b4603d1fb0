#pragma once

#include "Report.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <array>
#include <functional>
#include <map>
#include <memory>

namespace report {

// Measures report texts in millimetres on a fixed high-resolution reference
// device without font hinting, so that line breaks do not depend on the
// device a page is painted on later.
class TextMeasure {
public:
    TextMeasure();

    qreal lineHeight(const FontSpec& font);
    // Distance from a line's top to its baseline.
    qreal ascent(const FontSpec& font);
    // Width of one line of text.
    qreal width(const QString& text, const FontSpec& font);
    // The text broken into lines no wider than width; explicit line breaks kept.
    QStringList wrap(const QString& text, const FontSpec& font, qreal width);
    // The number of lines wrap() gives, without making them.
    int lineCount(const QString& text, const FontSpec& font, qreal width);
    // One line of the text, cut with "…" when it is wider than width;
    // shownWidth receives the width of the line returned.
    QString elide(const QString& text, const FontSpec& font, qreal width, qreal* shownWidth);

private:
    const QFontMetricsF& metrics(const FontSpec& font);
    // Width of a text on the reference device, remembered for texts that repeat.
    qreal advance(QStringView text, const FontSpec& font);
    void breakLines(const QString& text, const FontSpec& font, qreal width,
                    const std::function<void(QStringView line)>& line);
    qreal toDevice(qreal mm) const;

    QImage m_reference;
    std::map<std::pair<qreal, bool>, std::unique_ptr<QFontMetricsF>> m_metrics;
    // Widths of texts that repeat (names, places, labels) per font.
    std::map<std::pair<qreal, bool>, QHash<QString, qreal>> m_widths;
    // Widths of the characters up to U+00FF per font; negative until measured.
    struct CharacterWidths : std::array<qreal, 256> {
        CharacterWidths() { fill(-1); }
    };
    std::map<std::pair<qreal, bool>, CharacterWidths> m_characterWidths;
};

} // namespace report
