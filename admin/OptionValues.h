#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace admin {

// The choices of the two plausibility limits: "1 h" … "24 h" and
// "50 km/h" … "150 km/h" in steps of 10.
QStringList hourItems();
QStringList speedItems();
inline constexpr int kLastSpeedIndex = 10; // "150 km/h"
// The number that the item at index stands for.
inline int hoursOfItem(int index) {
    return index + 1;
}
inline int speedOfItem(int index) {
    return 50 + 10 * index;
}

// The stored values as the database returns them, as text.
struct StoredOptions {
    bool lastVehicle = false;   // lKFZ not 0
    bool sampleVehicle = false; // Muster not 0
    QString hours;              // tFahrt
    QString speed;              // V
};
StoredOptions readOptions(db::Connection& connection);

// Which list items the stored limits select. A limit that matches no item
// leaves the hours as they were (nullopt) and selects "150 km/h" for the
// speed; a stored value that is not a number is treated the same way and
// named in warning.
struct LimitSelection {
    std::optional<int> hoursIndex;
    int speedIndex = kLastSpeedIndex;
    QString warning; // German text for the user; empty when both were numbers
};
LimitSelection selectLimits(const QString& storedHours, const QString& storedSpeed);

// What the dialog stores.
struct OptionValues {
    bool lastVehicle = false;
    bool sampleVehicle = false;
    int hours = 0;
    int speed = 0;
};
void writeOptions(db::Connection& connection, const OptionValues& values);

} // namespace admin
