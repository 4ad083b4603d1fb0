#include "LateEntry.h"

#include "db/DateTimeText.h"

namespace evaluation {

bool writtenUpLate(const QDateTime& arrival, const QDateTime& recorded) {
    if (!arrival.isValid() || !recorded.isValid() || arrival.date() == db::datetext::noDate())
        return false;
    // Compared as dates and times of day, so that no time zone rule moves them.
    const qint64 days = arrival.date().daysTo(recorded.date());
    return days > kWrittenUpAfterDays ||
           (days == kWrittenUpAfterDays && recorded.time() > arrival.time());
}

QString writtenUpText(const QDate& recordedOn) {
    return QStringLiteral("nachgetragen am ") + db::datetext::dateText(recordedOn);
}

} // namespace evaluation
