/*
 * Wires the three vehicle windows together with Qt signal connections: each request signal brings
 * its target window to the front, and the name of a created vehicle is passed to the management
 * window inside guarded. Each connection uses the receiving window as its context object, so Qt
 * drops the connection when that window is destroyed.
 */
#include "VehicleWindows.h"

#include "masterdata/KFZNeuMaske.h"
#include "masterdata/KFZmaske.h"
#include "masterdata/vemo_verbindung.h"

#include "app/ErrorReporter.h"

namespace masterdata {

// The order matters: show maps the window, raise puts it above its siblings, and activateWindow
// then gives it the keyboard focus.
void showInFront(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

void connectVehicleWindows(TF_KFZ& vehicles, TF_KFZNeu& newVehicle,
                           TF_vemo_Verbindung& connection) {
    QObject::connect(&vehicles, &TF_KFZ::newVehicleRequested, &newVehicle,
                     [&newVehicle] { showInFront(newVehicle); });
    QObject::connect(&newVehicle, &TF_KFZNeu::vehicleManagementRequested, &vehicles,
                     [&vehicles] { showInFront(vehicles); });
    QObject::connect(&newVehicle, &TF_KFZNeu::connectionSettingsRequested, &connection,
                     [&connection] { showInFront(connection); });
    QObject::connect(
        &newVehicle, &TF_KFZNeu::vehicleCreated, &vehicles,
        [&vehicles](const QString& name) { guarded([&] { vehicles.vehicleCreated(name); }); });
}

} // namespace masterdata
