#include "Report.h"
#include "TextMeasure.h"

#include <QPageSize>
#include <algorithm>

namespace report {

Item Item::label(QRectF rect, QString text, FontSpec font, Qt::Alignment align) {
    Item item;
    item.kind = ItemKind::Label;
    item.rect = rect;
    item.text = std::move(text);
    item.font = font;
    item.align = align;
    return item;
}

Item Item::field(QRectF rect, int column, Qt::Alignment align, FontSpec font) {
    Item item;
    item.kind = ItemKind::Field;
    item.rect = rect;
    item.column = column;
    item.font = font;
    item.align = align;
    return item;
}

Item Item::pageNumber(QRectF rect, FontSpec font, Qt::Alignment align) {
    Item item;
    item.kind = ItemKind::PageNumber;
    item.rect = rect;
    item.font = font;
    item.align = align;
    return item;
}

Item Item::printDateTime(QRectF rect, QString prefix, FontSpec font, Qt::Alignment align) {
    Item item;
    item.kind = ItemKind::PrintDateTime;
    item.rect = rect;
    item.text = std::move(prefix);
    item.font = font;
    item.align = align;
    return item;
}

Item Item::line(qreal top, qreal left, qreal width, qreal thickness) {
    Item item;
    item.kind = ItemKind::Line;
    item.rect = QRectF(left, top, width, 0);
    item.lineWidth = thickness;
    return item;
}

QStringList Document::texts(int page) const {
    QStringList result;
    if (page < 0 || page >= pageCount())
        return result;
    for (const PlacedText& text : pages[size_t(page)].texts)
        result << text.text;
    return result;
}

bool Document::contains(int page, const QString& text) const {
    return texts(page).contains(text);
}

namespace {

constexpr qreal kEpsilon = 0.001;

// What a page's header, footer and page number items print.
struct PageContext {
    int pageNumber = 1;
    int pageCount = 1;
    QDateTime printedAt;
};

// One band laid out for one data row: positions relative to the band's top.
struct LaidBand {
    qreal height = 0;
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
};

QString itemText(const Item& item, const QStringList* row, const PageContext& context) {
    switch (item.kind) {
    case ItemKind::Label:
        return item.text;
    case ItemKind::Field:
        return row ? row->value(item.column) : QString();
    case ItemKind::PageNumber:
        return QStringLiteral("Seite %1 von %2").arg(context.pageNumber).arg(context.pageCount);
    case ItemKind::PrintDateTime:
        return item.text + context.printedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case ItemKind::Line:
        break;
    }
    return QString();
}

LaidBand layBand(const Band& band, const QStringList* row, const PageContext& context,
                 TextMeasure& measure) {
    LaidBand laid;
    laid.height = band.height;
    for (const Item& item : band.items) {
        if (item.kind == ItemKind::Line)
            continue;
        const QString text = itemText(item, row, context);
        if (text.isEmpty())
            continue;
        if (!item.wrap) {
            // The placed rectangle is the text's own box, already aligned.
            qreal width = 0;
            QString shown = measure.elide(text, item.font, item.rect.width(), &width);
            qreal x = item.rect.left();
            if (item.align & Qt::AlignRight)
                x = item.rect.right() - width;
            else if (item.align & Qt::AlignHCenter)
                x += (item.rect.width() - width) / 2;
            laid.texts.push_back({QRectF(x, item.rect.top(), width, measure.lineHeight(item.font)),
                                  std::move(shown), item.font, Qt::AlignLeft});
            continue;
        }
        const QStringList lines = measure.wrap(text, item.font, item.rect.width());
        const qreal lineHeight = measure.lineHeight(item.font);
        for (int i = 0; i < lines.size(); ++i)
            laid.texts.push_back({QRectF(item.rect.left(), item.rect.top() + i * lineHeight,
                                         item.rect.width(), lineHeight),
                                  lines[i], item.font, item.align});
        // The band keeps the space below the item that its design gives it.
        const qreal below = band.height - item.rect.bottom();
        laid.height = std::max(laid.height, item.rect.top() + lines.size() * lineHeight + below);
    }
    for (const Item& item : band.items) {
        if (item.kind != ItemKind::Line)
            continue;
        const qreal y =
            item.atBottom ? laid.height - (band.height - item.rect.top()) : item.rect.top();
        laid.lines.push_back({QLineF(item.rect.left(), y, item.rect.right(), y), item.lineWidth});
    }
    return laid;
}

// Splits a band at the last line boundary above `available`: the first part
// keeps what fits, the rest moves up to start at 0. False when nothing fits.
bool splitBand(const LaidBand& band, qreal available, LaidBand& first, LaidBand& rest) {
    qreal cut = available;
    for (const PlacedText& text : band.texts)
        if (text.rect.top() < cut && text.rect.bottom() > available + kEpsilon)
            cut = text.rect.top();
    if (cut <= kEpsilon)
        return false;
    first = LaidBand{cut, {}, {}};
    rest = LaidBand{band.height - cut, {}, {}};
    for (const PlacedText& text : band.texts) {
        if (text.rect.top() < cut - kEpsilon) {
            first.texts.push_back(text);
        } else {
            PlacedText moved = text;
            moved.rect.translate(0, -cut);
            rest.texts.push_back(std::move(moved));
        }
    }
    for (const PlacedLine& line : band.lines) {
        if (line.line.y1() <= cut + kEpsilon) {
            first.lines.push_back(line);
        } else {
            PlacedLine moved = line;
            moved.line.translate(0, -cut);
            rest.lines.push_back(moved);
        }
    }
    return true;
}

void put(Page& page, const LaidBand& band, qreal y) {
    for (const PlacedText& text : band.texts) {
        PlacedText placed = text;
        placed.rect.translate(0, y);
        page.texts.push_back(std::move(placed));
    }
    for (const PlacedLine& line : band.lines)
        page.lines.push_back({line.line.translated(0, y), line.width});
}

class PageBuilder {
public:
    PageBuilder(const Definition& definition, TextMeasure& measure, const QDateTime& printedAt,
                qreal bodyHeight)
        : m_definition(definition), m_measure(measure) {
        m_context.printedAt = printedAt;
        m_headerHeight = layBand(definition.pageHeader, nullptr, m_context, measure).height;
        m_bottom = bodyHeight - definition.pageFooter.height;
    }

