#include "Output.h"

#include <QDir>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

namespace {
constexpr qreal kMmPerInch = 25.4;
}

void paintPage(QPainter& painter, const Document& document, int page) {
    if (page < 0 || page >= document.pageCount())
        return;
    const Page& content = document.pages[size_t(page)];
    const qreal sx = painter.device()->logicalDpiX() / kMmPerInch;
    const qreal sy = painter.device()->logicalDpiY() / kMmPerInch;

    painter.save();
    for (const PlacedLine& line : content.lines) {
        QPen pen(Qt::black, std::max<qreal>(1.0, line.width * sy));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(line.line.x1() * sx, line.line.y1() * sy),
                         QPointF(line.line.x2() * sx, line.line.y2() * sy));
    }
    painter.setPen(Qt::black);
    FontSpec current{-1, false};
    qreal ascent = 0;
    for (const PlacedText& text : content.texts) {
        if (!(text.font == current)) {
            painter.setFont(reportFont(text.font));
            ascent = painter.fontMetrics().ascent();
            current = text.font;
        }
        const qreal x = text.rect.left() * sx;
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

bool render(const Document& document, QPagedPaintDevice& device) {
    if (!device.setPageLayout(document.pageLayout))
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        paintPage(painter, document, page);
    }
    return painter.end();
}

QString writePdf(const Document& document, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Die PDF-Datei „%1“ kann nicht angelegt werden:\n%2")
            .arg(shown, file.errorString());
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("travio"));
        painted = render(document, writer);
    }
    if (!painted || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden:\n%2")
            .arg(shown, reason);
    }
    if (!file.commit())
        return QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden:\n%2")
            .arg(shown, file.errorString());
    return QString();
}

} // namespace report
