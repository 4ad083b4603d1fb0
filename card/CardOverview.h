#pragma once

#include <QString>
#include <vector>

// The memory cards from which raw trips were imported, for the card
// management window.
namespace card {

struct CardOverviewRow {
    QString id;          // card identifier
    QString driver;      // the card's driver; empty without assignment
    QString lastVehicle; // vehicle key of the latest import's latest arrival
    QString lastArrival; // latest arrival of all trips of the card
    QString importDate;  // latest import
};

// One row per card identifier in T_basis, ordered by identifier. Throws
// db::DbError.
std::vector<CardOverviewRow> LoadCardOverview();

} // namespace card
