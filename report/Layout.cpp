/*
 * Lays report definitions out into pages of placed texts and lines, measured in millimetres. The
 * Item factories build band contents. layBand turns one band into positioned texts for one row,
 * eliding or wrapping them. Flow stacks the page header, title, column header, detail rows and
 * summary down each page, moving a band to the next page or splitting it at a line boundary.
 * PagedReport runs Flow once with positions only, recording where each page starts (row and height
 * already consumed). It then lays out any single page again from that recorded start, reading rows
 * from the spool when the spool finished and from the original source otherwise. collect and
 * prepare gather every page into a Document.
 */
#include "Report.h"
#include "SpooledRows.h"
#include "TextMeasure.h"

#include <QPageSize>
#include <algorithm>

namespace report {

// Each factory sets only the members its kind reads; every other member keeps its Item default.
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

// The prefix goes into text; itemText appends the print time to it.
Item Item::printDateTime(QRectF rect, QString prefix, FontSpec font, Qt::Alignment align) {
    Item item;
    item.kind = ItemKind::PrintDateTime;
    item.rect = rect;
    item.text = std::move(prefix);
    item.font = font;
    item.align = align;
    return item;
}

// A line keeps its vertical position as the rect's top and its length as the rect's width, with
// height 0; the thickness goes into lineWidth. Note that top comes before left in the arguments.
Item Item::line(qreal top, qreal left, qreal width, qreal thickness) {
    Item item;
    item.kind = ItemKind::Line;
    item.rect = QRectF(left, top, width, 0);
    item.lineWidth = thickness;
    return item;
}

// An out-of-range page gives an empty list instead of failing.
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

// An out-of-range index gives an empty Page.
Page Document::page(int index) const {
    if (index < 0 || index >= pageCount())
        return {};
    return pages[size_t(index)];
}

// The default walk asks page() for each index in turn and stops at the first visit that returns
// false.
void PageSource::forEachPage(const std::function<bool(int index, const Page&)>& visit) const {
    for (int index = 0; index < pageCount(); ++index)
        if (!visit(index, page(index)))
            return;
}

// Hands out the stored rows in order as copies; once they are used up it keeps returning false.
bool VectorRows::next(QStringList& row) {
    if (m_next >= m_rows.size())
        return false;
    row = m_rows[m_next++];
    return true;
}

// Every report prints on A4 in the definition's orientation, with the same margin in millimetres
// on all four sides.
QPageLayout pageLayoutOf(const Definition& definition) {
    const qreal m = definition.marginMm;
    return QPageLayout(QPageSize(QPageSize::A4), definition.orientation, QMarginsF(m, m, m, m),
                       QPageLayout::Millimeter);
}

namespace {

// Tolerance for comparing millimetre positions, so rounding in sums of heights does not move a
// band to another page or split it.
constexpr qreal kEpsilon = 0.001;

// What a page's header, footer and page number items print.
struct PageContext {
    int pageNumber = 1;
    int pageCount = 1;
    QDateTime printedAt;
};

// One band laid out for one data row: positions relative to the band's top.
struct LaidBand {
    // Starts at the band's designed height and grows when wrapped text needs more room.
    qreal height = 0;
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
};

// Fields read their column from the row and are empty when there is no row or no such column; page
// numbers and the print time come from the context.
QString itemText(const Item& item, const QStringList* row, const PageContext& context) {
    switch (item.kind) {
    case ItemKind::Label:
        return item.text;
    case ItemKind::Field:
        return row ? row->value(item.column) : QString();
    case ItemKind::PageNumber:
        // For example, page 2 of 5 prints "Seite 2 von 5".
        return QStringLiteral("Seite %1 von %2").arg(context.pageNumber).arg(context.pageCount);
    case ItemKind::PrintDateTime:
        // Day, month, year, then hours and minutes in 24-hour form, after the prefix.
        return item.text + context.printedAt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case ItemKind::Line:
        break;
    }
    return QString();
}

// Whether a laid band carries its texts or only where they stand: counting
// pages needs the heights and line positions, not the (elided) texts.
enum class Texts { Keep, PositionsOnly };

// Non-wrapping items become one elided line and wrapping items become one placed text per line.
// The band grows as far as wrapped text reaches beyond its design. Lines are placed in a second
// pass, so that bottom lines can follow the grown height.
LaidBand layBand(const Band& band, const QStringList* row, const PageContext& context,
                 TextMeasure& measure, Texts texts = Texts::Keep) {
    LaidBand laid;
    laid.height = band.height;
    for (const Item& item : band.items) {
        if (item.kind == ItemKind::Line)
            continue;
        const QString text = itemText(item, row, context);
        // An empty text places nothing, so an empty field adds neither a line nor height.
        if (text.isEmpty())
            continue;
        if (!item.wrap) {
            // Counting needs only the top and the line height, so the width and text stay empty.
            if (texts == Texts::PositionsOnly) {
                laid.texts.push_back(
                    {QRectF(item.rect.left(), item.rect.top(), 0, measure.lineHeight(item.font)),
                     QString(), item.font, Qt::AlignLeft});
                continue;
            }
            // The placed rectangle is the text's own box, already aligned.
            qreal width = 0;
            // elide shortens the text to the item's width and reports the width it really takes,
            // which the alignment below needs.
            QString shown = measure.elide(text, item.font, item.rect.width(), &width);
            qreal x = item.rect.left();
            // Example: a rect from 10 to 50 mm holding a text 12 mm wide gives x = 38 when
            // right-aligned and x = 10 + 14 = 24 when centred.
            if (item.align & Qt::AlignRight)
                x = item.rect.right() - width;
            else if (item.align & Qt::AlignHCenter)
                x += (item.rect.width() - width) / 2;
            laid.texts.push_back({QRectF(x, item.rect.top(), width, measure.lineHeight(item.font)),
                                  std::move(shown), item.font, Qt::AlignLeft});
            continue;
        }
        // Counting pages needs only how many lines a text takes.
        const bool keep = texts == Texts::Keep;
        const QStringList lines =
            keep ? measure.wrap(text, item.font, item.rect.width()) : QStringList();
        // When counting, lineCount gives the same number of lines without building them, and
        // lines.value(i) then yields empty strings.
        const int lineCount =
            keep ? int(lines.size()) : measure.lineCount(text, item.font, item.rect.width());
        const qreal lineHeight = measure.lineHeight(item.font);
        for (int i = 0; i < lineCount; ++i)
            laid.texts.push_back({QRectF(item.rect.left(), item.rect.top() + i * lineHeight,
                                         item.rect.width(), lineHeight),
                                  lines.value(i), item.font, item.align});
        // The band keeps the space below the item that its design gives it.
        const qreal below = band.height - item.rect.bottom();
        laid.height = std::max(laid.height, item.rect.top() + lineCount * lineHeight + below);
    }
    // This runs once laid.height is final.
    for (const Item& item : band.items) {
        if (item.kind != ItemKind::Line)
            continue;
        // A bottom line keeps its distance from the band's bottom: a designed top of 9 in a band
        // of 10 that grew to 18 lands at 17.
        const qreal y =
            item.atBottom ? laid.height - (band.height - item.rect.top()) : item.rect.top();
        laid.lines.push_back({QLineF(item.rect.left(), y, item.rect.right(), y), item.lineWidth});
    }
    return laid;
}

// The part of a band below `cut`, moved up to start at 0: what is left of a
// band after its upper part went on earlier pages.
LaidBand below(const LaidBand& band, qreal cut) {
    LaidBand rest{band.height - cut, {}, {}};
    for (const PlacedText& text : band.texts) {
        // Texts starting above the cut went with the upper part and are dropped. above() keeps
        // exactly these texts, so each text lands in one part only.
        if (text.rect.top() < cut - kEpsilon)
            continue;
        PlacedText moved = text;
        moved.rect.translate(0, -cut);
        rest.texts.push_back(std::move(moved));
    }
    for (const PlacedLine& line : band.lines) {
        // Lines at or just below the cut went with the upper part; above() uses the opposite test,
        // so each line lands in one part.
        if (line.line.y1() <= cut + kEpsilon)
            continue;
        PlacedLine moved = line;
        moved.line.translate(0, -cut);
        rest.lines.push_back(moved);
    }
    return rest;
}

// Where a band is split so that its first part fits in `available`: at the
// last line boundary above it; 0 when nothing fits.
qreal splitPoint(const LaidBand& band, qreal available) {
    // A text that starts above the cut but ends past the available space moves the cut up to its
    // top, so no line is cut through. Example: with 20 available and a line from 16 to 20.5, the
    // cut becomes 16.
    qreal cut = available;
    for (const PlacedText& text : band.texts)
        if (text.rect.top() < cut && text.rect.bottom() > available + kEpsilon)
            cut = text.rect.top();
    // A cut at the band's top means not even its first line fits; 0 tells flow() not to split.
    return cut <= kEpsilon ? 0 : cut;
}

// The part of a band above `cut`.
LaidBand above(const LaidBand& band, qreal cut) {
    LaidBand first{cut, {}, {}};
    for (const PlacedText& text : band.texts)
        if (text.rect.top() < cut - kEpsilon)
            first.texts.push_back(text);
    for (const PlacedLine& line : band.lines)
        if (line.line.y1() <= cut + kEpsilon)
            first.lines.push_back(line);
    return first;
}

// Copies a band onto the page with every position moved down by y.
void put(Page& page, const LaidBand& band, qreal y) {
    for (const PlacedText& text : band.texts) {
        PlacedText placed = text;
        placed.rect.translate(0, y);
        page.texts.push_back(std::move(placed));
    }
    for (const PlacedLine& line : band.lines)
        page.lines.push_back({line.line.translated(0, y), line.width});
}

// Lays the bands out page by page from a page start. The same walk counts
// the pages (positions only, nothing kept) and lays out the pages to paint,
// so the count and the pages always agree.
class Flow {
public:
    using PageDone = std::function<bool(int index, const Page& page)>;
    using PageBegun = std::function<void(const PageStart& start)>;

