#include "VehicleOverview.h"

#include "SchemaUpdate.h"
#include "db/DateTimeText.h"
#include "global.h"

namespace {

constexpr int kDueKm = 1000;
constexpr int kDueDays = 30;

} // namespace

InspectionView InspectionDetails(int currentKm, int inspectionKm, const QString& inspectionDate,
                                 const QDate& today) {
    InspectionView view;
    if (inspectionKm != 0) {
        const int left = inspectionKm - currentKm;
        view.kmText = QString::number(left);
        view.kmDue = left < kDueKm;
    }
    if (!inspectionDate.trimmed().isEmpty() && inspectionDate != db::datetext::noDateText()) {
        view.dateText = inspectionDate;
        if (const auto date = db::datetext::parseDisplay(inspectionDate))
            view.dateDue = today.daysTo(date->date()) < kDueDays;
    }
    return view;
}

int WaitingRawTripCount(int vehicleId) {
    const std::optional<QString> key = CardVehicleKeyOf(*gConnection, vehicleId);
    if (!key)
        return 0;
    // Read from the counts the triggers on T_basis keep. A database of an
    // earlier version that could not get that table (a read-only file) is
    // counted from the index of the waiting trips, which holds only those.
    if (gWaitingCountKept) {
        db::Recordset kept = gConnection->query(WaitingRawTripCountSql(), {*key});
        return kept.isEmpty() ? 0 : kept["Anzahl"].asInt();
    }
    return gConnection->query(WaitingRawTripIndexCountSql(), {*key})["Anzahl"].asInt();
}

QString WaitingRawTripCountSql() {
    return QStringLiteral("SELECT Anzahl FROM ") + kWaitingCountTable +
           QStringLiteral(" WHERE KFZid=?");
}

QString WaitingRawTripIndexCountSql() {
    // A row without a kind letter is a waiting trip too; only "M" marks a point.
    return QStringLiteral("SELECT COUNT(*) AS Anzahl FROM T_basis WHERE KFZid=? AND ") +
           kWaitingRawTripCondition;
}

QString WaitingRawTripText(int count) {
    return count < 1 ? QStringLiteral("keine") : QString::number(count);
}
