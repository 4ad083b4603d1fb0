#pragma once

#include "db/Connection.h"
#include "platform/Clock.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// Database work around the list of open vehicles and the main window's
// settings. Created by its caller for one task and released afterwards.
class TDataBase {
public:
    explicit TDataBase(platform::Clock& clock);

    void LoadVehicles();
    int VehicleRowCount(int& count);
    void FillVehicleArrays(QStringList& names, QVector<int>& ids, QVector<int>& inspKm,
                           QStringList& inspDates, QVector<int>& km, QVector<bool>& closed,
                           QVector<int>& inputMethods, QVector<int>& deviceIds);
    void ReadStartOptions(int& startIndex, const QVector<int>& vehicleIds, int& left, int& top);
    void StoreSelectedVehicle(int vehicleId);
    void UpdateInspection(int vehicleId, int inspectionKm, const QString& inspectionDate);
    // Writes the vehicle and its opening logbook entry in one transaction;
    // returns the new vehicle's ID.
    int InsertVehicle(const QString& name, const QString& startDate, int startKm, int inspectionKm,
                      const QString& inspectionDate, int inputMethod, int deviceVehicleId);
    void CloseVehicleSets();
    // Stores the main window's position; SaveWindowPosition then waits 400 ms.
    void StoreWindowPosition(int left, int top);
    void SaveWindowPosition(int left, int top);

    int selectedVehicleId() const { return FSelectedVehicleID; }

private:
    platform::Clock& FClock;
    int FSelectedVehicleID = 0;
    std::unique_ptr<db::Recordset> FVehicleSet;
    int FRow = 0;
};

// Loads the open vehicles into the program-wide vehicle arrays in the order
// the operations require: LoadVehicles, VehicleRowCount, sizing the arrays,
// FillVehicleArrays. The vehicle set stays open for ReadStartOptions.
void LoadVehicleArrays(TDataBase& data);
