/*
 * Lays out the three driver reports (all drivers, one driver by days, and one driver's day) and
 * fills them with the grid rows carried in DriverReportInput. Each build function sets up a
 * portrait page with portraitPageHeader and stampFooter, builds a column header and a detail band,
 * and hands the rows to report::prepare. The by-days and one-day grids end with a sum row.
 * withoutSumRow keeps that row out of the detail lines, and the summary band shows it instead,
 * through lastRow or driverDaySummary.
 */
#include "ReportDrivers.h"

namespace evaluation {

namespace {

using report::Item;

// The height of one text line in millimetres. All band positions below are millimetre offsets.
constexpr qreal kLine = 4.2;

// x and width are in millimetres from the left edge of the printable area.
struct Column {
    qreal x;
    qreal width;
    Qt::Alignment align = Qt::AlignLeft;
};

// A one-line table: bold headings over the columns, a line under them, and
// a detail band with one field per column.
void oneLineTable(report::Definition& definition, const std::vector<Column>& columns,
                  const QStringList& headings, bool lineUnderEntries) {
    // headings must have at least as many entries as there are columns. Detail field i prints
    // column i of each row.
    definition.columnHeader.height = 7;
    definition.detail.height = lineUnderEntries ? 6 : 5;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        definition.columnHeader.items.push_back(
            Item::label({c.x, 0.8, c.width, kLine}, headings[int(i)], kBold, c.align));
        definition.detail.items.push_back(Item::field({c.x, 0.5, c.width, kLine}, int(i), c.align));
    }
    definition.columnHeader.items.push_back(Item::line(6, 0, kPortraitWidth, 0.2));
    // The rule under each entry sits at 5.4 mm, inside the 6 mm detail band that is chosen for
    // this case.
    if (lineUnderEntries)
        definition.detail.items.push_back(Item::line(5.4, 0, kPortraitWidth, 0.1));
}

// With no rows this returns a static empty list, so value() gives empty strings.
const QStringList& lastRow(const std::vector<QStringList>& rows) {
    static const QStringList none;
    return rows.empty() ? none : rows.back();
}

// The rows above the sum row.
std::vector<QStringList> withoutSumRow(const std::vector<QStringList>& rows) {
    // Empty input stays empty; otherwise the last row, the sum row, is dropped.
    if (rows.empty())
        return {};
    return std::vector<QStringList>(rows.begin(), rows.end() - 1);
}

} // namespace

// With only a start date the text reads "X vom A bis heute", and with only an end date it reads "X
// bis B". With neither date checked the text is rebuilt as "X über alle Tage".
QString allDriversHeading(const DriverReportInput& input, const QString& subject) {
    QString text = subject;
    QString from;
    QString to = QStringLiteral("heute");
    if (input.dateFromChecked) {
        from = input.dateFromText;
        text += QStringLiteral(" vom ") + from;
    }
    if (input.dateToChecked)
        to = input.dateToText;
    text += QStringLiteral(" bis ") + to;
    if (from.isEmpty() && to == QStringLiteral("heute"))
        text = subject + QStringLiteral(" über alle Tage");
    return text;
}

QString driverDaysHeading(const DriverReportInput& input) {
    return oneSubjectHeading(QStringLiteral("Fahrer: ") + input.driverText, input);
}

// Unlike allDriversHeading, an end date alone gives "X bis B" with no start. A start without an
// end reads "bis heute", and no date at all gives "über alle Tage".
QString oneSubjectHeading(const QString& subject, const DriverReportInput& input) {
    QString text = subject;
    QString to;
    if (input.dateFromChecked) {
        text += QStringLiteral(" vom ") + input.dateFromText;
        to = QStringLiteral("heute");
    }
    if (input.dateToChecked)
        to = input.dateToText;
    if (input.dateFromChecked || input.dateToChecked)
        text += QStringLiteral(" bis ") + to;
    else
        text += QStringLiteral(" über alle Tage");
    return text;
}

