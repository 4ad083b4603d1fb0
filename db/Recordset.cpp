/*
 * Holds a fully read result. The constructor indexes column names in lower case, and lookups by
 * name go through that index to the by-position field of the current row.
 */
#include "Recordset.h"

#include "DbError.h"

namespace db {

Recordset::Recordset(QStringList columns, std::vector<bool> dateColumns,
                     std::vector<std::vector<QVariant>> rows)
    : m_columns(std::move(columns)), m_dateColumns(std::move(dateColumns)),
      m_rows(std::move(rows)) {
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns[i].toLower();
        if (!m_index.contains(key)) // with duplicate names the first column is found
            m_index.insert(key, i);
    }
}

bool Recordset::hasColumn(const QString& name) const {
    return m_index.contains(name.toLower());
}

// Lower-casing the name makes lookups ignore case, matching the index keys.
Field Recordset::field(const QString& name) const {
    const auto it = m_index.constFind(name.toLower());
    if (it == m_index.constEnd())
        throw DbError(QStringLiteral("Das Feld '%1' ist in der Ergebnismenge nicht vorhanden.")
                          .arg(name));
    return field(*it);
}

Field Recordset::field(int column) const {
    if (eof())
        throw DbError(QStringLiteral("Entweder BOF oder EOF ist True, oder der aktuelle "
                                     "Datensatz wurde gelöscht."));
    // Reads row m_pos; the column's date flag travels with the value into Field.
    return Field(m_columns[column], m_rows[size_t(m_pos)][size_t(column)],
                 m_dateColumns[size_t(column)]);
}

} // namespace db
