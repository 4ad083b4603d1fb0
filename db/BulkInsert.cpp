/*
 * Builds the column list and its `?` placeholders once, then sends each added value either to a
 * server COPY stream or to one prepared INSERT whose parameters are bound by position. Values must
 * come in column order. endRow runs the INSERT or ends the COPY row and counts it, and finish
 * derives the key range from the last inserted id and that count.
 */
#include "BulkInsert.h"

#include "engine/ServerCopy.h"
#include "engine/ServerSession.h"

namespace db {

BulkInsert::BulkInsert(Connection& connection, const char* table,
                       std::initializer_list<const char*> columns)
    : m_connection(connection) {
    QByteArray names;
    QByteArray placeholders;
    for (const char* column : columns) {
        if (!names.isEmpty()) {
            names += ", ";
            placeholders += ", ";
        }
        names += column;
        placeholders += '?';
    }
    // With a server session no INSERT is prepared, so m_insert stays null and every add goes to
    // the COPY.
    if (engine::ServerSession* session = connection.serverSession()) {
        m_copy = std::make_unique<engine::ServerCopy>(*session, "COPY " + QByteArray(table) + " (" +
                                                                    names + ") FROM STDIN");
        return;
    }
    m_insert = std::make_unique<Statement>(
        connection, QString::fromLatin1("INSERT INTO " + QByteArray(table) + " (" + names +
                                        ") VALUES (" + placeholders + ")"));
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::addNull() {
    if (m_copy)
        return m_copy->addNull();
    // m_column starts at 0 and is pre-incremented, so a row's first value binds parameter 1;
    // endRow sets it back to 0 for the next row.
    m_insert->bindNull(++m_column);
}

void BulkInsert::addInt(qint64 value) {
    if (m_copy)
        return m_copy->addInt(value);
    m_insert->bindInt(++m_column, value);
}

void BulkInsert::addUtf8(QByteArrayView text) {
    if (m_copy)
        return m_copy->addUtf8(text);
    m_insert->bindUtf8(++m_column, text);
}

void BulkInsert::endRow() {
    ++m_rows;
    if (m_copy)
        return m_copy->endRow();
    m_insert->run();
    m_column = 0;
}

InsertedKeys BulkInsert::finish() {
    if (m_copy)
        m_copy->finish();
    if (m_rows == 0)
        return {};
    // Example: three rows with a last id of 12 give the range 10 to 12.
    const qint64 last = m_connection.lastInsertId();
    return {last - m_rows + 1, last};
}

} // namespace db