// Expects the one-day grid's rows with the sum row last, using columns 0 Abfahrt, 1 Ankunft, 7
// gefkm and 8 Dauer. With no rows, or only the sum row, the fixed dash and zero texts are
// returned.
DaySummary driverDaySummary(const std::vector<QStringList>& rows) {
    // Only the sum row: the driver made no trip that day.
    if (rows.size() <= 1)
        return {QStringLiteral("-"),     QStringLiteral("-"),     QStringLiteral("0"),
                QStringLiteral("00:00"), QStringLiteral("00:00"), QStringLiteral("00:00")};
    const QStringList& sum = rows.back();
    DaySummary summary;
    summary.driving = sum.value(8);
    summary.km = sum.value(7);
    // The end is the Ankunft of the last row above the sum row, and the start is the Abfahrt of
    // the first row.
    summary.end = rows[rows.size() - 2].value(1);
    summary.start = rows.front().value(0);
    // A first trip that left before midnight still counts on the clock.
    const int underway = clockMinutes(summary.end) - clockMinutes(summary.start);
    summary.underway = clockText(underway);
    summary.standing = clockText(underway - clockMinutes(summary.driving));
    return summary;
}

report::Document buildAllDriversReport(const DriverReportInput& input, const ReportStamp& stamp) {
    report::Definition definition = portraitDefinition(QStringLiteral("Fahrerauswertung"));
    definition.pageHeader =
        portraitPageHeader(QStringLiteral("Fahrerauswertung"), allDriversHeading(input));
    // The six columns sit at fixed millimetre positions, and the last one reaches the right edge.
    // Passing true draws a thin rule under each driver.
    oneLineTable(definition,
                 {{0, 50},
                  {52, 22, Qt::AlignRight},
                  {76, 27, Qt::AlignRight},
                  {105, 27, Qt::AlignRight},
                  {134, 23, Qt::AlignRight},
                  {159, kPortraitWidth - 159, Qt::AlignRight}},
                 {QStringLiteral("Fahrer"), QStringLiteral("Fahrtanzahl"),
                  QStringLiteral("Unterwegs"), QStringLiteral("Fahrzeit"),
                  QStringLiteral("gefahrene km"), QStringLiteral("Standzeit")},
                 true);
    definition.pageFooter = stampFooter(stamp, kPortraitWidth, 6);
    // All rows are printed, since this grid has no sum row to remove.
    return report::prepare(definition, input.rows, stamp.printedAt);
}

report::Document buildDriverDaysReport(const DriverReportInput& input, const ReportStamp& stamp) {
    report::Definition definition = portraitDefinition(QStringLiteral("Fahrerauswertung"));
    definition.pageHeader =
        portraitPageHeader(QStringLiteral("Fahrerauswertung"), driverDaysHeading(input));
    // The summary band uses columns 3 to 6 again, so the sums line up under their headings.
    const std::vector<Column> columns = {{0, 28},
                                         {30, 20, Qt::AlignRight},
                                         {52, 20, Qt::AlignRight},
                                         {74, 27, Qt::AlignRight},
                                         {103, 27, Qt::AlignRight},
                                         {132, 24, Qt::AlignRight},
                                         {158, kPortraitWidth - 158, Qt::AlignRight}};
    oneLineTable(definition, columns,
                 {QStringLiteral("Datum"), QStringLiteral("Beginn"), QStringLiteral("Ende"),
                  QStringLiteral("Unterwegs"), QStringLiteral("Fahrzeit"),
                  QStringLiteral("gefahrene km"), QStringLiteral("Standzeit")},
                 false);
    report::Band& summary = definition.summary;
    summary.height = 8;
    summary.items.push_back(Item::line(0.5, 0, kPortraitWidth, 0.2));
    summary.items.push_back(Item::label({0, 1.5, 28, kLine}, QStringLiteral("Summe:"), kBold));
    const QStringList& sums = lastRow(input.rows);
    // Takes columns 3 to 6 of the sum row (Unterwegs, Fahrzeit, gefahrene km and Standzeit).
    // Columns 0 to 2 get only the "Summe:" label.
    for (int column = 3; column <= 6; ++column) {
        const Column& c = columns[size_t(column)];
        summary.items.push_back(
            Item::label({c.x, 1.5, c.width, kLine}, sums.value(column), kBold, c.align));
    }
    definition.pageFooter = stampFooter(stamp, kPortraitWidth, 6);
    // The detail lines leave out the sum row, since the summary band already shows it.
    return report::prepare(definition, withoutSumRow(input.rows), stamp.printedAt);
}

