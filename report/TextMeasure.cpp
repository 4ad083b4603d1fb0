#include "TextMeasure.h"

#include <algorithm>

namespace report {

namespace {
constexpr qreal kReferenceDpi = 1200;
constexpr qreal kMmPerInch = 25.4;
constexpr qsizetype kMaxCachedWidths = 4096;
} // namespace

QFont reportFont(const FontSpec& spec) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

TextMeasure::TextMeasure() : m_reference(1, 1, QImage::Format_Mono) {
    const int dotsPerMeter = qRound(kReferenceDpi / kMmPerInch * 1000);
    m_reference.setDotsPerMeterX(dotsPerMeter);
    m_reference.setDotsPerMeterY(dotsPerMeter);
}

qreal TextMeasure::toDevice(qreal mm) const {
    return mm / kMmPerInch * kReferenceDpi;
}

const QFontMetricsF& TextMeasure::metrics(const FontSpec& font) {
    auto& slot = m_metrics[{font.pointSize, font.bold}];
    if (!slot)
        slot = std::make_unique<QFontMetricsF>(reportFont(font), &m_reference);
    return *slot;
}

qreal TextMeasure::lineHeight(const FontSpec& font) {
    return metrics(font).lineSpacing() / kReferenceDpi * kMmPerInch;
}

qreal TextMeasure::ascent(const FontSpec& font) {
    return metrics(font).ascent() / kReferenceDpi * kMmPerInch;
}

qreal TextMeasure::width(const QString& text, const FontSpec& font) {
    return advance(text, font) / kReferenceDpi * kMmPerInch;
}

namespace {

// Characters whose width does not depend on their neighbours: the report
// font prints without kerning, and its only ligatures begin with an "f".
// A text of them is as wide as its characters together.
bool standsAlone(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() < 0x100 && c != QLatin1Char('f') &&
           c.unicode() != 0x7F && c.unicode() != 0xAD && (c.unicode() < 0x80 || c.unicode() > 0x9F);
}

} // namespace

qreal TextMeasure::advance(QStringView text, const FontSpec& font) {
    // Dates, odometer readings and the words of remarks differ on every
    // row: summed from their characters they need no shaping of their own.
    if (std::all_of(text.begin(), text.end(), standsAlone)) {
        CharacterWidths& widths = m_characterWidths[{font.pointSize, font.bold}];
        qreal sum = 0;
        for (const QChar c : text) {
            qreal& width = widths[c.unicode()];
            if (width < 0)
                width = metrics(font).horizontalAdvance(c);
            sum += width;
        }
        return sum;
    }
    QHash<QString, qreal>& widths = m_widths[{font.pointSize, font.bold}];
    // Remarks differ on every row: a bounded cache keeps a long report's
    // memory flat and still spares the repeated names.
    if (widths.size() >= kMaxCachedWidths)
        widths.clear();
    const QString key = text.toString();
    auto known = widths.constFind(key);
    if (known == widths.constEnd())
        known = widths.insert(key, metrics(font).horizontalAdvance(key));
    return *known;
}

// Lines are filled word by word from the widths of the words (the report
// fonts print without kerning, so a line is as wide as its words and blanks);
// a word wider than a line is broken where the line ends. Each line is a
// piece of the text (blanks at its end left off) handed to line.
void TextMeasure::breakLines(const QString& text, const FontSpec& font, qreal width,
                             const std::function<void(QStringView line)>& line) {
    QString source = text;
    if (source.contains(QLatin1Char('\r'))) {
        source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        source.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    const qreal lineWidth = toDevice(width);
    const QFontMetricsF& fm = metrics(font);

    for (const QStringView paragraph : QStringView(source).split(QLatin1Char('\n'))) {
        qsizetype lineStart = 0;
        qsizetype lineEnd = 0; // the line is paragraph[lineStart, lineEnd)
        qreal used = 0;
        const auto finish = [&] {
            qsizetype end = lineEnd;
            while (end > lineStart && paragraph[end - 1].isSpace())
                --end;
            line(paragraph.sliced(lineStart, end - lineStart));
            lineStart = lineEnd;
            used = 0;
        };
        qsizetype at = 0;
        while (at < paragraph.size()) {
            // A word and the blanks after it.
            qsizetype end = at;
            while (end < paragraph.size() && !paragraph[end].isSpace())
                ++end;
            qsizetype blanksEnd = end;
            while (blanksEnd < paragraph.size() && paragraph[blanksEnd].isSpace())
                ++blanksEnd;
            QStringView word = paragraph.sliced(at, end - at);
            const QStringView blanks = paragraph.sliced(end, blanksEnd - end);
            at = blanksEnd;
            qreal wordWidth = word.isEmpty() ? 0 : advance(word, font);
            if (lineEnd > lineStart && used + wordWidth > lineWidth)
                finish();
            while (wordWidth > lineWidth && word.size() > 1) {
                // The longest beginning of the word that fits, at least one character.
                qsizetype fits = 1;
                for (qsizetype n = word.size() - 1; n > 1; --n)
                    if (fm.horizontalAdvance(word.first(n).toString()) <= lineWidth) {
                        fits = n;
                        break;
                    }
                lineEnd += fits;
                finish();
                word = word.sliced(fits);
                wordWidth = advance(word, font);
            }
            lineEnd += word.size();
            used += wordWidth;
            if (!blanks.isEmpty()) {
                lineEnd += blanks.size();
                used += advance(blanks, font);
            }
        }
        finish();
    }
}

QStringList TextMeasure::wrap(const QString& text, const FontSpec& font, qreal width) {
    QStringList lines;
    breakLines(text, font, width, [&lines](QStringView line) { lines << line.toString(); });
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

int TextMeasure::lineCount(const QString& text, const FontSpec& font, qreal width) {
    int count = 0;
    int withText = 0; // lines up to the last one that is not empty
    breakLines(text, font, width, [&](QStringView line) {
        ++count;
        if (!line.isEmpty())
            withText = count;
    });
    return withText;
}

QString TextMeasure::elide(const QString& text, const FontSpec& font, qreal width,
                           qreal* shownWidth) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QFontMetricsF& fm = metrics(font);
    const qreal deviceWidth = toDevice(width);
    qreal lineAdvance = advance(line, font);
    if (lineAdvance > deviceWidth) {
        line = fm.elidedText(line, Qt::ElideRight, deviceWidth);
        lineAdvance = fm.horizontalAdvance(line);
    }
    *shownWidth = lineAdvance / kReferenceDpi * kMmPerInch;
    return line;
}

} // namespace report