    // The header height is measured once, with the first page's context. m_bottom is where the
    // footer begins, counted from the top of the printable area.
    Flow(const Definition& definition, TextMeasure& measure, const QDateTime& printedAt,
         int pageCount, Texts texts)
        : m_definition(definition), m_measure(measure), m_texts(texts) {
        m_context.printedAt = printedAt;
        m_context.pageCount = pageCount;
        m_headerHeight = layBand(definition.pageHeader, nullptr, m_context, measure).height;
        const qreal body = pageLayoutOf(definition).paintRect(QPageLayout::Millimeter).height();
        m_bottom = body - definition.pageFooter.height;
    }

    // Runs from the page `index` that begins at `start` until the last page
    // is done or done() returns false.
    void run(RowSource& rows, int index, const PageStart& start, const PageDone& done,
             const PageBegun& begun = {}) {
        // Rows are read from start.row on. When the page starts inside a band, only that band's
        // part below start.consumed is laid out; after that first band, consumed goes back to 0.
        m_done = done;
        m_begun = begun;
        m_stopped = false;
        m_index = index;
        m_row = start.row;
        m_consumed = start.consumed;
        rows.seek(start.row);
        beginPage();
        QStringList row;
        bool first = true;
        while (!m_stopped) {
            const bool isRow = rows.next(row);
            // After the last row the summary band is laid out once, and then the walk ends.
            LaidBand band = isRow ? layBand(m_definition.detail, &row, {}, m_measure, m_texts)
                                  : layBand(m_definition.summary, nullptr, {}, m_measure, m_texts);
            if (first && start.consumed > kEpsilon)
                band = below(band, start.consumed);
            else
                m_consumed = 0;
            first = false;
            flow(std::move(band));
            if (!isRow)
                break;
            ++m_row;
        }
        // A stopped walk has already handed its last page to done(), so only a walk that ran out
        // of rows closes its last page here.
        if (!m_stopped)
            endPage();
    }

private:
    // begun() learns where this page starts before anything is placed; the counting walk records
    // these as the page starts.
    void beginPage() {
        m_page = Page{};
        m_context.pageNumber = m_index + 1;
        if (m_begun)
            m_begun(PageStart{m_row, m_consumed});
        // The header and footer are painted only when texts are kept; counting needs just their
        // heights.
        if (m_texts == Texts::Keep)
            put(m_page, layBand(m_definition.pageHeader, nullptr, m_context, m_measure), 0);
        m_y = m_headerHeight;
        // The title stands on the first page only and the column header on every page; the body
        // starts below both.
        if (m_index == 0)
            place(layBand(m_definition.title, nullptr, m_context, m_measure, m_texts));
        place(layBand(m_definition.columnHeader, nullptr, m_context, m_measure, m_texts));
        m_bodyTop = m_y;
    }

