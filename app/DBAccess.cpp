/*
 * Reads and writes the vehicle table and the options row through the shared connection
 * gConnection. The vehicle list is loaded into a recordset held by TDataBase, counted, copied into
 * caller-sized arrays and rewound. Only then are the start options read, which may use its first
 * row; CloseVehicleSets ends that set. Writes that change vehicles run in a transaction together
 * with their journal rows, so both are committed together.
 */
#include "DBAccess.h"

#include "db/DateTimeText.h"
#include "db/Journal.h"
#include "global.h"

#include <algorithm>

namespace {

// Turns a date as shown to the user into a query parameter. Text that does not parse throws a
// DbError naming that text, before the statement that needs it runs.
QDateTime dateParam(const QString& text) {
    if (auto value = db::datetext::parseDisplay(text))
        return *value;
    throw db::DbError(QStringLiteral("'%1' ist kein gültiges Datum.").arg(text));
}

} // namespace

TDataBase::TDataBase(platform::Clock& clock) : FClock(clock) {}

void TDataBase::LoadVehicles() {
    // The current reading of each vehicle is its highest arrival reading, or
    // its start reading without entries. The correlated MAX is answered from
    // the (KFZ, km_an) index, so a large logbook costs no scan.
    FVehicleSet = std::make_unique<db::Recordset>(gConnection->query(QStringLiteral(
        "SELECT T_KFZ.*, (SELECT MAX(km_an) FROM T_vemo WHERE T_vemo.KFZ = T_KFZ.ID) AS MAXKM "
        "FROM T_KFZ WHERE Abgeschlossen=0 ORDER BY KZuFzg COLLATE GERMAN_NOCASE, KZuFzg")));
}

int TDataBase::VehicleRowCount(int& count) {
    count = FVehicleSet ? FVehicleSet->rowCount() : 0;
    return count;
}

void TDataBase::FillVehicleArrays(QStringList& names, QVector<int>& ids, QVector<int>& inspKm,
                                  QStringList& inspDates, QVector<int>& km, QVector<bool>& closed,
                                  QVector<int>& inputMethods, QVector<int>& deviceIds) {
    // The arrays must already hold at least rowCount entries: rows are written by index, never
    // appended.
    FRow = 0;
    db::Recordset& set = *FVehicleSet;
    set.moveFirst();
    while (!set.eof()) {
        names[FRow] = set["KZuFzg"].asString();
        ids[FRow] = set["ID"].asInt();
        inspKm[FRow] = set["InspKM"].asInt();
        inspDates[FRow] = set["InspDat"].asString();
        inputMethods[FRow] =
            db::Field(QStringLiteral("Eingabeart"), set["Eingabeart"].asString(), false).asInt();
        deviceIds[FRow] = set["KFZID"].asInt();
        closed[FRow] = set["Abgeschlossen"].asInt() != 0;
        const db::Field maxKm = set["MAXKM"];
        // MAXKM is null for a vehicle without entries. With AnfKM 12000 and no entries, km is
        // 12000.
        km[FRow] = maxKm.isNull() ? set["AnfKM"].asInt() : maxKm.asInt();
        set.moveNext();
        ++FRow;
    }
    --FRow;
    // Rewound so that ReadStartOptions finds the first vehicle in the current row.
    set.moveFirst();
}

void TDataBase::ReadStartOptions(int& startIndex, const QVector<int>& vehicleIds, int& left,
                                 int& top) {
    db::Recordset options = gConnection->query(
        QStringLiteral("SELECT lKFZ,KFZ,Fensterpos_X,Fensterpos_Y FROM T_Optionen"));
    left = options["Fensterpos_X"].asInt();
    top = options["Fensterpos_Y"].asInt();
    // With lKFZ 0 the first vehicle of the loaded set is chosen, otherwise the stored KFZ. An ID
    // that is not among the open vehicles gives indexOf -1, which is clamped to index 0.
    if (options["lKFZ"].asInt() == 0)
        FSelectedVehicleID =
            (FVehicleSet && !FVehicleSet->eof()) ? (*FVehicleSet)["ID"].asInt() : 0;
    else
        FSelectedVehicleID = options["KFZ"].isNull() ? 0 : options["KFZ"].asInt();
    startIndex = std::max<qsizetype>(0, vehicleIds.indexOf(FSelectedVehicleID));
}

