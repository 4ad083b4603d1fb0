#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// One column value of the current row. Conversions that cannot succeed
// throw DbError, as the database layer's conversion errors do.
class Field {
public:
    Field(QString name, QVariant value, bool isDateTime)
        : m_name(std::move(name)), m_value(std::move(value)), m_isDateTime(isDateTime) {}

    const QString& name() const { return m_name; }
    const QVariant& value() const { return m_value; }
    bool isNull() const { return m_value.isNull() || !m_value.isValid(); }

    // Display text: numbers as decimal text, Date/Time as the display format,
    // Null as the empty text.
    QString asString() const;
    int asInt() const;
    qint64 asInt64() const;
    double asDouble() const;
    bool asBool() const; // true when not 0
    QDateTime asDateTime() const;

private:
    QString m_name;
    QVariant m_value;
    bool m_isDateTime;
};

} // namespace db
