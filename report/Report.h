#pragma once

#include <QDateTime>
#include <QFont>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// A small banded report engine: a definition made of bands, a first pass
// that counts the pages and remembers where each begins, then any page laid
// out alone as data (texts and lines in millimetres) and painted on any
// paged paint device. Memory stays that of one page, whatever the rows.
namespace report {

struct FontSpec {
    qreal pointSize = 10;
    bool bold = false;
    bool operator==(const FontSpec&) const = default;
};

enum class ItemKind {
    Label,         // fixed text
    Field,         // the text of one column of the data row
    PageNumber,    // "Seite n von m"
    PrintDateTime, // date and time of printing
    Line           // a horizontal line across the item's width
};

// One element on a band. Positions are millimetres from the band's top-left.
struct Item {
    ItemKind kind = ItemKind::Label;
    QRectF rect;
    QString text;    // Label: its text; PrintDateTime: prefix before the date
    int column = -1; // Field: column of the data row
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
    // Word-wrapped over as many lines as the text needs; the band grows so
    // that nothing overlaps what follows. Without it a text is cut with "…".
    bool wrap = false;
    qreal lineWidth = 0.2; // Line: pen width in millimetres
    // Line: keeps its distance to the band's bottom edge when the band grows.
    bool atBottom = false;

    static Item label(QRectF rect, QString text, FontSpec font = {},
                      Qt::Alignment align = Qt::AlignLeft);
    static Item field(QRectF rect, int column, Qt::Alignment align = Qt::AlignLeft,
                      FontSpec font = {});
    static Item pageNumber(QRectF rect, FontSpec font = {}, Qt::Alignment align = Qt::AlignRight);
    static Item printDateTime(QRectF rect, QString prefix = QString(), FontSpec font = {},
                              Qt::Alignment align = Qt::AlignRight);
    static Item line(qreal top, qreal left, qreal width, qreal thickness = 0.2);
};

struct Band {
    qreal height = 0; // millimetres; grows with wrapped items
    std::vector<Item> items;
};

struct Definition {
    QString documentTitle; // title of the printed job and of a PDF
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal marginMm = 10;
    Band pageHeader;   // every page
    Band title;        // first page, under the page header
    Band columnHeader; // every page, above the detail bands
    Band detail;       // once per data row
    Band summary;      // after the last row
    Band pageFooter;   // at the bottom of every page
};

// A text placed on a page: one line, millimetres from the top-left corner
// of the printable area (inside the margins). A text that is not wrapped
// has its own width as rectangle, its alignment already applied.
struct PlacedText {
    QRectF rect;
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft;
};

struct PlacedLine {
    QLineF line;
    qreal width = 0.2;
};

struct Page {
    std::vector<PlacedText> texts;
    std::vector<PlacedLine> lines;
};

// What painting, printing and the preview need of a report: its pages, each
// laid out when it is asked for.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual QPageLayout layout() const = 0;
    virtual QString documentTitle() const = 0;
    // One page laid out alone.
    virtual Page page(int index) const = 0;
    // Every page in order, laid out one after the other; stops early when
    // visit returns false.
    virtual void forEachPage(const std::function<bool(int index, const Page&)>& visit) const;
};

// Every page of a report held as data: small reports and the tests, which
// read the placed texts.
class Document : public PageSource {
public:
    QPageLayout pageLayout;
    QString title;
    std::vector<Page> pages;

    int pageCount() const override { return int(pages.size()); }
    QPageLayout layout() const override { return pageLayout; }
    QString documentTitle() const override { return title; }
    Page page(int index) const override;
    // The texts of one page in the order they were placed.
    QStringList texts(int page) const;
    // True when some line of the page reads exactly text.
    bool contains(int page, const QString& text) const;
};

// The font the reports print with: Liberation Sans, Arial's metric twin.
QFont reportFont(const FontSpec& spec);

// The data rows of a report, read in order and as often as the engine
// needs: once to count the pages, again for each page it lays out.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The next call of next() reads the row with this index (0 = the first).
    virtual void seek(qint64 row) = 0;
    // False after the last row.
    virtual bool next(QStringList& row) = 0;
};

class VectorRows : public RowSource {
public:
    explicit VectorRows(const std::vector<QStringList>& rows) : m_rows(rows) {}
    void seek(qint64 row) override { m_next = size_t(std::max<qint64>(row, 0)); }
    bool next(QStringList& row) override;

private:
    const std::vector<QStringList>& m_rows;
    size_t m_next = 0;
};

// Where a page begins in the flow of bands: the row whose band comes first
// (the row count for the summary) and how much of that band went on the
// pages before.
struct PageStart {
    qint64 row = 0;
    qreal consumed = 0;
};

class TextMeasure;
class SpooledRows;

// A report over rows read once: the constructor counts the pages (keeping
// only where each begins) and spools the rows to a temporary file as they
// pass; page() lays out one page alone and forEachPage() all of them, both
// from that file.
class PagedReport : public PageSource {
public:
    PagedReport(Definition definition, std::unique_ptr<RowSource> rows, const QDateTime& printedAt);
    ~PagedReport() override;

    int pageCount() const override { return int(m_starts.size()); }
    QPageLayout layout() const override { return m_layout; }
    QString documentTitle() const override { return m_definition.documentTitle; }
    Page page(int index) const override;
    void forEachPage(const std::function<bool(int index, const Page&)>& visit) const override;
    const std::vector<PageStart>& pageStarts() const { return m_starts; }
    // Sets texts known only once the pages are counted (totals, a date). The
    // change must keep every band's height: the pages stay as counted.
    void updateTexts(const std::function<void(Definition&)>& change) { change(m_definition); }

private:
    Definition m_definition;
    std::unique_ptr<RowSource> m_rows;
    QDateTime m_printedAt;
    QPageLayout m_layout;
    std::unique_ptr<TextMeasure> m_measure;
    std::vector<PageStart> m_starts;
    // The rows as read while counting; null when they could not be kept, and
    // the pages then read m_rows again.
    std::unique_ptr<SpooledRows> m_spool;
    RowSource& rows() const;
};

// A4 in the definition's orientation and margins.
QPageLayout pageLayoutOf(const Definition& definition);

// Every page of a report held as data.
Document collect(const PageSource& pages);

// Lays out every page of the report for the data rows.
Document prepare(const Definition& definition, const std::vector<QStringList>& rows,
                 const QDateTime& printedAt);

} // namespace report
