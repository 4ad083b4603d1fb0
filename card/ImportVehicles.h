#pragma once

#include "CardFile.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

namespace card {

// Vehicle keys of one card read. A vehicle number that no open memory-card
// vehicle carries is asked for once; the answer becomes a new memory-card
// vehicle with its opening logbook entry, created by createVehicles once the
// whole card has been read, so that a read the user cancels creates none.
class ImportVehicles {
public:
    ImportVehicles(platform::UserDialogs& dialogs, platform::Clock& clock);

    // Number, " - " and the KZuFzg of the open memory-card vehicle that
    // carries the number; a number that only closed vehicles or vehicles of
    // another input method carry is a new vehicle. Where several open
    // memory-card vehicles carry it, the one created first (lowest ID) is
    // taken. A negative
    // number (the card's "no vehicle") matches no vehicle, and a record that
    // cannot be a real trip (start reading outside 0 to 9999999, start more
    // than a day after the read) names no new one: both get the number and
    // " - " alone. nullopt when the user cancelled the new-vehicle prompt:
    // the read ends there.
    std::optional<QString> keyFor(const CardRecord& record);

    // Creates the vehicles named by the prompts of this read.
    void createVehicles();

private:
    struct NewVehicle {
        qint32 number = 0;
        QString name;
        qint32 startKm = 0;
        QDateTime start;
    };

    std::optional<QString> askForName(const CardRecord& record);
    bool nameTaken(const QString& name) const;

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    QHash<qint32, QString> m_keys;
    QSet<qint32> m_unknownNumbers; // no open memory-card vehicle carries them
    std::vector<NewVehicle> m_newVehicles;
    QString m_lastName; // default of the next prompt
};

} // namespace card
