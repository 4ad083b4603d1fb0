#pragma once

#include <QDateTime>
#include <QString>

namespace platform {
class Clock;
}

// Rows the tests put into the database on gConnection the way the program
// writes them.
namespace testsupport {

// A vehicle with its opening entry, as vehicle management creates it; returns
// its T_KFZ.ID.
int addVehicle(platform::Clock& clock, const QString& name, const QString& startDate, int startKm,
               int inspectionKm = 0, const QString& inspectionDate = QStringLiteral("01.01.2002"),
               int inputMethod = 0, int deviceId = -1);

// The ID of the row of a name list (T_Orte, T_Zweck, T_Kategorie, T_Fahrer)
// whose Bezeichnung is name, compared as written; a new row when there is none.
int nameId(const QString& table, const QString& name);

// Records a row that a test wrote with its own statement (table: one the
// journal keeps, such as T_KFZ) in the journal, as the program records every
// row it writes, so that the logbook still verifies.
void recordRow(const QString& table, qint64 row);

// A logbook entry; its names are looked up or added with nameId.
struct LogbookRow {
    QDateTime departure{};
    QDateTime arrival{};
    int departureKm = 0;
    int arrivalKm = 0;
    QString from{};
    QString to{};
    int kind = 4;
    QString purpose = QStringLiteral("keine Angabe");
    QString category = QStringLiteral("Standard");
    QString driver = QStringLiteral("keine Angabe");
    QString remark{}; // stored as the empty text when empty, as a save does
};

// Writes the entry to T_vemo with its journal record, as a save does;
// returns its ID.
int addLogbookEntry(int vehicleId, const LogbookRow& row);

// Makes the next writes of one kind (INSERT, UPDATE or DELETE) to table
// fail with the engine's error "Datenträger voll", on the file and on a
// server alike, until refuseWritesEnd() is called; for the error paths of
// the stores. table is one of T_KFZ, T_vemo, T_basis, T_CF, T_Fahrer,
// T_Optionen, T_STAMMFAHRTEN or T_Journal.
void refuseWrites(const QString& table, const QString& operation);
void refuseWritesEnd(const QString& table, const QString& operation);

} // namespace testsupport
