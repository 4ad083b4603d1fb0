#pragma once

#include <QDateTime>
#include <QString>

namespace evaluation {

// An entry recorded more than a week after its arrival was written up
// afterwards, and the evaluation list and the printed trip list say so.
// Both times are wall-clock readings: a week is seven calendar days to the
// same time of day, also across a change of the clocks.
inline constexpr int kWrittenUpAfterDays = 7;

// False for an entry without recording time (recorded before the program
// kept it) and for an entry without times (arrival on the placeholder date).
bool writtenUpLate(const QDateTime& arrival, const QDateTime& recorded);

// "nachgetragen am dd.mm.yyyy"
QString writtenUpText(const QDate& recordedOn);

} // namespace evaluation
