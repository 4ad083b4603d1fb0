#pragma once

#include "CardFile.h"

#include <QHash>
#include <QString>

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

namespace card {

// Vehicle keys of one card read. A vehicle number that no T_KFZ row carries
// is asked for once; the answer becomes a new memory-card vehicle with its
// opening logbook entry.
class ImportVehicles {
public:
    ImportVehicles(platform::UserDialogs& dialogs, platform::Clock& clock);

    // Number, " - " and the vehicle's KZuFzg. Where several vehicles carry
    // the number, the one created first (lowest ID) is taken.
    QString keyFor(const CardRecord& record);

private:
    QString createVehicle(const CardRecord& record);

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    QHash<qint32, QString> m_keys;
    QString m_lastName; // default of the next prompt
};

} // namespace card
