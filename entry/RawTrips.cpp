/*
 * Reads waiting raw trips from T_basis one page at a time, and turns them into the ten text
 * columns of the raw-trip grid. The pages use the key of the last trip read (Startzeit, then ID,
 * with Null times first): rawTripPageSql builds the statement, and loadRawTripPage binds
 * parameters in the same order. Start and arrival times stay as stored text until a cell is shown.
 * They are then read as the storage format first, and as the display format if that fails.
 */
#include "RawTrips.h"

#include "app/SchemaUpdate.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "db/Dialect.h"

#include <algorithm>

namespace entry {

namespace {

// Blank text is no time at all. Text that neither format accepts also gives nullopt, so its cell
// stays empty.
std::optional<QDateTime> timeOf(const QString& stored) {
    if (stored.trimmed().isEmpty())
        return std::nullopt;
    if (auto value = db::datetext::fromStorage(stored))
        return value;
    return db::datetext::parseDisplay(stored);
}

int intOrZero(const QVariant& value) {
    return value.isNull() ? 0 : value.toInt();
}

} // namespace

std::optional<QDateTime> RawTrip::start() const {
    return timeOf(startText);
}

std::optional<QDateTime> RawTrip::arrival() const {
    return timeOf(arrivalText);
}

// The condition on the waiting trips is the index's own, so the engine reads
// the index in list order and stops at the page's end; the driver comes from
// the first assignment of each card, joined once instead of looked up for
// every row.
QString rawTripPageSql(const RawTrip* after, const QString& startKey) {
    // The driver is joined only for rows with CF = 0. It is the T_CF row with the lowest ID among
    // those for the card identifier b.CFID.
    QString sql = QStringLiteral(
        "SELECT b.ID, b.Startzeit, b.Startkm, b.Zielzeit, b.Zielkm, b.CF, b.Art, b.Ort, "
        "b.Grund, b.Kat, f.Bezeichnung AS FahrerName "
        "FROM T_basis b "
        "LEFT JOIN (SELECT CF, MIN(ID) AS Erste FROM T_CF GROUP BY CF) c "
        "ON b.CF = 0 AND c.CF = b.CFID "
        "LEFT JOIN T_CF a ON a.ID = c.Erste "
        "LEFT JOIN T_Fahrer f ON f.ID = a.Fahrer "
        "WHERE b.KFZid = ? AND ");
    sql += kWaitingRawTripCondition;
    // Trips without a time come first (by ID), then those with one.
    if (after && after->startNull)
        sql += QStringLiteral(" AND (b.Startzeit IS NOT NULL OR b.ID > ?)");
    else if (after)
        sql += QStringLiteral(" AND (b.Startzeit, b.ID) > (?, ?)");
    sql += QStringLiteral(" ORDER BY %1, b.ID LIMIT ?").arg(startKey);
    return sql;
}

std::vector<RawTrip> loadRawTripPage(db::Connection& connection, const QString& vehicleKey,
                                     const RawTrip* after, int limit) {
    // Parameters are added in the order their placeholders appear: vehicle key, the position after
    // the last trip (ID alone, or Startzeit and ID), then the limit.
    db::Params params{vehicleKey};
    if (after && after->startNull)
        params.add(after->id);
    else if (after)
        params.add(after->startText).add(after->id);
    params.add(limit);
    db::Statement rows(
        connection,
        rawTripPageSql(after, db::nullsFirst(connection, QStringLiteral("b.Startzeit"))));
    rows.bind(params);
    std::vector<RawTrip> trips;
    // A negative limit reserves nothing rather than converting to a huge size.
    trips.reserve(size_t(std::max(limit, 0)));
    while (rows.step()) {
        RawTrip trip;
        trip.id = rows.value(0).toLongLong();
        const QVariant start = rows.value(1);
        trip.startNull = start.isNull();
        trip.startText = start.toString();
        trip.startKm = intOrZero(rows.value(2));
        trip.arrivalText = rows.value(3).toString();
        trip.arrivalKm = intOrZero(rows.value(4));
        // Only a CF of exactly 0 counts as card inserted. A Null CF counts as not inserted.
        trip.cardInserted = !rows.value(5).isNull() && rows.value(5).toInt() == 0;
        trip.kind = rows.value(6).toString();
        trip.place = rows.value(7).toString();
        trip.reason = rows.value(8).toString();
        trip.category = rows.value(9).toString();
        const QVariant driver = rows.value(10);
        // No T_CF or T_Fahrer match gives the unknown-driver text instead of an empty name.
        trip.driver = driver.isNull() ? kUnknownDriver : driver.toString();
        trips.push_back(std::move(trip));
    }
    return trips;
}

// Only the first letter counts, so "Dienst" also maps to business. An empty kind, or any other
// letter, gives 0 (unassigned).
int kindIndexOfLetter(const QString& kind) {
    const QChar letter = kind.isEmpty() ? QChar() : kind.front();
    if (letter == u'A')
        return 2;
    if (letter == u'D')
        return 3;
    if (letter == u'P')
        return 1;
    return 0;
}

QString rawTripHeader(int column) {
    static const QStringList headers{QStringLiteral("Startzeit"), QStringLiteral("Start-km"),
                                     QStringLiteral("Zielzeit"),  QStringLiteral("Ziel-km"),
                                     QStringLiteral("Fahrer"),    QStringLiteral("CF"),
                                     QStringLiteral("Art"),       QStringLiteral("Ort"),
                                     QStringLiteral("Grund"),     QStringLiteral("Kategorie")};
    // QStringList::value gives an empty header for a column outside 0..9.
    return headers.value(column);
}

QString rawTripCell(const RawTrip& trip, int column) {
    switch (column) {
    case 0: {
        const auto start = trip.start();
        return start ? db::datetext::toDisplay(*start) : QString();
    }
    case 1:
        return QString::number(trip.startKm);
    case 2: {
        const auto arrival = trip.arrival();
        return arrival ? db::datetext::toDisplay(*arrival) : QString();
    }
    case 3:
        return QString::number(trip.arrivalKm);
    case 4:
        // A trip recorded without the card shows the unknown driver, even if a name was joined.
        return trip.cardInserted ? trip.driver : kUnknownDriver;
    case 5:
        return trip.cardInserted ? QStringLiteral("OK") : QStringLiteral("ohne");
    case 6:
        return trip.kind;
    case 7:
        return trip.place;
    case 8:
        return trip.reason;
    case 9:
        return trip.category;
    default:
        return QString();
    }
}

} // namespace entry
