/*
 * Connects the evaluation window to the driver and vehicle table builders. Each view first resets
 * its target, either a QTableWidget of the form or the shared model from tableOn placed on
 * sgFahrten, with headings, column widths and alignment. It then passes the filter's range and a
 * sink that appends each row as it arrives. rangeOf turns the filter dates into whole days, and
 * the NumberColumns lists decide which cells stand right-aligned, headings included.
 */
#include "DriverTimeGrids.h"

#include "AuswertVeMoMaske.h"
#include "DriverTimeTables.h"
#include "DriverTimes.h"
#include "VehicleKmTable.h"
#include "app/global.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

namespace {

using namespace evaluation;

DriverTimeRange rangeOf(const TF_AuswertungVeMo& form) {
    DriverTimeRange range;
    range.from = QDateTime(form.filter().gFilterDateFrom, QTime(0, 0));
    // Without a valid end date the range has no upper bound; otherwise it runs to the last second
    // of the end day.
    if (form.filter().gFilterDateTo.isValid())
        range.to = QDateTime(form.filter().gFilterDateTo, QTime(23, 59, 59));
    return range;
}

// The columns holding numbers, times and durations, which stand right-aligned
// as in the printed reports; the other columns hold names and dates.
using NumberColumns = QList<int>;
const NumberColumns kAllDriversNumbers{1, 2, 3, 4, 5};
const NumberColumns kDriverDaysNumbers{1, 2, 3, 4, 5, 6};
// In the one-day table these are KM-Abf., KM-Ank., gef. km and Dauer; the times of day in columns
// 0 and 1 stay left-aligned.
const NumberColumns kOneDayNumbers{5, 6, 7, 8};
const NumberColumns kVehicleNumbers{1, 2, 3, 4, 5, 6};

constexpr Qt::Alignment kNumberAlignment = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kTextAlignment = Qt::AlignLeft | Qt::AlignVCenter;

Qt::Alignment alignmentOf(const NumberColumns& numbers, int column) {
    return numbers.contains(column) ? kNumberAlignment : kTextAlignment;
}

void startGrid(QTableWidget* grid, const QStringList& headings, const std::vector<int>& widths,
               const NumberColumns& numbers) {
    // clear() drops the items and the header items, so the heading alignment is set again below;
    // the rows are removed separately.
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < int(headings.size()); ++c)
        grid->horizontalHeaderItem(c)->setTextAlignment(alignmentOf(numbers, c));
    // A width never falls below the heading's size hint, so no heading is cut off.
    for (int c = 0; c < int(widths.size()); ++c)
        grid->setColumnWidth(
            c, std::max(widths[std::size_t(c)], grid->horizontalHeader()->sectionSizeHint(c)));
}

RowSink appendTo(QTableWidget* grid, const NumberColumns& numbers) {
    return [grid, numbers](const QStringList& row) {
        const int r = grid->rowCount();
        // Each row goes at the end, one item per cell, each with its column's alignment.
        grid->insertRow(r);
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            item->setTextAlignment(alignmentOf(numbers, c));
            grid->setItem(r, c, item);
        }
    };
}

RowSink appendTo(QStandardItemModel* model, const NumberColumns& numbers) {
    return [model, numbers](const QStringList& row) {
        QList<QStandardItem*> items;
        for (const QString& text : row) {
            items << new QStandardItem(text);
            // The index of the item just appended is its column.
            items.back()->setTextAlignment(alignmentOf(numbers, int(items.size()) - 1));
        }
        model->appendRow(items);
    };
}

} // namespace

DriverTimeGrids::DriverTimeGrids() = default;
DriverTimeGrids::~DriverTimeGrids() = default;

void DriverTimeGrids::TabFahrer(TF_AuswertungVeMo& form) {
    startGrid(form.SGFahrer, allDriversHeadings(), allDriversWidths(), kAllDriversNumbers);
    allDriversTable(*gConnection, rangeOf(form), appendTo(form.SGFahrer, kAllDriversNumbers));
}

void DriverTimeGrids::Tab1Fahrer(TF_AuswertungVeMo& form) {
    startGrid(form.SGFahrerTab, driverDaysHeadings(), driverDaysWidths(), kDriverDaysNumbers);
    // Without a selected driver only the headings remain.
    if (form.filter().gFilterDriver)
        driverDaysTable(*gConnection, *form.filter().gFilterDriver, rangeOf(form),
                        appendTo(form.SGFahrerTab, kDriverDaysNumbers));
}

void DriverTimeGrids::TabTagFahrer(TF_AuswertungVeMo& form) {
    QStandardItemModel* table = tableOn(form, oneDayHeadings(), oneDayWidths(), kOneDayNumbers);
    if (form.filter().gFilterDriver)
        driverDayTable(*gConnection, *form.filter().gFilterDriver, form.filter().gFilterDateFrom,
                       appendTo(table, kOneDayNumbers));
}

void DriverTimeGrids::TabFahrzeuge(TF_AuswertungVeMo& form) {
    // Seven widths, the first for the vehicle name.
    static const std::vector<int> widths{200, 90, 70, 90, 90, 80, 90};
    QStandardItemModel* table = tableOn(form, vehicleKmHeadings(), widths, kVehicleNumbers);
    VehicleKmFilter filter;
    filter.range = rangeOf(form);
    filter.vehicleId = form.filter().gFilterVehicle;
    // The filter's sample flag excludes the sample vehicle, hence the negation.
    filter.includeSampleVehicle = !form.filter().gFilterSample;
    const std::vector<VehicleKm> rows = vehicleKm(*gConnection, filter);
    const RowSink append = appendTo(table, kVehicleNumbers);
    for (const VehicleKm& row : rows)
        append(vehicleKmRow(row));
    // The sum row follows every vehicle row and is added even when there are none.
    append(vehicleKmSumRow(rows));
}

QStandardItemModel* DriverTimeGrids::tableOn(TF_AuswertungVeMo& form, const QStringList& headings,
                                             const std::vector<int>& widths,
                                             const QList<int>& numberColumns) {
    // The model is reused while it belongs to this form; a different form gets a new one, owned
    // and deleted by that form.
    if (!m_table || m_table->parent() != &form)
        m_table = new QStandardItemModel(&form);
    m_table->clear();
    m_table->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < int(headings.size()); ++c)
        m_table->horizontalHeaderItem(c)->setTextAlignment(alignmentOf(numberColumns, c));
    // The model is set before the widths, since the view's columns come from it.
    form.sgFahrten->setModel(m_table);
    for (int c = 0; c < int(widths.size()); ++c)
        form.sgFahrten->setColumnWidth(
            c, std::max(widths[std::size_t(c)],
                        form.sgFahrten->horizontalHeader()->sectionSizeHint(c)));
    return m_table;
}
