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
    if (form.filter().gFilterDateTo.isValid())
        range.to = QDateTime(form.filter().gFilterDateTo, QTime(23, 59, 59));
    return range;
}

void startGrid(QTableWidget* grid, const QStringList& headings, const std::vector<int>& widths) {
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < int(widths.size()); ++c)
        grid->setColumnWidth(
            c, std::max(widths[std::size_t(c)], grid->horizontalHeader()->sectionSizeHint(c)));
}

RowSink appendTo(QTableWidget* grid) {
    return [grid](const QStringList& row) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < row.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(row[c]));
    };
}

RowSink appendTo(QStandardItemModel* model) {
    return [model](const QStringList& row) {
        QList<QStandardItem*> items;
        for (const QString& text : row)
            items << new QStandardItem(text);
        model->appendRow(items);
    };
}

} // namespace

DriverTimeGrids::DriverTimeGrids() = default;
DriverTimeGrids::~DriverTimeGrids() = default;

void DriverTimeGrids::TabFahrer(TF_AuswertungVeMo& form) {
    startGrid(form.SGFahrer, allDriversHeadings(), allDriversWidths());
    allDriversTable(*gConnection, rangeOf(form), appendTo(form.SGFahrer));
}

void DriverTimeGrids::Tab1Fahrer(TF_AuswertungVeMo& form) {
    startGrid(form.SGFahrerTab, driverDaysHeadings(), driverDaysWidths());
    if (form.filter().gFilterDriver)
        driverDaysTable(*gConnection, *form.filter().gFilterDriver, rangeOf(form),
                        appendTo(form.SGFahrerTab));
}

void DriverTimeGrids::TabTagFahrer(TF_AuswertungVeMo& form) {
    QStandardItemModel* table = tableOn(form, oneDayHeadings(), oneDayWidths());
    if (form.filter().gFilterDriver)
        driverDayTable(*gConnection, *form.filter().gFilterDriver, form.filter().gFilterDateFrom,
                       appendTo(table));
}

void DriverTimeGrids::TabFahrzeuge(TF_AuswertungVeMo& form) {
    static const std::vector<int> widths{200, 90, 70, 90, 90, 80, 90};
    QStandardItemModel* table = tableOn(form, vehicleKmHeadings(), widths);
    VehicleKmFilter filter;
    filter.range = rangeOf(form);
    filter.vehicleId = form.filter().gFilterVehicle;
    filter.includeSampleVehicle = !form.filter().gFilterSample;
    const std::vector<VehicleKm> rows = vehicleKm(*gConnection, filter);
    const RowSink append = appendTo(table);
    for (const VehicleKm& row : rows)
        append(vehicleKmRow(row));
    append(vehicleKmSumRow(rows));
}

QStandardItemModel* DriverTimeGrids::tableOn(TF_AuswertungVeMo& form, const QStringList& headings,
                                             const std::vector<int>& widths) {
    if (!m_table || m_table->parent() != &form)
        m_table = new QStandardItemModel(&form);
    m_table->clear();
    m_table->setHorizontalHeaderLabels(headings);
    form.sgFahrten->setModel(m_table);
    for (int c = 0; c < int(widths.size()); ++c)
        form.sgFahrten->setColumnWidth(
            c, std::max(widths[std::size_t(c)],
                        form.sgFahrten->horizontalHeader()->sectionSizeHint(c)));
    return m_table;
}