    void endPage() {
        if (m_texts == Texts::Keep)
            put(m_page, layBand(m_definition.pageFooter, nullptr, m_context, m_measure), m_bottom);
        // done() returning false stops the walk after this page.
        if (m_done && !m_done(m_index, m_page))
            m_stopped = true;
        ++m_index;
    }

    // False when the walk was stopped with the page just done.
    bool nextPage() {
        endPage();
        if (m_stopped)
            return false;
        beginPage();
        return true;
    }

    // Places a band in the flow: on a new page when it does not fit below
    // what the page holds, split over pages when it is taller than a page.
    void flow(LaidBand band) {
        // A band that does not fit goes to a new page, unless the page body is still empty; then
        // it is split here instead of leaving a page empty.
        if (m_y + band.height > m_bottom + kEpsilon && m_y > m_bodyTop + kEpsilon && !nextPage())
            return;
        // The part that fits goes on this page, and m_consumed grows by it so the next page's
        // start records how much of the band is done. The rest carries on to the next page.
        while (m_y + band.height > m_bottom + kEpsilon) {
            const qreal cut = splitPoint(band, m_bottom - m_y);
            // When not even one line fits, the band is placed whole even though it runs past
            // m_bottom.
            if (cut <= 0)
                break;
            place(above(band, cut));
            m_consumed += cut;
            if (!nextPage())
                return;
            band = below(band, cut);
        }
        place(band);
    }

