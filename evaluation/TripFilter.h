#pragma once

#include "db/DateTimeText.h"
#include "db/Params.h"

#include <QDate>
#include <QString>
#include <optional>

// The evaluation's filter and the statements it selects the logbook with.
// Every filter value is typed and reaches the statement as a bound parameter;
// the statement text only says which filters are set.
namespace evaluation {

// The remark list: "alle", "ja" (a remark), "keine" (the empty remark).
enum class RemarkChoice { Any, Present, Empty };

inline constexpr int kKmFromNone = 0;      // lower odometer bound when none is typed
inline constexpr int kKmToNone = 3000000;  // upper odometer bound when none is typed
inline constexpr int kSampleVehicleId = 1; // T_KFZ.ID of the sample vehicle
// First day when no start date is set.
inline const QDate kNoStartDate = db::datetext::noDate();

struct TripFilter {
    // T_KFZ, T_Fahrer, T_Orte (from, to), T_Zweck, T_Kategorie and T_ART IDs;
    // none means "alle": every entry that has such a reference.
    std::optional<int> gFilterVehicle;
    std::optional<int> gFilterDriver;
    std::optional<int> gFilterFrom;
    std::optional<int> gFilterTo;
    std::optional<int> gFilterPurpose;
    std::optional<int> gFilterCategory;
    std::optional<int> gFilterKind;
    int gFilterKmFrom = kKmFromNone;      // lowest departure reading
    int gFilterKmTo = kKmToNone;          // highest arrival reading
    QDate gFilterDateFrom = kNoStartDate; // departures from this day, 00:00:00
    QDate gFilterDateTo;                  // arrivals up to this day, 23:59:59
    RemarkChoice gFilterRemark = RemarkChoice::Any;
    bool gFilterSample = true; // leave the sample vehicle out (T_Optionen.Muster 0)
};

// Resets everything but the vehicle: no restriction, dates up to today.
void ClearFilter(TripFilter& filter, const QDate& today, bool sampleIncluded);

// A statement and the values bound to it, to be run again as it stands.
struct TripQuery {
    QString sql;
    db::Params params;
};

// The entries that pass the filter, ordered by departure, with the columns
// ID, AbDat, AnDat, km_Ab, km_An, Bemerkung, Art (kind abbreviation) and the
// names Zweck, Start, Ziel, KFZ, Fahrer and Kategorie: the printed list.
// Every entry needs all its references, so opening entries are never in it.
TripQuery TripReportQuery(const TripFilter& filter);

// The same selection with the references as IDs (KFZ, Fahrer, Zweck,
// Kategorie, Art, Start, Ziel): the list on screen looks the names up itself.
TripQuery TripListQuery(const TripFilter& filter);

// Upper estimate of the number of entries TripListQuery returns, cheap to
// read (the entries of the chosen vehicle, or the highest entry ID).
TripQuery TripEstimateQuery(const TripFilter& filter);

// An odometer bound typed into a filter field: blanks around the digits are
// ignored, an empty field gives emptyValue; nullopt when the text is not a
// whole number of up to seven digits.
std::optional<int> ParseKmBound(const QString& text, int emptyValue);

} // namespace evaluation
