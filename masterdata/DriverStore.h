#pragma once

#include <QString>
#include <vector>

namespace db {
class Connection;
}

namespace masterdata {

// One line of the driver list: the driver, how many logbook entries name him
// and the arrival and vehicle of the latest of them (empty without entries).
struct DriverRow {
    int id = 0;
    QString name;
    QString remark;
    int tripCount = 0;
    QString lastArrival; // display text of T_vemo.AnDat
    QString lastVehicle; // T_KFZ.KZuFzg of that entry
};

// The one statement behind the driver list: every driver in name order with
// the number of his logbook entries (grouped in one pass, not one count per
// driver) and the arrival and vehicle of his latest entry. Columns ID,
// Bezeichnung, Bemerkung, Anzahl, AnDat (storage text), KZuFzg.
QString driverListSql();

// All drivers, ordered by name in German order.
std::vector<DriverRow> loadDriverList(db::Connection& connection);

// Whether two driver names are the same driver: letters compare without
// regard to case, umlauts included ("Müller" is "MÜLLER").
bool sameDriverName(const QString& a, const QString& b);

// ID of a driver other than exceptId whose name is the same as name; 0 when
// there is none.
int otherDriverNamed(db::Connection& connection, const QString& name, int exceptId = 0);

enum class DriverChange {
    Done,
    EmptyName,  // the name is empty or blanks only
    NameTaken,  // another driver has that name already
    HasEntries, // delete refused: the driver has logbook entries
    NotFound,   // no driver with that ID
};

// Inserts a driver; the name is stored without surrounding blanks.
DriverChange insertDriver(db::Connection& connection, const QString& name, const QString& remark,
                          int* newId = nullptr);
// Renames the driver with the ID and replaces his remark. Logbook entries and
// card assignments refer to the ID and so follow the new name.
DriverChange updateDriver(db::Connection& connection, int id, const QString& name,
                          const QString& remark);
// Number of memory cards assigned to the driver with the ID.
int cardCountOf(db::Connection& connection, int id);
// Deletes the driver with the ID when no logbook entry names him; the check
// runs in the same transaction as the delete, which also ends the driver's
// card assignments, so that the next import of such a card asks for its
// driver.
DriverChange deleteDriver(db::Connection& connection, int id);

} // namespace masterdata
