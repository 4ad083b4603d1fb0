#pragma once

#include "Connection.h"

#include <QByteArrayView>
#include <QString>
#include <initializer_list>
#include <memory>

namespace db {

namespace engine {
class ServerCopy;
}

// The keys the rows of a bulk insert were given.
struct InsertedKeys {
    qint64 first = 0;
    qint64 last = 0;
};

// Many rows written into one table inside the caller's transaction, as fast
// as the engine takes them: on the file one prepared INSERT run row by row,
// on a server one COPY, which costs no round trip and no statement per row.
// The values of each row are added in the order of the columns; an empty
// text is stored as '' (not Null).
class BulkInsert {
public:
    // `table` and `columns` are the program's own names, never outside input.
    BulkInsert(Connection& connection, const char* table,
               std::initializer_list<const char*> columns);
    // Without finish() the rows are not stored; the caller's transaction,
    // which an error on its side ends with a rollback, undoes the rest.
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    void addNull();
    void addInt(qint64 value);
    void addUtf8(QByteArrayView text);
    void endRow();
    // Stores the rows; throws DbError when the engine refused one. The keys
    // follow one another without a gap as long as no other session inserts
    // into the table meanwhile, which the caller ensures (the file is held
    // by this program; on a server through a hold such as
    // Connection::holdCardImports). Both are 0 without a row.
    InsertedKeys finish();

private:
    Connection& m_connection;
    std::unique_ptr<Statement> m_insert;        // on the file
    std::unique_ptr<engine::ServerCopy> m_copy; // on a server
    int m_column = 0;
    qint64 m_rows = 0;
};

} // namespace db
