#include "global.h"

#include "SchemaUpdate.h"
#include "db/PasswordSetting.h"

#include <QDir>

QString gWorkDir;
bool gDatabasePresent = false;
std::shared_ptr<db::Connection> gConnection = std::make_shared<db::Connection>();
int gCurrentVehicleID = 0;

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

void OpenDatabase() {
    gConnection = std::make_shared<db::Connection>();
    gConnection->open(DatabasePath(), DatabasePassword(gWorkDir));
    AddMissingIndexes(*gConnection);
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
