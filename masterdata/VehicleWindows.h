#pragma once

class QWidget;
class TF_KFZ;
class TF_KFZNeu;
class TF_vemo_Verbindung;

namespace masterdata {

// Connects the vehicle windows with each other: "Neu" opens the new-vehicle
// window, which goes back to vehicle management, opens the device connection
// settings and reports a created vehicle.
void connectVehicleWindows(TF_KFZ& vehicles, TF_KFZNeu& newVehicle, TF_vemo_Verbindung& connection);

// Shows a modeless window in front and gives it the focus.
void showInFront(QWidget& window);

} // namespace masterdata
