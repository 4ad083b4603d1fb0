#pragma once

#include "ReportCommon.h"

#include "db/Params.h"

#include <QDate>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace evaluation {

// One entry of the trip query as the printed trip list shows it.
struct TripReportRow {
    QDateTime departure;
    QDateTime arrival;
    QString start;
    QString destination;
    qint64 departureKm = 0;
    qint64 arrivalKm = 0;
    QString vehicle;
    QString driver;
    QString category;
    QString purpose;
    QString kind; // kind abbreviation
    QString remark;
    QDateTime recorded; // invalid for an entry recorded before this was kept
};

// The trip query as it stands, run again for every pass over the report:
// a fleet's logbook is printed without holding its entries in memory.
struct TripReportSource {
    std::shared_ptr<db::Connection> connection;
    QString sql;
    db::Params params;
};

// What the printed trip list (`TQuickReport`) takes from the evaluation
// window: the rows of its trip query and the state of its filter controls.
struct TripReportInput {
    std::optional<TripReportSource> query;         // the rows, read when they are printed
    std::vector<TripReportRow> rows;               // the rows themselves, when there is no query
    bool dateFromChecked = false;                  // cbxAbDat
    QDate dateFrom;                                // dtpAbDat
    bool dateToChecked = false;                    // cbxAnDat
    QDate dateTo;                                  // dtpAnDat
    QString vehicleText;                           // cbFahrzeug
    QString driverText;                            // cbFahrer
    QString fromText = QStringLiteral("alle");     // cbVon
    QString toText = QStringLiteral("alle");       // cbNach
    QString purposeText = QStringLiteral("alle");  // cbZweck
    QString categoryText = QStringLiteral("alle"); // cbKategorie
    QString kindText = QStringLiteral("alle");     // cbArt
    QString remarkText = QStringLiteral("alle");   // cbBemerkung
    QString kmFromText;                            // eKMAbf
    QString kmToText;                              // eKMAnk
};

// Kilometres per trip kind over the rows the trip list shows.
struct KindTotals {
    qint64 unassigned = 0;
    qint64 privateKm = 0;
    qint64 commute = 0;
    qint64 business = 0;
    qint64 total() const { return unassigned + privateKm + commute + business; }
};

// The report's rows in order, read as often as needed.
class TripRowCursor {
public:
    virtual ~TripRowCursor() = default;
    // The next call of next() reads the row with this index.
    virtual void seek(qint64 row) = 0;
    virtual bool next(TripReportRow& row) = 0;
};
std::unique_ptr<TripRowCursor> tripRowCursor(const TripReportInput& input);

// What the report says about all its listed rows: the totals and the first
// and last day (invalid when no listed entry has dates).
struct TripReportFacts {
    KindTotals totals;
    QDate firstDeparture;
    QDate lastArrival;
};
TripReportFacts tripReportFacts(TripRowCursor& rows);

// Runs the trip query and reads its rows (columns AbDat, AnDat, km_Ab,
// km_An, Bemerkung, Art, Zweck, Start, Ziel, KFZ, Fahrer, Kategorie, Erfasst).
std::vector<TripReportRow> readTripReportRows(db::Connection& connection, const QString& sql,
                                              const db::Params& params = {});

// The texts an entry prints, in the order of the detail band's fields: the
// twelve columns, then "nachgetragen am …" or nothing.
QStringList tripReportTexts(const TripReportRow& row);

// The totals of the listed rows: entries of kind "n" are not listed; the
// first letter of the kind picks U, P, A or G, other letters count nowhere.
KindTotals tripKindTotals(const std::vector<TripReportRow>& rows);
// "Auswertung vom … bis …" from the date boxes or the first and last listed entry.
QString tripDateText(const TripReportInput& input);
// The "gesetzte Filter:" text.
QString tripFilterText(const TripReportInput& input);

report::Definition tripReportDefinition(const TripReportInput& input, const ReportStamp& stamp);
// The report laid out page by page over its rows (preview, printing, PDF).
std::unique_ptr<report::PagedReport> pagedTripReport(const TripReportInput& input,
                                                     const ReportStamp& stamp);
// Every page held as data.
report::Document buildTripReport(const TripReportInput& input, const ReportStamp& stamp);

} // namespace evaluation
