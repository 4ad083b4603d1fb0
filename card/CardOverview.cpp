#include "CardOverview.h"

#include "app/global.h"
#include "db/DateTimeText.h"

#include <QHash>

namespace card {

namespace {

QString displayText(const db::Field& field) {
    if (field.isNull())
        return QString();
    const std::optional<QDateTime> moment = db::datetext::fromStorage(field.asString());
    return moment ? db::datetext::toDisplay(*moment) : field.asString();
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

    // The vehicle of the trip with the latest arrival in each card's latest
    // import (the last stored of equal ones): one more pass over the table.
    db::Recordset latest = gConnection->query(QStringLiteral(
        "SELECT b.CFID, b.KFZid, b.Zielzeit, b.ID FROM T_basis b "
        "JOIN (SELECT CFID, MAX(Einlesedat) AS Einlesedat FROM T_basis GROUP BY CFID) m "
        "ON m.CFID IS b.CFID AND m.Einlesedat = b.Einlesedat "
        "ORDER BY b.Zielzeit, b.ID"));
    for (latest.moveFirst(); !latest.eof(); latest.moveNext()) {
        // Ordered from oldest to latest arrival: the last row of a card wins.
        const auto it = rowOfCard.constFind(latest["CFID"].asString());
        if (it != rowOfCard.constEnd())
            rows[*it].lastVehicle = latest["KFZid"].asString();
    }
    return rows;
}

} // namespace card
