/*
 * Turns the evaluation window's current view into a printable report value. currentReport picks
 * the report kind from form.gEvalView. The trip list takes the connection, its SQL text, its
 * parameters and every filter control's text, so the selection can run again. The driver and
 * vehicle views copy the rows their grids show now, as text, and driverInput adds the driver box
 * and the date filter. A view the switch does not name gives no report.
 */
#include "EvaluationReportRequest.h"

#include "AuswertVeMoMaske.h"
#include "app/global.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>

namespace evaluation {

namespace {

// Reads the widget cell by cell. A cell without an item becomes an empty string, so every row has
// columnCount entries and column i still lines up with heading i.
std::vector<QStringList> rowsOf(const QTableWidget* grid) {
    std::vector<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

// Works like the QTableWidget overload but reads each cell's display data as text. A null model
// gives no rows, because the loop condition checks it before asking for rowCount.
std::vector<QStringList> rowsOf(const QAbstractItemModel* model) {
    std::vector<QStringList> rows;
    for (int r = 0; model && r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        rows.push_back(row);
    }
    return rows;
}

// The rows are taken by value and moved in. The checked states come from the two checkboxes, but
// the date texts come from the form's stored gDateFromText and gDateToText, not from the date
// edits.
DriverReportInput driverInput(const TF_AuswertungVeMo& form, std::vector<QStringList> rows) {
    DriverReportInput input;
    input.rows = std::move(rows);
    input.driverText = form.cbFahrer->currentText();
    input.dateFromChecked = form.cbxAbDat->isChecked();
    input.dateToChecked = form.cbxAnDat->isChecked();
    input.dateFromText = form.gDateFromText;
    input.dateToText = form.gDateToText;
    return input;
}

} // namespace

std::optional<EvaluationReport> currentReport(const TF_AuswertungVeMo& form) {
    switch (form.gEvalView) {
    case TF_AuswertungVeMo::TripList: {
        TripReportInput input;
        // The report keeps the connection, the SQL and its parameters rather than the screen rows,
        // so the query is run again when the report is built.
        input.query = TripReportSource{gConnection, form.gTripSql.sql, form.gTripSql.params};
        input.dateFromChecked = form.cbxAbDat->isChecked();
        input.dateFrom = form.dtpAbDat->date();
        input.dateToChecked = form.cbxAnDat->isChecked();
        input.dateTo = form.dtpAnDat->date();
        input.vehicleText = form.cbFahrzeug->currentText();
        input.driverText = form.cbFahrer->currentText();
        input.fromText = form.cbVon->currentText();
        input.toText = form.cbNach->currentText();
        input.purposeText = form.cbZweck->currentText();
        input.categoryText = form.cbKategorie->currentText();
        input.kindText = form.cbArt->currentText();
        input.remarkText = form.cbBemerkung->currentText();
        input.kmFromText = form.eKMAbf->text();
        input.kmToText = form.eKMAnk->text();
        return input;
    }
    case TF_AuswertungVeMo::AllDrivers:
        return AllDriversReport{driverInput(form, rowsOf(form.SGFahrer))};
    case TF_AuswertungVeMo::DriverByDays:
        return DriverDaysReport{driverInput(form, rowsOf(form.SGFahrerTab))};
    case TF_AuswertungVeMo::DriverOneDay:
        // The one-day view and the vehicle view both read their rows from the model of sgFahrten.
        return DriverDayReport{driverInput(form, rowsOf(form.sgFahrten->model()))};
    case TF_AuswertungVeMo::Vehicles: {
        // vehicleText stays empty unless the form's filter has gFilterVehicle set.
        VehicleReportInput input{driverInput(form, rowsOf(form.sgFahrten->model())), {}};
        if (form.filter().gFilterVehicle)
            input.vehicleText = form.cbFahrzeug->currentText();
        return VehicleKmReport{input};
    }
    // Any other view value gives std::nullopt, and the caller has nothing to print.
    default:
        return std::nullopt;
    }
}

} // namespace evaluation
