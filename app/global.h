#pragma once

#include "JournalStart.h"
#include "db/Connection.h"
#include "db/ServerLogbook.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

// Program-wide state shared by the windows. Nothing else is global.

extern QString gWorkDir;      // directory of the database file
extern bool gDatabasePresent; // travio.mdb existed at the main window's first show
extern std::shared_ptr<db::Connection> gConnection; // every statement runs on it
// The logbook on a server the program works on, with the login it was opened
// with, so that every reload can connect again; nullopt while the logbook is
// the file in gWorkDir. The password is kept nowhere else and goes when
// another logbook is opened.
extern std::optional<db::ServerLogbook> gServerLogbook;
extern int gCurrentVehicleID; // T_KFZ.ID of the vehicle selected in the main window
// The open database keeps the counts of waiting raw trips (T_basis_wartend);
// false for a file that could not get them, which is counted instead.
extern bool gWaitingCountKept;

// The open vehicles in KZuFzg order; index i of each array is the same vehicle.
extern int gVehicleCount;
extern QStringList gVehicleNames;
extern QVector<int> gVehicleIDs;
extern QVector<int> gVehicleInspKm;
extern QStringList gVehicleInspDates;
extern QVector<int> gVehicleKm;
extern QVector<bool> gVehicleClosed;
extern QVector<int> gVehicleInputMethods; // kManualInput, kCardInput or kCableInput
extern QVector<int> gVehicleDeviceIDs;

// Input methods of a vehicle (T_KFZ.Eingabeart): typed in by hand, read from
// the device's memory card, or read from the device over the cable.
inline constexpr int kManualInput = 0;
inline constexpr int kCardInput = 1;
inline constexpr int kCableInput = 2;

inline const QString kDatabaseFileName = QStringLiteral("travio.mdb");

// gWorkDir + "/" + travio.mdb
QString DatabasePath();

// Where the open logbook lives, for telling logbooks apart: the file's path,
// or server, port and database (never the login).
QString OpenLogbookPlace();

// The database password setting (db::passwordSetting), shared with kompaktor.
QString DatabasePassword(const QString& workDir);

// Replaces gConnection with a new connection to the database in gWorkDir, or
// to gServerLogbook when one is set. Throws db::DbError; gConnection then
// holds an unopened connection. A file that is empty or lacks the logbook's
// tables is refused (NotALogbookText) and never written to; a server
// database that lacks them is refused likewise.
void OpenDatabase();
// The same; a file opened for the first time by this version gets its
// journal meanwhile and reports how far it has come (JournalStart.h).
void OpenDatabaseWithJournalProgress(const JournalStartProgress& journalProgress);
// The message for a database file that is not a logbook, with the advice to
// restore a backup.
QString NotALogbookText(const QString& path);
QString NotALogbookOnServerText(const db::ServerLogbook& logbook);

// The tables the open database holds, names in lower case.
QSet<QString> TablesOf(db::Connection& connection);
// Whether it holds every table a logbook has had from the start.
bool HoldsLogbookTables(db::Connection& connection);

// Sizes the eight vehicle arrays to count elements.
void ResizeVehicleArrays(int count);

// The card vehicle key: device vehicle number, " - ", plate and vehicle.
QString CardVehicleKey(int deviceVehicleId, const QString& name);
// The card vehicle key of the vehicle with T_KFZ.ID vehicleId, from its T_KFZ
// row; nullopt when there is no such vehicle. Throws db::DbError.
std::optional<QString> CardVehicleKeyOf(db::Connection& connection, int vehicleId);
