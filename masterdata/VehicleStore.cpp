/*
 * Holds the database queries behind the vehicle forms, all on the global connection gConnection:
 * name lookups, device-number lookups, counting open vehicles, closing a vehicle, listing marked
 * points and the connection settings in T_Optionen. The lookups return plain values, such as a
 * name, a count or a vector, rather than record sets.
 */
#include "VehicleStore.h"

#include "app/global.h"
#include "db/Journal.h"

namespace masterdata {

namespace {

// The engine's lower() folds ASCII letters only; the three umlauts are
// folded in the statement, so the bound value is folded the same way.
QString foldedName(const QString& name) {
    QString folded = name;
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        // Each umlaut is 0x20 below its lower-case form, just as in ASCII: Ä U+00C4 becomes ä
        // U+00E4.
        if ((u >= u'A' && u <= u'Z') || u == u'Ä' || u == u'Ö' || u == u'Ü')
            c = QChar(char16_t(u + 0x20));
    }
    return folded;
}

} // namespace

bool vehicleNameExists(const QString& name) {
    const db::Recordset rows = gConnection->query(
        QStringLiteral("SELECT ID FROM T_KFZ WHERE lower(replace(replace(replace(KZuFzg, 'Ä', "
                       "'ä'), 'Ö', 'ö'), 'Ü', 'ü')) = ?"),
        {foldedName(name)});
    return !rows.isEmpty();
}

QString openCardVehicleWithDeviceNumber(int deviceNumber) {
    const db::Recordset rows = gConnection->query(
        QStringLiteral("SELECT KZuFzg FROM T_KFZ WHERE KFZID=? AND Eingabeart=? AND "
                       "Abgeschlossen=0 ORDER BY ID"),
        {deviceNumber, kCardInput});
    // With several matches, the open vehicle with the lowest ID is named; with none, the result is
    // an empty string.
    return rows.isEmpty() ? QString() : rows["KZuFzg"].asString();
}

int openVehicleCount() {
    const db::Recordset rows = gConnection->query(
        QStringLiteral("SELECT COUNT(*) AS NichtAbgeschlossen FROM T_KFZ WHERE Abgeschlossen=0"));
    // COUNT(*) always yields one row, so the field can be read without checking for an empty
    // result.
    return rows["NichtAbgeschlossen"].asInt();
}

void closeVehicle(int vehicleId) {
    // The closing flag, the journal row and the new default vehicle are committed together at
    // commit.
    db::Transaction transaction(*gConnection);
    gConnection->exec(QStringLiteral("UPDATE T_KFZ SET Abgeschlossen=? WHERE ID=?"),
                      {kClosedVehicle, vehicleId});
    db::journal::appendRow(*gConnection, db::journal::kVehicleClosed, db::journal::kVehicles,
                           vehicleId);
    // In the order of the main window's list, whose first vehicle it becomes.
    const db::Recordset open =
        gConnection->query(QStringLiteral("SELECT ID FROM T_KFZ WHERE Abgeschlossen=0 "
                                          "ORDER BY KZuFzg COLLATE GERMAN_NOCASE, KZuFzg LIMIT 1"));
    // When no open vehicle remains, the default vehicle in T_Optionen is left as it was.
    if (!open.isEmpty())
        gConnection->exec(QStringLiteral("UPDATE T_Optionen SET KFZ=?"), {open["ID"].asInt()});
    transaction.commit();
}

std::vector<MarkedPoint> markedPoints(const QString& vehicleKey) {
    // Both joins are inner joins, so a marked point whose driver code has no T_CF row, or whose
    // T_CF driver has no T_Fahrer row, is not listed.
    db::Recordset rows = gConnection->query(
        QStringLiteral("SELECT T_Merkpunkte.Zeit, T_Merkpunkte.KM, T_Merkpunkte.Bemerkung, "
                       "T_Fahrer.Bezeichnung FROM (T_Merkpunkte INNER JOIN T_CF ON "
                       "T_Merkpunkte.Fahrer = T_CF.CF) INNER JOIN T_Fahrer ON T_CF.Fahrer = "
                       "T_Fahrer.ID WHERE T_Merkpunkte.KFZ=? ORDER BY T_Merkpunkte.Zeit"),
        {vehicleKey});
    std::vector<MarkedPoint> points;
    points.reserve(rows.rowCount());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        points.push_back({rows["Zeit"].asString(), rows["KM"].asString(),
                          rows["Bezeichnung"].asString(), rows["Bemerkung"].asString()});
    return points;
}

ConnectionSettings readConnectionSettings() {
    const db::Recordset rows =
        gConnection->query(QStringLiteral("SELECT Betriebssystem, Schnittstelle FROM T_Optionen"));
    ConnectionSettings settings;
    if (rows.isEmpty())
        return settings;
    // Only the exact stored values 0 and 1 replace the struct's defaults; null or any other value
    // keeps them.
    if (!rows["Betriebssystem"].isNull() && rows["Betriebssystem"].asInt() == 0)
        settings.operatingSystem = 0;
    if (!rows["Schnittstelle"].isNull() && rows["Schnittstelle"].asInt() == 1)
        settings.port = 1;
    return settings;
}

void storeConnectionSettings(const ConnectionSettings& settings) {
    // Stores are normalised: any operating system other than 0 is written as 1, and any port other
    // than 1 is written as 2.
    gConnection->exec(QStringLiteral("UPDATE T_Optionen SET Betriebssystem=?, Schnittstelle=?"),
                      {settings.operatingSystem == 0 ? 0 : 1, settings.port == 1 ? 1 : 2});
}

} // namespace masterdata
