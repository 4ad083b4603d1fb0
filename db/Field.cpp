/*
 * Converts one column value to display text, integers, doubles, booleans or dates. Where a
 * conversion cannot succeed it throws DbError with a German message that names the value and the
 * field.
 */
#include "Field.h"

#include "DateTimeText.h"
#include "DbError.h"

#include <limits>

namespace db {

namespace {

[[noreturn]] void conversionError(const QString& name, const QVariant& value, const char* type) {
    throw DbError(QStringLiteral("'%1' ist kein gültiger Wert für %2 (Feld %3).")
                      .arg(value.toString(), QString::fromLatin1(type), name));
}

} // namespace

QString Field::asString() const {
    if (isNull())
        return QString();
    if (m_isDateTime) {
        if (auto dt = datetext::fromStorage(m_value.toString()))
            return datetext::toDisplay(*dt);
    }
    // Doubles print in 'g' form with at most 15 significant digits, for example 1234.5 as 1234.5
    // and 1e20 as 1e+20.
    if (m_value.typeId() == QMetaType::Double)
        return QString::number(m_value.toDouble(), 'g', 15);
    return m_value.toString();
}

qint64 Field::asInt64() const {
    if (isNull())
        conversionError(m_name, m_value, "Integer");
    switch (m_value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return m_value.toLongLong();
    case QMetaType::Double:
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return qRound64(m_value.toDouble());
    default:
        break;
    }
    bool ok = false;
    // Any other type, text included, must parse as a whole integer after trimming: " 42 " gives
    // 42, while "4.2" throws.
    const qint64 n = m_value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        conversionError(m_name, m_value, "Integer");
    return n;
}

int Field::asInt() const {
    const qint64 n = asInt64();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        conversionError(m_name, m_value, "Integer");
    return int(n);
}

double Field::asDouble() const {
    if (isNull())
        conversionError(m_name, m_value, "Double");
    bool ok = false;
    const double d = m_value.toDouble(&ok);
    if (!ok)
        conversionError(m_name, m_value, "Double");
    return d;
}

bool Field::asBool() const {
    // Null counts as false instead of throwing, but a non-numeric text still throws from asInt64.
    return !isNull() && asInt64() != 0;
}

QDateTime Field::asDateTime() const {
    if (isNull())
        conversionError(m_name, m_value, "Datum");
    // Tries the storage form first, then the day-first display form.
    if (auto dt = datetext::fromStorage(m_value.toString()))
        return *dt;
    if (auto dt = datetext::parseDisplay(m_value.toString()))
        return *dt;
    conversionError(m_name, m_value, "Datum");
}

} // namespace db
