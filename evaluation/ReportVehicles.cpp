/*
 * Builds the portrait vehicle kilometres report from the rows of the shown table. The heading
 * comes from the vehicle filter. Seven columns share one layout for captions, detail fields and
 * sums. Every row but the last is printed as detail, and the last row is printed in bold as the
 * summary.
 */
#include "ReportVehicles.h"

namespace evaluation {

QString vehicleReportHeading(const VehicleReportInput& input) {
    // An empty vehicle text gives the all-subjects heading with "alle Fahrzeuge" as its subject.
    // Otherwise the heading reads "Fahrzeug: " followed by the text.
    if (input.vehicleText.isEmpty())
        return allDriversHeading(input, QStringLiteral("alle Fahrzeuge"));
    return oneSubjectHeading(QStringLiteral("Fahrzeug: ") + input.vehicleText, input);
}

report::Document buildVehicleKmReport(const VehicleReportInput& input, const ReportStamp& stamp) {
    using report::Item;
    constexpr qreal kLine = 4.2;
    report::Definition definition = portraitDefinition(QStringLiteral("Fahrzeugauswertung"));
    definition.pageHeader =
        portraitPageHeader(QStringLiteral("Fahrzeugauswertung"), vehicleReportHeading(input));
    const QStringList headings = {QStringLiteral("Fahrzeug"),     QStringLiteral("unzugeordnet"),
                                  QStringLiteral("privat"),       QStringLiteral("Arbeitsweg"),
                                  QStringLiteral("geschäftlich"), QStringLiteral("Gesamt"),
                                  QStringLiteral("Privatanteil")};
    const qreal firstWidth = 40;
    // Column 0 takes 40 mm, 39 of it for text and 1 mm as a gap. The six number columns split the
    // remaining width evenly, column c starting at 40 + (c - 1) * width.
    const qreal width = (kPortraitWidth - firstWidth) / 6;
    const auto rect = [&](int column, qreal y) {
        return column == 0 ? QRectF(0, y, firstWidth - 1, kLine)
                           : QRectF(firstWidth + (column - 1) * width, y, width, kLine);
    };
    const auto align = [](int column) { return column == 0 ? Qt::AlignLeft : Qt::AlignRight; };

    report::Band& header = definition.columnHeader;
    report::Band& detail = definition.detail;
    report::Band& summary = definition.summary;
    header.height = 7;
    detail.height = 6;
    summary.height = 7;
    // The last row is taken as the sum row. QStringList::value gives an empty text for any missing
    // cell, and with no rows at all nothing is summed.
    const QStringList sums = input.rows.empty() ? QStringList() : input.rows.back();
    for (int column = 0; column < headings.size(); ++column) {
        header.items.push_back(
            Item::label(rect(column, 0.8), headings[column], kBold, align(column)));
        // The field index is the column's position in each row's QStringList.
        detail.items.push_back(Item::field(rect(column, 0.5), column, align(column)));
        summary.items.push_back(
            Item::label(rect(column, 1.5), sums.value(column), kBold, align(column)));
    }
    header.items.push_back(Item::line(6, 0, kPortraitWidth, 0.2));
    detail.items.push_back(Item::line(5.4, 0, kPortraitWidth, 0.1));
    summary.items.push_back(Item::line(0.5, 0, kPortraitWidth, 0.2));
    definition.pageFooter = stampFooter(stamp, kPortraitWidth, 6);

    // The rows are copied so the sum row can be dropped here and not printed as detail as well as
    // in the summary.
    std::vector<QStringList> rows = input.rows;
    if (!rows.empty())
        rows.pop_back();
    return report::prepare(definition, rows, stamp.printedAt);
}

} // namespace evaluation
