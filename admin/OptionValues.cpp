/*
 * Lists the choices of the two plausibility limits, reads the single options row, maps its stored
 * limits onto list indices, and writes the dialog's values back together with a journal record.
 * readOptions hands raw text to selectLimits, whose indices the dialog shows; the dialog turns
 * indices back into numbers through hoursOfItem and speedOfItem before writeOptions stores them.
 */
#include "OptionValues.h"

#include "db/Connection.h"
#include "db/Journal.h"

namespace admin {

namespace {

constexpr int kHourItems = 24;

// The number at the start of a stored value: its first width characters,
// which must be a whole number.
std::optional<int> leadingNumber(const QString& stored, int width) {
    bool ok = false;
    // Only the first width characters count, so with width 3 a stored "120" gives 120, and any
    // text there that is not a whole number gives nullopt.
    const int value = stored.left(width).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QStringList hourItems() {
    QStringList items;
    // Item i reads hoursOfItem(i), so index 0 is "1 h" and index 23 is "24 h".
    for (int i = 0; i < kHourItems; ++i)
        items << QStringLiteral("%1 h").arg(hoursOfItem(i));
    return items;
}

QStringList speedItems() {
    QStringList items;
    for (int j = 0; j <= kLastSpeedIndex; ++j)
        items << QStringLiteral("%1 km/h").arg(speedOfItem(j));
    return items;
}

StoredOptions readOptions(db::Connection& connection) {
    db::Recordset set =
        connection.query(QStringLiteral("SELECT lKFZ, Muster, tFahrt, V FROM T_Optionen"));
    StoredOptions stored;
    // With no row, both flags stay false and both limits stay empty text.
    if (set.isEmpty())
        return stored;
    // Null counts as 0, as a test for "=0" would leave it unticked.
    stored.lastVehicle = !set["lKFZ"].isNull() && set["lKFZ"].asString() != QStringLiteral("0");
    stored.sampleVehicle =
        !set["Muster"].isNull() && set["Muster"].asString() != QStringLiteral("0");
    stored.hours = set["tFahrt"].asString();
    stored.speed = set["V"].asString();
    return stored;
}

LimitSelection selectLimits(const QString& storedHours, const QString& storedSpeed) {
    LimitSelection selection;
    QStringList unreadable;
    if (const std::optional<int> hours = leadingNumber(storedHours, 2)) {
        // Stored "08" gives 8, which selects index 7. A number outside 1 to 24 keeps the hours as
        // they were and adds no warning, unlike text that is not a number.
        if (*hours >= 1 && *hours <= kHourItems)
            selection.hoursIndex = *hours - 1;
    } else {
        unreadable << QStringLiteral("die maximale Fahrtdauer („%1“)").arg(storedHours);
    }
    if (const std::optional<int> speed = leadingNumber(storedSpeed, 3)) {
        // Only an exact match selects an item: stored "80" selects index 3, while "85" finds none
        // and the speed stays at index 10, "150 km/h", with no warning.
        for (int j = 0; j <= kLastSpeedIndex; ++j)
            if (speedOfItem(j) == *speed) {
                selection.speedIndex = j;
                break;
            }
    } else {
        unreadable
            << QStringLiteral("die maximale Durchschnittsgeschwindigkeit („%1“)").arg(storedSpeed);
    }
    if (!unreadable.isEmpty())
        selection.warning =
            QStringLiteral("Gespeichert ist für %1 keine Zahl. Angezeigt wird die Vorgabe; "
                           "mit „OK“ oder „Übernehmen“ wird sie gespeichert.")
                .arg(unreadable.join(QStringLiteral(" und ")));
    return selection;
}

void writeOptions(db::Connection& connection, const OptionValues& values) {
    // The table holds exactly one row.
    db::Transaction transaction(connection);
    connection.exec(
        QStringLiteral("UPDATE T_Optionen SET lKFZ=?, Muster=?, tFahrt=?, V=?"),
        {values.lastVehicle ? -1 : 0, values.sampleVehicle ? -1 : 0, values.hours, values.speed});
    const db::Recordset row = connection.query(QStringLiteral("SELECT ID FROM T_Optionen"));
    // With no row, the UPDATE changes nothing and no journal record is written.
    if (!row.isEmpty())
        db::journal::appendRow(connection, db::journal::kOptionsChanged, db::journal::kOptions,
                               row["ID"].asInt());
    transaction.commit();
}

} // namespace admin
