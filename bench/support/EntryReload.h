#pragma once

// What the trip entry window does around a save of a typed trip, for the
// save benchmarks: the name lists it picks from, the trip as typed after the
// last entry, and the reads of the window's reload after the save.

#include "app/global.h"
#include "db/Connection.h"
#include "entry/TripSaver.h"

namespace bench {

// Names "Name 00000" … in each of the four name lists, in one transaction.
inline void fillNameLists(int count) {
    db::Transaction transaction(*gConnection);
    for (const char* table : {"T_Orte", "T_Zweck", "T_Kategorie", "T_Fahrer"}) {
        db::Statement insert(
            *gConnection,
            QStringLiteral("INSERT INTO %1 (Bezeichnung) VALUES (?)").arg(QLatin1String(table)));
        for (int i = 0; i < count; ++i)
            insert.execute({QStringLiteral("Name %1").arg(i, 5, 10, QLatin1Char('0'))});
    }
    transaction.commit();
}

// count logbook entries of the vehicle, one every 6 hours from first, 10 km
// each from startKm on, between places taken in turn from the name lists.
inline void fillEntries(int car, int startKm, int count, int names, const QDateTime& first) {
    db::Transaction transaction(*gConnection);
    db::Statement insert(*gConnection,
                         "INSERT INTO T_vemo (KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, "
                         "Zweck, Kategorie, Fahrer, Bemerkung) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, 4, 1, 1, 1, '')");
    for (int i = 0; i < count; ++i) {
        const QDateTime departure = first.addSecs(qint64(i) * 6 * 3600);
        const int km = startKm + i * 10;
        insert.execute({car, departure, departure.addSecs(1800), km, km + 10, 1 + i % names,
                        1 + (i + 1) % names});
    }
    transaction.commit();
}

// A trip of 30 minutes and 20 km an hour after lastArrival, with names of
// the benchmarks' lists, kept as a standard trip.
inline entry::TripSnapshot typedTrip(const QDateTime& lastArrival, int referenceKm, int vehicleId) {
    const QDateTime departure = lastArrival.addSecs(3600);
    entry::TripSnapshot s;
    s.fields.departureTime = departure.time().toString("hh:mm");
    s.fields.date = departure.date();
    s.fields.arrivalTime = departure.addSecs(1800).time().toString("hh:mm");
    s.fields.start = "Name 00001";
    s.fields.destination = "Name 00002";
    s.fields.arrivalKm = QString::number(referenceKm + 20);
    s.fields.distance = "20";
    s.fields.purpose = "Name 00003";
    s.category = "Name 00004";
    s.driver = "keine Angabe";
    s.standardTrip = true;
    s.lastArrival = lastArrival;
    s.referenceKm = referenceKm;
    s.vehicleId = vehicleId;
    return s;
}

// The two newest entries of the vehicle, the name lists, the standard trips.
inline void reloadEntryWindow(int car) {
    gConnection->query(
        "SELECT ID, AbDat, AnDat, km_an, Start, Ziel, Art, Zweck, Kategorie, Fahrer FROM T_vemo "
        "WHERE KFZ=? ORDER BY AbDat DESC, ID DESC LIMIT 2",
        {car});
    for (const char* sql :
         {"SELECT ID, Bezeichnung FROM T_Orte ORDER BY Bezeichnung",
          "SELECT ID, Bezeichnung FROM T_Zweck ORDER BY Bezeichnung",
          "SELECT ID, Bezeichnung FROM T_Kategorie ORDER BY Bezeichnung",
          "SELECT ID, Bezeichnung FROM T_Fahrer ORDER BY ID", "SELECT * FROM T_STAMMFAHRTEN"})
        gConnection->query(sql);
}

} // namespace bench
