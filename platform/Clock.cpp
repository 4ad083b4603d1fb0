/*
 * Implements the clock with the current local date and time and a blocking sleep.
 */
#include "Clock.h"

#include <QThread>

namespace platform {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::wait(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace platform
