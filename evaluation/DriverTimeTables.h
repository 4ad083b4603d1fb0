#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The driver tables read from the logbook. Each builder hands its rows to a
// sink as they are ready, so that a window keeps what was written when a
// later query fails (the error is thrown as db::DbError).
namespace evaluation {

// The bounds of the evaluated range: departure from, arrival up to; an
// absent bound does not limit.
struct DriverTimeRange {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
};

using RowSink = std::function<void(const QStringList&)>;

// Every driver, in name order, also one without entries in the range.
void allDriversTable(db::Connection& connection, const DriverTimeRange& range, const RowSink& sink);
// One driver by the days of arrival, in date order, then the sum row.
void driverDaysTable(db::Connection& connection, int driverId, const DriverTimeRange& range,
                     const RowSink& sink);
// One driver's entries arriving on one day, with standing rows, then the sum row.
void driverDayTable(db::Connection& connection, int driverId, const QDate& day,
                    const RowSink& sink);

} // namespace evaluation