    void start() {
        m_pages.emplace_back();
        m_y = m_headerHeight;
        if (m_pages.size() == 1)
            place(layBand(m_definition.title, nullptr, m_context, m_measure));
        place(layBand(m_definition.columnHeader, nullptr, m_context, m_measure));
        m_bodyTop = m_y;
    }

    // Places a band in the flow: on a new page when it does not fit below
    // what the page holds, split over pages when it is taller than a page.
    void flow(LaidBand band) {
        if (m_y + band.height > m_bottom + kEpsilon && m_y > m_bodyTop + kEpsilon)
            start();
        while (m_y + band.height > m_bottom + kEpsilon) {
            LaidBand first;
            LaidBand rest;
            if (!splitBand(band, m_bottom - m_y, first, rest))
                break;
            place(first);
            start();
            band = std::move(rest);
        }
        place(band);
    }

    // Header and footer of every page, now that the page count is known.
    std::vector<Page> finish() {
        m_context.pageCount = int(m_pages.size());
        for (size_t i = 0; i < m_pages.size(); ++i) {
            m_context.pageNumber = int(i) + 1;
            Page frame;
            put(frame, layBand(m_definition.pageHeader, nullptr, m_context, m_measure), 0);
            Page& page = m_pages[i];
            page.texts.insert(page.texts.begin(), std::make_move_iterator(frame.texts.begin()),
                              std::make_move_iterator(frame.texts.end()));
            page.lines.insert(page.lines.begin(), frame.lines.begin(), frame.lines.end());
            put(page, layBand(m_definition.pageFooter, nullptr, m_context, m_measure), m_bottom);
        }
        return std::move(m_pages);
    }

private:
    void place(const LaidBand& band) {
        put(m_pages.back(), band, m_y);
        m_y += band.height;
    }

    const Definition& m_definition;
    TextMeasure& m_measure;
    PageContext m_context;
    std::vector<Page> m_pages;
    qreal m_headerHeight = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
};

} // namespace

Document prepare(const Definition& definition, const std::vector<QStringList>& rows,
                 const QDateTime& printedAt) {
    Document document;
    document.title = definition.documentTitle;
    const qreal m = definition.marginMm;
    document.pageLayout = QPageLayout(QPageSize(QPageSize::A4), definition.orientation,
                                      QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    const QRectF body = document.pageLayout.paintRect(QPageLayout::Millimeter);

    TextMeasure measure;
    PageBuilder builder(definition, measure, printedAt, body.height());
    builder.start();
    const PageContext noPage;
    for (const QStringList& row : rows)
        builder.flow(layBand(definition.detail, &row, noPage, measure));
    builder.flow(layBand(definition.summary, nullptr, noPage, measure));
    document.pages = builder.finish();
    return document;
}

} // namespace report
