#pragma once

#include <QString>
#include <vector>

// Database work of the vehicle windows beyond TDataBase. Every statement runs
// on gConnection; every value is a bound parameter.
namespace masterdata {

// Whether a vehicle (open or closed) already carries the name, compared
// without regard to case, umlauts included ("ab-cd 1" matches "AB-CD 1").
bool vehicleNameExists(const QString& name);

// The name of the open memory-card vehicle that carries the device vehicle
// number; empty when there is none.
QString openCardVehicleWithDeviceNumber(int deviceNumber);

// Number of vehicles that are not closed.
int openVehicleCount();

// What a closed vehicle holds in T_KFZ.Abgeschlossen. Earlier versions stored
// -1; every reader tests for 0 (open) and anything else, so both read closed.
inline constexpr int kClosedVehicle = 1;

// Closes the vehicle and makes the first open vehicle by name (in German
// order, as the main window lists them) the main window's stored vehicle,
// both in one transaction.
void closeVehicle(int vehicleId);

// One marked point of a card vehicle whose card has a driver assignment.
struct MarkedPoint {
    QString time;
    QString km;
    QString driver;
    QString remark;
};
// The marked points stored under the card vehicle key, in time order.
std::vector<MarkedPoint> markedPoints(const QString& vehicleKey);

// The connection settings of the cable-connected device (T_Optionen).
struct ConnectionSettings {
    int operatingSystem = 1; // 0: Windows 95, 98 oder ME; otherwise NT, 2000 oder XP
    int port = 2;            // 1: COM 1; otherwise COM 2
};
ConnectionSettings readConnectionSettings();
void storeConnectionSettings(const ConnectionSettings& settings);

} // namespace masterdata
