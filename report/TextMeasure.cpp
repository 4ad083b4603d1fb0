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

// Characters that join no neighbour (no ligature, and the report fonts print
// without kerning): a text of them is as wide as its characters together.
bool isPlainFigure(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
           c == QLatin1Char(':') || c == QLatin1Char(',') || c == QLatin1Char(' ') ||
           c == QLatin1Char('-');
}

} // namespace

qreal TextMeasure::advance(const QString& text, const FontSpec& font) {
    // Dates, times and odometer readings differ on every row: summed from
    // their characters they need no shaping of their own.
    if (std::all_of(text.begin(), text.end(), isPlainFigure)) {
        QHash<QChar, qreal>& figures = m_figureWidths[{font.pointSize, font.bold}];
        qreal sum = 0;
        for (const QChar c : text) {
            auto known = figures.constFind(c);
            if (known == figures.constEnd())
                known = figures.insert(c, metrics(font).horizontalAdvance(c));
            sum += *known;
        }
        return sum;
    }
    QHash<QString, qreal>& widths = m_widths[{font.pointSize, font.bold}];
    // Remarks differ on every row: a bounded cache keeps a long report's
    // memory flat and still spares the repeated names.
    if (widths.size() >= kMaxCachedWidths)
        widths.clear();
    auto known = widths.constFind(text);
    if (known == widths.constEnd())
        known = widths.insert(text, metrics(font).horizontalAdvance(text));
    return *known;
}

// Lines are filled word by word from the widths of the words (the report
// fonts print without kerning, so a line is as wide as its words and blanks);
// a word wider than a line is broken where the line ends.
QStringList TextMeasure::wrap(const QString& text, const FontSpec& font, qreal width) {
    QString source = text;
    source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    source.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const qreal lineWidth = toDevice(width);
    const QFontMetricsF& fm = metrics(font);

    QStringList lines;
    for (const QStringView paragraph : QStringView(source).split(QLatin1Char('\n'))) {
        QString line;
        qreal used = 0;
        qsizetype at = 0;
        const auto finish = [&] {
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            lines << line;
            line.clear();
            used = 0;
        };
        while (at < paragraph.size()) {
            // A word and the blanks after it.
            qsizetype end = at;
            while (end < paragraph.size() && !paragraph[end].isSpace())
                ++end;
            qsizetype blanksEnd = end;
            while (blanksEnd < paragraph.size() && paragraph[blanksEnd].isSpace())
                ++blanksEnd;
            QString word = paragraph.mid(at, end - at).toString();
            const QString blanks = paragraph.mid(end, blanksEnd - end).toString();
            at = blanksEnd;
            qreal wordWidth = word.isEmpty() ? 0 : advance(word, font);
            if (!line.isEmpty() && used + wordWidth > lineWidth)
                finish();
            while (wordWidth > lineWidth && word.size() > 1) {
                // The longest beginning of the word that fits, at least one character.
                qsizetype fits = 1;
                for (qsizetype n = word.size() - 1; n > 1; --n)
                    if (fm.horizontalAdvance(word.left(n)) <= lineWidth) {
                        fits = n;
                        break;
                    }
                line = word.left(fits);
                finish();
                word = word.mid(fits);
                wordWidth = advance(word, font);
            }
            line += word;
            used += wordWidth;
            if (!blanks.isEmpty()) {
                line += blanks;
                used += advance(blanks, font);
            }
        }
        finish();
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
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
