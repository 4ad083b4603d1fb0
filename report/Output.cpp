/*
 * Paints laid-out report pages onto Qt paged devices and writes them as PDF files. paintPage
 * converts millimetre positions to device units and draws the lines, then the texts. render sets
 * the page layout and paints each page, starting a new device page before every page after the
 * first. writePdf feeds the pages to a PdfWriter inside a QSaveFile, so a failed write leaves an
 * existing file as it was. It returns an empty string on success and a German error message
 * otherwise.
 */
#include "Output.h"
#include "PdfWriter.h"

#include <QDir>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>

namespace report {

namespace {
constexpr qreal kMmPerInch = 25.4;
}

void paintPage(QPainter& painter, const Page& content) {
    // Millimetres to device units: dots per inch divided by 25.4, so 300 dpi gives about 11.8 per
    // mm.
    const qreal sx = painter.device()->logicalDpiX() / kMmPerInch;
    const qreal sy = painter.device()->logicalDpiY() / kMmPerInch;

    painter.save();
    for (const PlacedLine& line : content.lines) {
        // The line width is given in millimetres; after scaling it is kept at one device unit or
        // more, so thin lines still show.
        QPen pen(Qt::black, std::max<qreal>(1.0, line.width * sy));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(line.line.x1() * sx, line.line.y1() * sy),
                         QPointF(line.line.x2() * sx, line.line.y2() * sy));
    }
    painter.setPen(Qt::black);
    // The font and ascent change only when a text's font differs from the one set before it.
    FontSpec current{-1, false};
    qreal ascent = 0;
    for (const PlacedText& text : content.texts) {
        if (!(text.font == current)) {
            painter.setFont(reportFont(text.font));
            ascent = painter.fontMetrics().ascent();
            current = text.font;
        }
        const qreal x = text.rect.left() * sx;
        // Positions give the top of the text box, while drawing at a point needs the baseline,
        // hence the ascent is added.
        const qreal y = text.rect.top() * sy + ascent;
        if (text.align & (Qt::AlignRight | Qt::AlignHCenter)) {
            // Wrapped lines keep their column's rectangle and alignment.
            painter.drawText(
                QRectF(x, text.rect.top() * sy, text.rect.width() * sx, text.rect.height() * sy),
                int(text.align | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip, text.text);
        } else {
            painter.drawText(QPointF(x, y), text.text);
        }
    }
    painter.restore();
}

bool render(const PageSource& document, QPagedPaintDevice& device) {
    if (!device.setPageLayout(document.layout()))
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool painted = true;
    document.forEachPage([&](int index, const Page& page) {
        // Every page after the first needs a new device page. If that fails, the walk stops and
        // render returns false.
        if (index > 0 && !device.newPage()) {
            painted = false;
            return false;
        }
        paintPage(painter, page);
        return true;
    });
    // Both ending the painter and painting every page must succeed.
    return painter.end() && painted;
}

QString writePdf(const PageSource& document, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Die PDF-Datei „%1“ kann nicht angelegt werden:\n%2")
            .arg(shown, file.errorString());
    PdfWriter pdf(file, document.layout(), document.documentTitle());
    document.forEachPage([&pdf](int, const Page& page) { return pdf.addPage(page); });
    const bool written = pdf.finish();
    // A failure of the writer or of the file cancels the save, so the target is not replaced.
    if (!written || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden:\n%2")
            .arg(shown, reason);
    }
    // commit() replaces the target file; an empty string means success.
    if (!file.commit())
        return QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden:\n%2")
            .arg(shown, file.errorString());
    return QString();
}

} // namespace report
