/*
 * Builds the evaluation benchmarks' large fleet logbook once, keeps it in the benchmark cache, and
 * times its list statement without the program's connection layer. fillEvaluationFleet sets up a
 * FleetLogbook and hands it to fillFleetLogbook. cachedEvaluationFleet passes that fill to
 * cachedDatabase under a name made only of the four counts. bareStep then prepares, binds and
 * steps a TripQuery straight through sqlite3 on a handle the caller opened.
 */
#pragma once

// The evaluation's logbook of 1 000 000 entries (50 vehicles, 20 drivers,
// 2 000 places), built once and cached, and its list statement stepped
// through the bare SQLCipher API.

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "bench/support/CachedDatabase.h"
#include "bench/support/FleetLogbook.h"
#include "evaluation/TripFilter.h"

namespace bench {

constexpr int kEvaluationVehicles = 50; // the sample vehicle and 49 more
constexpr int kEvaluationDrivers = 20;
constexpr int kEvaluationPlaces = 2000;
constexpr int kEvaluationEntries = 1000000;

inline void fillEvaluationFleet() {
    FleetLogbook fleet;
    fleet.vehicles = kEvaluationVehicles;
    fleet.keepSampleVehicle = true;
    fleet.vehicleName = [](int i) {
        return QStringLiteral("B-TR %1, Lieferwagen").arg(i, 2, 10, QLatin1Char('0'));
    };
    fleet.drivers = {QStringLiteral("Fahrer Nummer %1"), kEvaluationDrivers};
    fleet.places = {QStringLiteral("Ort %1, Hauptstraße"), kEvaluationPlaces};
    fleet.purposes = {QStringLiteral("Zweck %1"), 30};
    fleet.categories = {QStringLiteral("Kategorie %1"), 10};
    // Departures 540 s apart and 480 s driven: 1 000 000 entries span 540 000 000 s, that is 6 250
    // days from 3 January 2005.
    fleet.timing = {QDateTime(QDate(2005, 1, 3), QTime(7, 0)), 540, 480};
    // The seed and the remark rule are not part of the cache file's name, so a change to them only
    // reaches a cached file through rebuild or a newer delivered database.
    fleet.seed = 42;
    fleet.remark = [](int i) {
        return i % 10 == 0 ? QStringLiteral("Tanken und Waschanlage") : QString(QLatin1String(""));
    };
    fillFleetLogbook(fleet, kEvaluationEntries);
}

inline QString cachedEvaluationFleet(bool rebuild) {
    return cachedDatabase(QStringLiteral(TRAVIO_BENCH_CACHE_DIR),
                          QStringLiteral("evaluation_%1_%2_%3_%4.mdb")
                              .arg(kEvaluationVehicles)
                              .arg(kEvaluationDrivers)
                              .arg(kEvaluationPlaces)
                              .arg(kEvaluationEntries),
                          rebuild, fillEvaluationFleet);
}

// The statement stepped through the bare API: prepare, bind, step to the
// end; with readValues, every value of every row is read as well.
inline qint64 bareStep(sqlite3* db, const evaluation::TripQuery& query, bool readValues = false) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = query.sql.toUtf8();
    // -1 when the SQL does not prepare.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return -1;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        // The name is looked up without its first character, the prefix sign, so that it can match
        // the names of query.params.
        const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i) + 1);
        // A parameter with no matching name stays unbound, which SQLite reads as NULL.
        for (const auto& [n, value] : query.params.named()) {
            if (n != name)
                continue;
            if (value.typeId() == QMetaType::QString) {
                const QByteArray text = value.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text, because the QByteArray holding it
                // ends with this block.
                sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(stmt, i, value.toLongLong());
            }
        }
    }
    qint64 rows = 0;
    qint64 bytes = 0;
    // Any result other than a row, an error included, ends the loop, and the rows counted so far
    // are returned.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        if (!readValues)
            continue;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                bytes += sqlite3_column_int64(stmt, c) & 1;
            else if (sqlite3_column_text(stmt, c))
                bytes += sqlite3_column_bytes(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
    // The test makes the result depend on the values read, so those reads count as work done.
    return bytes < 0 ? -1 : rows;
}

} // namespace bench
