#pragma once

#include <QDate>
#include <QString>

// What the main window shows about the selected vehicle, kept apart from the
// widgets so that the rules can be checked on their own.

struct InspectionView {
    QString kmText;       // kilometres left to the inspection; empty without one
    bool kmDue = false;   // fewer than 1000 km left (or overdue)
    QString dateText;     // date of the inspection; empty without one
    bool dateDue = false; // fewer than 30 days left (or past)
};

// inspectionKm 0 means no inspection by kilometres; the date text
// db::datetext::noDateText() (or an empty text) means no inspection date.
InspectionView InspectionDetails(int currentKm, int inspectionKm, const QString& inspectionDate,
                                 const QDate& today);

// Raw trips of the vehicle read from a memory card and not yet entered
// (marked points left out). Reads the card vehicle key from T_KFZ; throws
// db::DbError.
int WaitingRawTripCount(int vehicleId);
// The statement that reads their kept count, with the vehicle key as its one
// parameter; no row means none waits.
QString WaitingRawTripCountSql();
// The statement that counts them in the index of the waiting trips, for a
// database without the kept counts; the same parameter.
QString WaitingRawTripIndexCountSql();

// "keine" for no waiting raw trip, otherwise the number.
QString WaitingRawTripText(int count);
