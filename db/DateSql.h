#pragma once

#include <QString>

namespace db {

class Connection;

// Date arithmetic in the dialect of the connection's engine. The file keeps
// date-times as ISO text, the server as timestamps without a time zone; both
// expressions read the wall clock as it is stored, so no time zone and no
// daylight-saving hour takes part.
namespace datesql {

// Whole seconds from 1970-01-01 00:00:00 to the date-time in `column`, as a
// 64-bit integer; Null for Null.
QString wallClockSeconds(const Connection& connection, const QString& column);

} // namespace datesql
} // namespace db
