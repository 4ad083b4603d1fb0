#include "TextMeasure.h"

#include <QTextLayout>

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

QStringList TextMeasure::wrap(const QString& text, const FontSpec& font, qreal width) {
    QString source = text;
    source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    source.replace(QLatin1Char('\n'), QChar::LineSeparator);
    source.replace(QLatin1Char('\r'), QChar::LineSeparator);

    QTextLayout layout(source, reportFont(font), &m_reference);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);

    QStringList lines;
    const qreal deviceWidth = toDevice(width);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(deviceWidth);
        QString part = source.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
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
    QHash<QString, qreal>& widths = m_widths[{font.pointSize, font.bold}];
    // Dates and odometer readings differ on every row: a bounded cache keeps
    // a long report's memory flat and still spares the repeated names.
    if (widths.size() >= kMaxCachedWidths)
        widths.clear();
    auto known = widths.constFind(line);
    if (known == widths.constEnd())
        known = widths.insert(line, fm.horizontalAdvance(line));
    qreal advance = *known;
    if (advance > deviceWidth) {
        line = fm.elidedText(line, Qt::ElideRight, deviceWidth);
        advance = fm.horizontalAdvance(line);
    }
    *shownWidth = advance / kReferenceDpi * kMmPerInch;
    return line;
}

} // namespace report