void TDataBase::StoreSelectedVehicle(int vehicleId) {
    gConnection->exec(QStringLiteral("UPDATE T_Optionen SET KFZ=?"), {vehicleId});
}

void TDataBase::UpdateInspection(int vehicleId, int inspectionKm, const QString& inspectionDate) {
    // The new inspection values and their journal row are committed together. An unparsable date
    // throws before the update runs.
    db::Transaction transaction(*gConnection);
    gConnection->exec(QStringLiteral("UPDATE T_KFZ SET InspKM=?, InspDat=? WHERE ID=?"),
                      {inspectionKm, dateParam(inspectionDate), vehicleId});
    db::journal::appendRow(*gConnection, db::journal::kInspectionChanged, db::journal::kVehicles,
                           vehicleId);
    transaction.commit();
}

int TDataBase::InsertVehicle(const QString& name, const QString& startDate, int startKm,
                             int inspectionKm, const QString& inspectionDate, int inputMethod,
                             int deviceVehicleId) {
    // Card trips find their vehicle by this number; without one they never could.
    if (inputMethod == kCardInput && deviceVehicleId < 0)
        throw db::DbError(QStringLiteral("Ein Fahrzeug mit der Eingabeart \"Travio\" braucht "
                                         "seine Fahrzeug-ID (eine ganze Zahl ab 0)."));
    // Both dates are parsed before the transaction opens, so bad input throws without touching the
    // database.
    const QDateTime start = dateParam(startDate);
    const QDateTime inspection = dateParam(inspectionDate);
    db::Transaction transaction(*gConnection);
    gConnection->exec(QStringLiteral("INSERT INTO T_KFZ (KZuFzg, AnfKM, InspKM, InspDat, "
                                     "Eingabeart, KFZID) VALUES (?, ?, ?, ?, ?, ?)"),
                      {name, startKm, inspectionKm, inspection, inputMethod, deviceVehicleId});
    // Read right after each insert, because the next insert replaces the last insert ID.
    const int id = int(gConnection->lastInsertId());
    // The opening entry arrives at the start date with the start reading as km_an. LoadVehicles
    // therefore reports startKm as the current reading until later entries raise MAXKM.
    gConnection->exec(QStringLiteral("INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_an, Art, Zweck, "
                                     "Erfasst) VALUES (?, ?, ?, ?, 99, 1, ?)"),
                      {id, start, start, startKm, db::journal::recordingTime()});
    const qint64 openingEntry = gConnection->lastInsertId();
    // Both journal rows go through one writer inside the same transaction, the vehicle first and
    // its opening entry after it.
    db::journal::Writer journal(*gConnection);
    journal.appendRow(db::journal::kVehicleCreated, db::journal::kVehicles, id);
    journal.appendRow(db::journal::kOpeningEntry, db::journal::kEntries, openingEntry);
    transaction.commit();
    return id;
}

void TDataBase::CloseVehicleSets() {
    FVehicleSet.reset();
}

void TDataBase::StoreWindowPosition(int left, int top) {
    gConnection->exec(QStringLiteral("UPDATE T_Optionen SET Fensterpos_X=?, Fensterpos_Y=?"),
                      {left, top});
}

void TDataBase::SaveWindowPosition(int left, int top) {
    StoreWindowPosition(left, top);
    FClock.wait(400);
}

void LoadVehicleArrays(TDataBase& data) {
    data.LoadVehicles();
    data.VehicleRowCount(gVehicleCount);
    ResizeVehicleArrays(gVehicleCount);
    data.FillVehicleArrays(gVehicleNames, gVehicleIDs, gVehicleInspKm, gVehicleInspDates,
                           gVehicleKm, gVehicleClosed, gVehicleInputMethods, gVehicleDeviceIDs);
}
