#pragma once

#include "db/DateTimeText.h"
#include "db/DbError.h"

#include <QByteArray>
#include <QVariant>

namespace db {

// Whether a bound value is a whole number, which both engines receive as a
// 64-bit integer.
inline bool isWholeNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The storage text of a date or date-time bound as parameter `index`, as
// both engines receive it. An invalid value is refused: bound, it would
// store '' where a date belongs.
inline QByteArray boundDateTimeText(const QVariant& value, int index) {
    const bool isDate = value.typeId() == QMetaType::QDate;
    if (isDate ? !value.toDate().isValid() : !value.toDateTime().isValid())
        throw DbError(QStringLiteral("Ungültiger Datumswert für Parameter %1: ein "
                                     "ungültiges Datum wird nicht gespeichert.")
                          .arg(index));
    return (isDate ? datetext::toStorage(value.toDate()) : datetext::toStorage(value.toDateTime()))
        .toUtf8();
}

} // namespace db
