#include "global.h"

#include "SchemaUpdate.h"
#include "db/PasswordSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

QString gWorkDir;
bool gDatabasePresent = false;
std::shared_ptr<db::Connection> gConnection = std::make_shared<db::Connection>();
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

bool holdsLogbookTables(db::Connection& connection) {
    QSet<QString> present;
    db::Statement tables(connection,
                         QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?"));
    tables.bind({QStringLiteral("table")});
    while (tables.step())
        present.insert(tables.value(0).toString().toLower());
    for (const QString& table : kLogbookTables)
        if (!present.contains(table.toLower()))
            return false;
    return true;
}

} // namespace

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

void OpenDatabaseWithJournalProgress(const JournalStartProgress& journalProgress) {
    gConnection = std::make_shared<db::Connection>();
    const QString path = DatabasePath();
    const QFileInfo file(path);
    if (file.isFile() && file.size() == 0)
        throw db::DbError(NotALogbookText(path));
    auto connection = std::make_shared<db::Connection>();
    connection->open(path, DatabasePassword(gWorkDir));
    if (!holdsLogbookTables(*connection)) {
        connection.reset();
        db::Connection::dropSharedHandle();
        throw db::DbError(NotALogbookText(path));
    }
    gWaitingCountKept = UpdateSchema(*connection, journalProgress);
    gConnection = std::move(connection);
}

void ResizeVehicleArrays(int count) {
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
    return QString::number(deviceVehicleId) + QStringLiteral(" - ") + name;
}

std::optional<QString> CardVehicleKeyOf(db::Connection& connection, int vehicleId) {
    const db::Recordset vehicle =
        connection.query(QStringLiteral("SELECT KZuFzg, KFZID FROM T_KFZ WHERE ID=?"), {vehicleId});
    if (vehicle.isEmpty())
        return std::nullopt;
    return CardVehicleKey(vehicle["KFZID"].asInt(), vehicle["KZuFzg"].asString());
}
