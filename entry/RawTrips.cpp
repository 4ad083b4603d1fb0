#include "RawTrips.h"

#include "app/global.h"
#include "db/DateTimeText.h"

namespace entry {

std::optional<QString> vehicleKeyOf(db::Connection& connection, int vehicleId) {
    db::Recordset vehicle =
        connection.query(QStringLiteral("SELECT KZuFzg,KFZID FROM T_KFZ WHERE ID=?"), {vehicleId});
    if (vehicle.isEmpty())
        return std::nullopt;
    return CardVehicleKey(vehicle["KFZID"].asInt(), vehicle["KZuFzg"].asString());
}

namespace {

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

std::vector<RawTrip> loadRawTrips(db::Connection& connection, const QString& vehicleKey) {
    // A trip without a kind letter is still a trip; only marked points ("M")
    // are never offered.
    db::Statement rows(
        connection,
        QStringLiteral(
            "SELECT b.ID, b.Startzeit, b.Startkm, b.Zielzeit, b.Zielkm, b.CF, b.Art, b.Ort, "
            "b.Grund, b.Kat, "
            "CASE WHEN b.CF = 0 THEN (SELECT f.Bezeichnung FROM T_Fahrer f WHERE f.ID = "
            "(SELECT c.Fahrer FROM T_CF c WHERE c.CF = b.CFID ORDER BY c.ID LIMIT 1)) END "
            "AS FahrerName "
            "FROM T_basis b WHERE b.KFZid = ? AND b.bearbeitet = 0 "
            "AND (b.Art IS NULL OR b.Art <> 'M') ORDER BY b.Startzeit, b.ID"));
    rows.bind({vehicleKey});
    std::vector<RawTrip> trips;
    while (rows.step()) {
        RawTrip trip;
        trip.id = rows.value(0).toLongLong();
        trip.startText = rows.value(1).toString();
        trip.startKm = intOrZero(rows.value(2));
        trip.arrivalText = rows.value(3).toString();
        trip.arrivalKm = intOrZero(rows.value(4));
        trip.cardInserted = !rows.value(5).isNull() && rows.value(5).toInt() == 0;
        trip.kind = rows.value(6).toString();
        trip.place = rows.value(7).toString();
        trip.reason = rows.value(8).toString();
        trip.category = rows.value(9).toString();
        const QVariant driver = rows.value(10);
        trip.driver = driver.isNull() ? kUnknownDriver : driver.toString();
        trips.push_back(std::move(trip));
    }
    return trips;
}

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
