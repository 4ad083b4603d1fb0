/*
 * Paints the program's pictures with QPainter at any requested size instead of loading image
 * files. SplashArtwork draws sky, hills and a road, then places the car and the open logbook and
 * writes the title and subtitle. ProductLogo puts the same two drawings on a rounded square.
 * paintCar and paintLogbook scale every coordinate to the rectangle they are given, so only those
 * rectangles decide size and placement.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kNavy(0x1f, 0x3a, 0x6b);
const QColor kRed(0xc8, 0x3a, 0x2e);
const QColor kAsphalt(0x5a, 0x5f, 0x66);
const QColor kPaper(0xfb, 0xf8, 0xef);

// A small hatchback seen from the side, filling rect.
void paintCar(QPainter& p, const QRectF& rect) {
    // Every point below is a fraction of rect. With rect (10, 20, 200, 100), at(0.5, 0.5) gives
    // (110, 70), so the car stretches with the rectangle's aspect ratio.
    const qreal w = rect.width();
    const qreal h = rect.height();
    const QPointF o = rect.topLeft();
    auto at = [&](qreal x, qreal y) { return QPointF(o.x() + x * w, o.y() + y * h); };

    QPainterPath body;
    body.moveTo(at(0.02, 0.78));
    body.lineTo(at(0.02, 0.52));
    body.quadTo(at(0.04, 0.44), at(0.16, 0.42));
    body.lineTo(at(0.30, 0.40));
    body.lineTo(at(0.42, 0.12));
    body.quadTo(at(0.45, 0.06), at(0.52, 0.06));
    body.lineTo(at(0.80, 0.06));
    body.quadTo(at(0.88, 0.06), at(0.92, 0.16));
    body.lineTo(at(0.98, 0.42));
    body.lineTo(at(0.98, 0.78));
    body.closeSubpath();
    // The outline grows with the width but never drops below one pixel: at w 240 it is 2, at w 60
    // it is still 1.
    p.setPen(QPen(kNavy.darker(140), qMax<qreal>(1.0, w / 120)));
    p.setBrush(kRed);
    p.drawPath(body);

    QPainterPath glass;
    glass.moveTo(at(0.36, 0.40));
    glass.lineTo(at(0.46, 0.15));
    glass.lineTo(at(0.64, 0.15));
    glass.lineTo(at(0.64, 0.40));
    glass.closeSubpath();
    glass.moveTo(at(0.68, 0.40));
    glass.lineTo(at(0.68, 0.15));
    glass.lineTo(at(0.84, 0.15));
    glass.lineTo(at(0.90, 0.40));
    glass.closeSubpath();
    p.setBrush(QColor(0xcf, 0xe6, 0xf5));
    p.drawPath(glass);

    p.setBrush(QColor(0xff, 0xe0, 0x7a));
    p.drawRect(QRectF(at(0.03, 0.52), QSizeF(0.05 * w, 0.08 * h)));

    // Both wheel radii derive from the width alone, so the wheels stay circles even in a stretched
    // rect. They are drawn last so they cover the lower edge of the body at 0.78.
    const qreal r = 0.13 * w;
    for (qreal x : {0.22, 0.78}) {
        p.setBrush(QColor(0x2b, 0x2b, 0x2b));
        p.drawEllipse(at(x, 0.80), r, r);
        p.setBrush(QColor(0xb8, 0xbc, 0xc2));
        p.drawEllipse(at(x, 0.80), r * 0.45, r * 0.45);
    }
}

// An open book with ruled pages and a few entries, filling rect.
void paintLogbook(QPainter& p, const QRectF& rect) {
    const qreal w = rect.width();
    const qreal h = rect.height();
    p.setPen(QPen(kNavy, qMax<qreal>(1.0, w / 90)));
    p.setBrush(kNavy);
    // The cover is drawn first and larger than the pages: 3% wider on each side, 4% lower at the
    // top and 6% below. Only its rim shows around and under the pages.
    p.drawRoundedRect(rect.adjusted(-w * 0.03, h * 0.04, w * 0.03, h * 0.06), 6, 6);
    p.setBrush(kPaper);
    const QRectF left(rect.left(), rect.top(), w / 2, h);
    const QRectF right(rect.center().x(), rect.top(), w / 2, h);
    p.drawRect(left);
    p.drawRect(right);

    p.setPen(QPen(QColor(0x9d, 0xb4, 0xd6), 1));
    for (const QRectF& page : {left, right}) {
        for (int line = 1; line < 9; ++line) {
            const qreal y = page.top() + page.height() * line / 9.0;
            p.drawLine(QPointF(page.left() + w * 0.04, y), QPointF(page.right() - w * 0.04, y));
        }
    }
    // Handwritten entries: short strokes of different length.
    p.setPen(QPen(kNavy, qMax<qreal>(1.0, w / 160)));
    const qreal lengths[] = {0.34, 0.28, 0.38, 0.22, 0.31, 0.36, 0.18};
    for (int i = 0; i < 7; ++i) {
        const QRectF& page = i < 4 ? left : right;
        const int line = i < 4 ? i + 1 : i - 3;
        const qreal y = page.top() + page.height() * line / 9.0 - 3;
        p.drawLine(QPointF(page.left() + w * 0.05, y),
                   QPointF(page.left() + w * (0.05 + lengths[i]), y));
    }
}

} // namespace

QPixmap SplashArtwork(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // Everything above the horizon at 52% of the height is sky; the hills rise above it and fill
    // down to the bottom edge.
    const qreal horizon = h * 0.52;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(0xb9, 0xdc, 0xf4));
    sky.setColorAt(1, Qt::white);
    p.fillRect(QRectF(0, 0, w, horizon), sky);

    QPainterPath hills;
    hills.moveTo(0, horizon);
    hills.cubicTo(w * 0.20, horizon - h * 0.16, w * 0.35, horizon - h * 0.02, w * 0.55,
                  horizon - h * 0.10);
    hills.cubicTo(w * 0.75, horizon - h * 0.18, w * 0.90, horizon - h * 0.04, w,
                  horizon - h * 0.08);
    hills.lineTo(w, h);
    hills.lineTo(0, h);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8f, 0xc9, 0x7a));
    p.drawPath(hills);

    QPolygonF road;
    // The road comes out from behind the hills.
    const qreal roadTop = horizon - h * 0.07;
    road << QPointF(w * 0.495, roadTop) << QPointF(w * 0.505, roadTop) << QPointF(w * 0.80, h)
         << QPointF(w * 0.08, h);
    p.setBrush(kAsphalt);
    p.drawPolygon(road);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 6; ++i) {
        // Six dashes run down the road's centre line, each 0.08 long in t and starting every 0.16,
        // so the last runs from 0.86 to 0.94. point(t) moves from (0.50 w, roadTop) at t 0 to
        // (0.44 w, h) at t 1.
        const qreal t0 = 0.06 + i * 0.16;
        const qreal t1 = t0 + 0.08;
        auto point = [&](qreal t) {
            return QPointF(w * 0.50 + (w * 0.44 - w * 0.50) * t, roadTop + (h - roadTop) * t);
        };
        p.drawLine(point(t0), point(t1));
    }

    paintCar(p, QRectF(w * 0.18, h * 0.60, w * 0.34, h * 0.26));
    paintLogbook(p, QRectF(w * 0.62, h * 0.58, w * 0.32, h * 0.30));

    QFont title = p.font();
    // Font sizes are pixels relative to the height, so the title keeps its share of the picture at
    // any size.
    title.setPixelSize(int(h * 0.15));
    title.setBold(true);
    p.setFont(title);
    p.setPen(kNavy);
    p.drawText(QRectF(w * 0.06, h * 0.06, w * 0.9, h * 0.18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Travio"));
    QFont subtitle = title;
    subtitle.setBold(false);
    subtitle.setPixelSize(int(h * 0.055));
    p.setFont(subtitle);
    p.drawText(QRectF(w * 0.065, h * 0.24, w * 0.9, h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Das elektronische Fahrtenbuch"));
    return pixmap;
}

QPixmap ProductLogo(int side) {
    QPixmap pixmap(side, side);
    // Transparent, so the corners outside the rounded square show whatever lies below the logo.
    // The car's top (0.50) overlaps the logbook's bottom (0.56).
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.14, s * 0.14);
    paintLogbook(p, QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.42));
    paintCar(p, QRectF(s * 0.16, s * 0.50, s * 0.68, s * 0.34));
    return pixmap;
}