report::Document buildDriverDayReport(const DriverReportInput& input, const ReportStamp& stamp) {
    report::Definition definition = portraitDefinition(QStringLiteral("Tagesauswertung"));
    definition.pageHeader =
        portraitPageHeader(QStringLiteral("Tagesauswertung vom ") + input.dateFromText,
                           QStringLiteral("Fahrer: ") + input.driverText);

    // Grid columns: 0 Abfahrt, 1 Ankunft, 2 Fahrzeug, 3 von, 4 nach, 5 km-abf,
    // 6 km-ank, 7 gefkm, 8 Dauer, 9 Zweck, 10 Art, 11 Bemerkung.
    struct Pair {
        Column column;
        QString top, bottom;
        int topField, bottomField;
    };
    // Each pair stacks two grid columns in one printed column, as a top line and a second line.
    // For example, Dauer (8) sits above gef. km (7). A bottomField of -1 gives Art a single line.
    const Pair pairs[] = {
        {{0, 15}, QStringLiteral("Abfahrt"), QStringLiteral("Ankunft"), 0, 1},
        {{17, 38}, QStringLiteral("von"), QStringLiteral("nach"), 3, 4},
        {{56, 20, Qt::AlignRight},
         QStringLiteral("km-Abfahrt"),
         QStringLiteral("km-Ankunft"),
         5,
         6},
        {{78, 15, Qt::AlignRight}, QStringLiteral("Dauer"), QStringLiteral("gef. km"), 8, 7},
        {{96, 32}, QStringLiteral("Zweck"), QStringLiteral("KFZ"), 9, 2},
        {{130, 7}, QStringLiteral("Art"), QString(), 10, -1},
    };
    report::Band& header = definition.columnHeader;
    report::Band& detail = definition.detail;
    header.height = 11;
    detail.height = 10;
    for (const Pair& p : pairs) {
        const Column& c = p.column;
        header.items.push_back(Item::label({c.x, 0.8, c.width, kLine}, p.top, kBold, c.align));
        detail.items.push_back(Item::field({c.x, 0.6, c.width, kLine}, p.topField, c.align));
        if (p.bottomField < 0)
            continue;
        header.items.push_back(
            Item::label({c.x, 0.8 + kLine, c.width, kLine}, p.bottom, kBold, c.align));
        detail.items.push_back(
            Item::field({c.x, 0.6 + kLine, c.width, kLine}, p.bottomField, c.align));
    }
    // The remark takes the width left from 139 mm to the right edge and is two lines high with
    // wrapping, so a long remark fills the 10 mm detail band.
    const qreal remarkX = 139;
    header.items.push_back(Item::label({remarkX, 0.8, kPortraitWidth - remarkX, kLine},
                                       QStringLiteral("Bemerkung"), kBold));
    header.items.push_back(Item::line(10, 0, kPortraitWidth, 0.1));
    Item remark = Item::field({remarkX, 0.6, kPortraitWidth - remarkX, 2 * kLine}, 11);
    remark.wrap = true;
    detail.items.push_back(remark);

    // Computed from all the rows, including the sum row, before withoutSumRow drops it for the
    // detail lines.
    const DaySummary day = driverDaySummary(input.rows);
    report::Band& summary = definition.summary;
    summary.height = 16;
    summary.items.push_back(Item::line(0.5, 0, kPortraitWidth, 0.1));
    const std::pair<QString, QString> left[] = {
        {QStringLiteral("Beginn der ersten Fahrt:"), day.start},
        {QStringLiteral("Ende der letzten Fahrt:"), day.end},
        {QStringLiteral("gefahrene km:"), day.km}};
    const std::pair<QString, QString> right[] = {{QStringLiteral("Unterwegs:"), day.underway},
                                                 {QStringLiteral("Fahrzeit:"), day.driving},
                                                 {QStringLiteral("Standzeit:"), day.standing}};
    for (int i = 0; i < 3; ++i) {
        // The lines step 4.6 mm apart, at 2, 6.6 and 11.2, so the third ends at 15.4 mm, inside
        // the 16 mm band.
        const qreal y = 2 + i * (kLine + 0.4);
        summary.items.push_back(Item::label({0, y, 50, kLine}, left[i].first, kBold));
        summary.items.push_back(
            Item::label({50, y, 20, kLine}, left[i].second, kBold, Qt::AlignRight));
        summary.items.push_back(Item::label({100, y, 30, kLine}, right[i].first, kBold));
        summary.items.push_back(
            Item::label({130, y, 20, kLine}, right[i].second, kBold, Qt::AlignRight));
    }
    definition.pageFooter = stampFooter(stamp, kPortraitWidth, 6);
    // The detail lines get the trip and standing rows only; the sum row goes into the summary
    // above.
    return report::prepare(definition, withoutSumRow(input.rows), stamp.printedAt);
}

} // namespace evaluation
