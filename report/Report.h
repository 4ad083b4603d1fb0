#pragma once

#include <QDateTime>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// A small banded report engine: a definition made of bands, a prepare pass
// that lays out every page as data (texts and lines in millimetres), and
// painting of one page at a time on any paged paint device.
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

class Document {
public:
    QPageLayout pageLayout;
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of one page in the order they were placed.
    QStringList texts(int page) const;
    // True when some line of the page reads exactly text.
    bool contains(int page, const QString& text) const;
};

// The font the reports print with: Liberation Sans, Arial's metric twin.
QFont reportFont(const FontSpec& spec);

// Lays out every page of the report for the data rows.
Document prepare(const Definition& definition, const std::vector<QStringList>& rows,
                 const QDateTime& printedAt);

} // namespace report
