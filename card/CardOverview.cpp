#include "CardOverview.h"

#include "app/global.h"
#include "db/DateTimeText.h"

#include <QHash>
#include <optional>

namespace card {

namespace {

QString displayText(const db::Field& field) {
    if (field.isNull())
        return QString();
    const std::optional<QDateTime> moment = db::datetext::fromStorage(field.asString());
    return moment ? db::datetext::toDisplay(*moment) : field.asString();
}

// Rows of one card stamped further apart than this belong to two imports.
constexpr qint64 kImportPauseSeconds = 60;

// The latest import of one card, as the scan from the newest row meets it.
struct LatestImport {
    std::optional<QDateTime> earliestStamp; // the import's oldest row seen so far
    QString latestArrival;                  // storage text; empty while none
    bool ended = false;
};

// Sets each card's vehicle of the trip with the latest arrival in the card's
// latest import (the last stored of equal ones). Einlesedat is taken per row,
// so one import's rows differ by seconds; they are written in one
// transaction while travio holds the database alone, so they follow each
// other by ID with no other card's row between them. An import therefore
// ends, going back from the newest row, at another card's row or at a pause
// between two of the card's rows.
void FillLastVehicles(std::vector<CardOverviewRow>& rows,
                      const QHash<QString, std::size_t>& rowOfCard) {
    QHash<QString, LatestImport> imports;
    qsizetype ended = 0;
    std::optional<QString> previousCard;
    db::Statement scan(*gConnection,
                       QStringLiteral("SELECT CFID, Einlesedat, Zielzeit, KFZid FROM T_basis "
                                      "ORDER BY ID DESC"));
    while (ended < rowOfCard.size() && scan.step()) {
        const QString card = scan.value(0).toString();
        const auto row = rowOfCard.constFind(card);
        if (row == rowOfCard.constEnd())
            continue;
        if (previousCard && card != *previousCard) {
            LatestImport& left = imports[*previousCard];
            if (!left.ended) {
                left.ended = true;
                ++ended;
            }
        }
        previousCard = card;
        LatestImport& latest = imports[card];
        if (latest.ended)
            continue;
        const std::optional<QDateTime> stamp = db::datetext::fromStorage(scan.value(1).toString());
        if (latest.earliestStamp && stamp &&
            stamp->secsTo(*latest.earliestStamp) > kImportPauseSeconds) {
            latest.ended = true;
            ++ended;
            continue;
        }
        if (stamp)
            latest.earliestStamp = stamp;
        const QString arrival = scan.isNull(2) ? QString() : scan.value(2).toString();
        CardOverviewRow& overview = rows[*row];
        // Scanning from the newest row, a strictly later arrival replaces
        // the vehicle: of equal arrivals the last stored stays.
        if (overview.lastVehicle.isEmpty() || arrival > latest.latestArrival) {
            if (!arrival.isEmpty())
                latest.latestArrival = arrival;
            overview.lastVehicle = scan.value(3).toString();
        }
    }
}

} // namespace

std::vector<CardOverviewRow> LoadCardOverview() {
    // The first driver assigned to each card.
    QHash<QString, QString> drivers;
    db::Recordset assignments = gConnection->query(
        QStringLiteral("SELECT T_CF.CF, T_Fahrer.Bezeichnung FROM T_CF "
                       "JOIN T_Fahrer ON T_Fahrer.ID = T_CF.Fahrer ORDER BY T_CF.ID DESC"));
    for (assignments.moveFirst(); !assignments.eof(); assignments.moveNext())
        drivers.insert(assignments["CF"].asString(), assignments["Bezeichnung"].asString());

    // Per card its latest import and the latest arrival of all its trips.
    db::Recordset cards = gConnection->query(QStringLiteral(
        "SELECT CFID, MAX(Einlesedat) AS Einlesedat, MAX(Zielzeit) AS MaxvonZielZeit "
        "FROM T_basis GROUP BY CFID ORDER BY CFID"));
    std::vector<CardOverviewRow> rows;
    rows.reserve(std::size_t(cards.rowCount()));
    QHash<QString, std::size_t> rowOfCard;
    for (cards.moveFirst(); !cards.eof(); cards.moveNext()) {
        CardOverviewRow row;
        row.id = cards["CFID"].asString();
        row.driver = drivers.value(row.id);
        row.lastArrival = displayText(cards["MaxvonZielZeit"]);
        row.importDate = displayText(cards["Einlesedat"]);
        rowOfCard.insert(row.id, rows.size());
        rows.push_back(row);
    }

    FillLastVehicles(rows, rowOfCard);
    return rows;
}

} // namespace card
