/*
 * Builds the SQL that turns a date-time column into whole seconds since 1970, in each engine's
 * dialect.
 */
#include "DateSql.h"

#include "Connection.h"

namespace db::datesql {

QString wallClockSeconds(const Connection& connection, const QString& column) {
    if (connection.isServer())
        return QStringLiteral("CAST(EXTRACT(EPOCH FROM %1) AS bigint)").arg(column);
    return QStringLiteral("CAST(strftime('%s', %1) AS INTEGER)").arg(column);
}

} // namespace db::datesql
