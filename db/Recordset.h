#pragma once

#include "Field.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

// The rows of one statement, read completely (a static cursor): row count,
// walking to the end, fields by column name without regard to case.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, std::vector<bool> dateColumns,
              std::vector<std::vector<QVariant>> rows);

    int rowCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= rowCount(); }
    bool bof() const { return m_pos < 0 || rowCount() == 0; }
    bool isEmpty() const { return m_rows.empty(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() {
        if (m_pos < rowCount())
            ++m_pos;
    }
    int position() const { return m_pos; }

    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columns() const { return m_columns; }
    bool hasColumn(const QString& name) const;

    // Field of the current row; throws DbError at the end of the set or for
    // an unknown column.
    Field field(const QString& name) const;
    Field operator[](const QString& name) const { return field(name); }
    Field field(int column) const;

private:
    QStringList m_columns;
    std::vector<bool> m_dateColumns;
    QHash<QString, int> m_index; // lower-case name -> column
    std::vector<std::vector<QVariant>> m_rows;
    int m_pos = 0;
};

} // namespace db
