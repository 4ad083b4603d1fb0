/*
 * Holds the program-wide state and opens the logbook. The opening either connects to
 * gServerLogbook or opens the file in gWorkDir. It checks that the twelve original tables are
 * present before anything writes, and it replaces gConnection only once those checks pass.
 */
#include "global.h"

#include "SchemaUpdate.h"
#include "db/PasswordSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

QString gWorkDir;
bool gDatabasePresent = false;
// Starts as an unopened connection, so code that runs before the first opening has an object to
// hold.
std::shared_ptr<db::Connection> gConnection = std::make_shared<db::Connection>();
std::optional<db::ServerLogbook> gServerLogbook;
int gCurrentVehicleID = 0;
bool gWaitingCountKept = false;

int gVehicleCount = 0;
QStringList gVehicleNames;
QVector<int> gVehicleIDs;
QVector<int> gVehicleInspKm;
QStringList gVehicleInspDates;
QVector<int> gVehicleKm;
QVector<bool> gVehicleClosed;
QVector<int> gVehicleInputMethods;
QVector<int> gVehicleDeviceIDs;

QString DatabasePath() {
    return QDir(gWorkDir).filePath(kDatabaseFileName);
}

// For example, host "db", port 5432 and database "fb" give "db:5432/fb". The login never enters
// this string.
QString OpenLogbookPlace() {
    if (gServerLogbook)
        return QStringLiteral("%1:%2/%3")
            .arg(gServerLogbook->host)
            .arg(gServerLogbook->port)
            .arg(gServerLogbook->database);
    return DatabasePath();
}

QString DatabasePassword(const QString& workDir) {
    return db::passwordSetting(workDir);
}

namespace {

// The tables every logbook has had from the start. A file without them is
// someone else's database (or an empty file the engine would happily turn
// into a new one): it is left as it is.
const QStringList kLogbookTables{
    QStringLiteral("T_KFZ"),        QStringLiteral("T_vemo"),         QStringLiteral("T_basis"),
    QStringLiteral("T_Merkpunkte"), QStringLiteral("T_CF"),           QStringLiteral("T_Fahrer"),
    QStringLiteral("T_Orte"),       QStringLiteral("T_Zweck"),        QStringLiteral("T_Kategorie"),
    QStringLiteral("T_ART"),        QStringLiteral("T_STAMMFAHRTEN"), QStringLiteral("T_Optionen")};

} // namespace

// The server branch lists only base tables of the current schema, and the file branch lists rows
// of type 'table', so views are excluded in both. Names are lowercased so the check below matches
// however the engine reports their case.
QSet<QString> TablesOf(db::Connection& connection) {
    const QString sql =
        connection.isServer()
            ? QStringLiteral("SELECT table_name AS name FROM information_schema.tables "
                             "WHERE table_schema = current_schema() AND table_type = ?")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?");
    const QString kind =
        connection.isServer() ? QStringLiteral("BASE TABLE") : QStringLiteral("table");
    QSet<QString> present;
    db::Statement tables(connection, sql);
    tables.bind({kind});
    while (tables.step())
        present.insert(tables.value(0).toString().toLower());
    return present;
}

bool HoldsLogbookTables(db::Connection& connection) {
    const QSet<QString> present = TablesOf(connection);
    // Extra tables are allowed. The check fails at the first required table that is missing.
    for (const QString& table : kLogbookTables)
        if (!present.contains(table.toLower()))
            return false;
    return true;
}

QString NotALogbookOnServerText(const db::ServerLogbook& logbook) {
    return QStringLiteral("Die Datenbank „%1“ auf dem Server „%2“ ist kein Travio-Fahrtenbuch: "
                          "Ihr fehlen die Tabellen des Fahrtenbuchs. Travio verändert sie nicht. "
                          "Wählen Sie die Datenbank Ihres Fahrtenbuchs oder wenden Sie sich an "
                          "Ihren Administrator.")
        .arg(logbook.database, logbook.host);
}

QString NotALogbookText(const QString& path) {
    return QStringLiteral(
               "Die Datei „%1“ ist keine Travio-Datenbank: Sie ist leer, oder ihr fehlen "
               "die Tabellen des Fahrtenbuchs. Travio verändert die Datei nicht. "
               "Spielen Sie eine Datensicherung zurück.")
        .arg(QDir::toNativeSeparators(path));
}

void OpenDatabase() {
    OpenDatabaseWithJournalProgress({});
}

namespace {

// A server logbook gets its whole schema, journal and waiting counts when it
// is set up; the updates that bring an older file up to date do not apply.
void openServerLogbook(const db::ServerLogbook& logbook) {
    // The new connection becomes global only after the check, so a refused database leaves the
    // unopened connection set by the caller.
    auto connection = std::make_shared<db::Connection>();
    connection->open(logbook);
    if (!HoldsLogbookTables(*connection))
        throw db::DbError(NotALogbookOnServerText(logbook));
    // A server logbook is set up with its waiting counts, so no schema update decides this flag.
    gWaitingCountKept = true;
    gConnection = std::move(connection);
}

} // namespace

void OpenDatabaseWithJournalProgress(const JournalStartProgress& journalProgress) {
    // Reset first, so that on any throw below gConnection holds an unopened connection.
    gConnection = std::make_shared<db::Connection>();
    if (gServerLogbook) {
        openServerLogbook(*gServerLogbook);
        return;
    }
    const QString path = DatabasePath();
    const QFileInfo file(path);
    // An empty file is refused before opening, because the engine would otherwise turn it into a
    // new database.
    if (file.isFile() && file.size() == 0)
        throw db::DbError(NotALogbookText(path));
    auto connection = std::make_shared<db::Connection>();
    connection->open(path, DatabasePassword(gWorkDir));
    if (!HoldsLogbookTables(*connection)) {
        connection.reset();
        db::Connection::dropSharedHandle();
        throw db::DbError(NotALogbookText(path));
    }
    // The schema update runs on the local connection before it becomes global. Its result decides
    // whether waiting counts are kept or counted instead.
    gWaitingCountKept = UpdateSchema(*connection, journalProgress);
    gConnection = std::move(connection);
}

void ResizeVehicleArrays(int count) {
    // A QStringList has no resize, so it is trimmed or padded with empty strings one element at a
    // time. The QVector resizes pad with 0 or false. gVehicleCount is left unchanged.
    auto resizeList = [count](QStringList& list) {
        while (list.size() > count)
            list.removeLast();
        while (list.size() < count)
            list.append(QString());
    };
    resizeList(gVehicleNames);
    resizeList(gVehicleInspDates);
    gVehicleIDs.resize(count);
    gVehicleInspKm.resize(count);
    gVehicleKm.resize(count);
    gVehicleClosed.resize(count);
    gVehicleInputMethods.resize(count);
    gVehicleDeviceIDs.resize(count);
}

QString CardVehicleKey(int deviceVehicleId, const QString& name) {
    // For example, 3 and "B-XY 12 Golf" give "3 - B-XY 12 Golf".
    return QString::number(deviceVehicleId) + QStringLiteral(" - ") + name;
}

std::optional<QString> CardVehicleKeyOf(db::Connection& connection, int vehicleId) {
    const db::Recordset vehicle =
        connection.query(QStringLiteral("SELECT KZuFzg, KFZID FROM T_KFZ WHERE ID=?"), {vehicleId});
    if (vehicle.isEmpty())
        return std::nullopt;
    // KFZID supplies the device vehicle number, and KZuFzg supplies the plate and vehicle text.
    return CardVehicleKey(vehicle["KFZID"].asInt(), vehicle["KZuFzg"].asString());
}
