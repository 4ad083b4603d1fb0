/*
 * Sets TZ to the local zone file only when TZ is empty.
 */
#include "TimeZone.h"

#include <QByteArray>

namespace platform {

void useProgramTimeZone() {
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

} // namespace platform