    // Counting only advances the position; kept texts are put on the page at that position.
    void place(const LaidBand& band) {
        if (m_texts == Texts::Keep)
            put(m_page, band, m_y);
        m_y += band.height;
    }

    const Definition& m_definition;
    TextMeasure& m_measure;
    const Texts m_texts;
    PageContext m_context;
    PageDone m_done;
    PageBegun m_begun;
    bool m_stopped = false;
    int m_index = 0;
    qint64 m_row = 0;
    qreal m_consumed = 0;
    Page m_page;
    qreal m_headerHeight = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
};

} // namespace

// The counting walk reads every row once through the spool and records one start per page via
// begun().
PagedReport::PagedReport(Definition definition, std::unique_ptr<RowSource> rows,
                         const QDateTime& printedAt)
    : m_definition(std::move(definition)), m_rows(std::move(rows)), m_printedAt(printedAt),
      m_layout(pageLayoutOf(m_definition)), m_measure(std::make_unique<TextMeasure>()) {
    auto spool = std::make_unique<SpooledRows>(*m_rows);
    Flow counting(m_definition, *m_measure, m_printedAt, 0, Texts::PositionsOnly);
    counting.run(*spool, 0, PageStart{}, {},
                 [&](const PageStart& start) { m_starts.push_back(start); });
    // The spool is kept for later walks only when finish() succeeds; otherwise later walks read
    // m_rows again.
    if (spool->finish())
        m_spool = std::move(spool);
}

PagedReport::~PagedReport() = default;

// Lays out only the requested page: the walk begins at its recorded start with the real page count
// and stops once that page is done.
Page PagedReport::page(int index) const {
    if (index < 0 || index >= pageCount())
        return {};
    Page result;
    Flow flow(m_definition, *m_measure, m_printedAt, pageCount(), Texts::Keep);
    flow.run(rows(), index, m_starts[size_t(index)], [&result](int, const Page& page) {
        result = page;
        return false;
    });
    return result;
}

// Lays out the pages in one walk from the first, until visit returns false.
void PagedReport::forEachPage(const std::function<bool(int index, const Page&)>& visit) const {
    Flow flow(m_definition, *m_measure, m_printedAt, pageCount(), Texts::Keep);
    flow.run(rows(), 0, PageStart{}, visit);
}

RowSource& PagedReport::rows() const {
    return m_spool ? static_cast<RowSource&>(*m_spool) : *m_rows;
}

// Copies every page of the source, together with its title and layout, into a Document.
Document collect(const PageSource& pages) {
    Document document;
    document.title = pages.documentTitle();
    document.pageLayout = pages.layout();
    document.pages.reserve(size_t(pages.pageCount()));
    pages.forEachPage([&document](int, const Page& page) {
        document.pages.push_back(page);
        return true;
    });
    return document;
}

// Lays out rows held in memory and gathers all of their pages at once.
Document prepare(const Definition& definition, const std::vector<QStringList>& rows,
                 const QDateTime& printedAt) {
    return collect(PagedReport(definition, std::make_unique<VectorRows>(rows), printedAt));
}

} // namespace report
