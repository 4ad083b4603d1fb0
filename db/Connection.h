#pragma once

#include "DbError.h"
#include "Field.h"
#include "Params.h"
#include "Recordset.h"
#include "ServerLogbook.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection;
class Handle;
namespace engine {
class ServerSession;
class ServerStatement;
QByteArray serverPasswordVerifier(Connection& connection, const QString& password);
} // namespace engine

// One connection to a logbook: an encrypted database file, or a database on
// a PostgreSQL server that an office shares. Callers see no difference; the
// statements are written once, and where the two dialects differ the
// difference lives beneath this class or in the schema. Opening a connection
// to the same logbook with the same password again reuses the engine handle
// that is already open (as connection pooling does), so that the key
// derivation or the login is paid once; a file's handle holds the file
// exclusively while the program runs.
class Connection {
public:
    enum class Access { Exclusive, Shared };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws DbError with the engine's message; the connection then stays
    // unopened and every statement on it fails.
    void open(const QString& path, const QString& password, Access access = Access::Exclusive);
    // The same for a logbook on a server; the error names what the user can
    // do (refused login, unreachable server) and never the password.
    void open(const ServerLogbook& logbook);
    bool isOpen() const { return m_handle != nullptr; }
    bool isServer() const;
    // The file's path; empty for a logbook on a server.
    QString path() const;
    // The size of the file's encrypted pages: 4096, or 1024 for a file
    // written before 4 KB pages; a copy made through the engine that is to
    // match the file uses it. 0 when not open.
    int pageSize() const;

    // Runs a statement and returns all its rows (a static cursor).
    Recordset query(const QString& sql, const Params& params = {});
    // Runs a statement without result rows; returns the number of changed rows.
    int exec(const QString& sql, const Params& params = {});
    qint64 lastInsertId() const;
    // Runs an INSERT of one row and returns its ID; nullopt when a unique
    // index refused the row because another session stored the same key
    // first (on a server: the refusal then spoils no transaction; a file is
    // held by one program, whose own checks come first).
    std::optional<qint64> insertUnlessTaken(const QString& sql, const Params& params);

    // Makes the appends to the journal of every session of the logbook
    // follow one another: waits until no other session's transaction holds
    // the journal's head and holds it until this transaction ends, so that
    // the head read next is the last one. On a server only; the file is held
    // by one program anyway. Throws DbError outside a transaction on a
    // server, where the hold would end with the statement.
    void holdJournalHead();
    // The same for the list of drivers, whose names older logbooks may hold
    // twice (so no unique index can guard them): a check that a name is new
    // and its insert follow one another across the sessions.
    void holdDriverNames();
    // The same for card imports: an import reads which trips of its card are
    // stored already before it writes, and the journal records its raw trips
    // as one gap-free range of keys; both hold only while no other import
    // writes meanwhile.
    void holdCardImports();

    // The file's engine handle; null for a logbook on a server.
    sqlite3* raw() const;

    // Closes the engine handle that repeated opens share (restore of a
    // backup, end of a test). Connections still holding it keep it alive.
    static void dropSharedHandle();

private:
    void holdUntilTransactionEnds(qint64 key);
    friend class Statement;
    friend class Transaction;
    friend class SequentialRead;
    friend class BulkInsert;
    friend QByteArray engine::serverPasswordVerifier(Connection&, const QString&);
    engine::ServerSession* serverSession() const; // null for a file
    std::shared_ptr<Handle> m_handle;
};

// A prepared statement for repeated use (bulk inserts, streaming reads).
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const Params& params);
    // Advances to the next row; false when the statement is done.
    bool step();
    void reset();
    // reset + bind + run to the end; returns the number of changed rows.
    int execute(const Params& params = {});

    // Typed binds for long bulk writes, without a QVariant and a conversion
    // per value. Parameters count from 1; the text is copied, an empty text
    // is stored as '' (not Null). run() steps to the end and resets, ready
    // for the next row's binds.
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindUtf8(int index, QByteArrayView text);
    void run();

    int columnCount() const;
    QString columnName(int i) const;
    bool isDateTimeColumn(int i) const;
    QVariant value(int i) const;
    Field field(int i) const;
    // Typed reads of the current row without building a QVariant, for long
    // result sets. utf8() stays valid until the next step.
    bool isNull(int i) const;
    enum class ValueKind { Null, Integer, Real, Text, Blob };
    ValueKind kind(int i) const;
    qint64 int64(int i) const;
    QByteArrayView utf8(int i) const;

private:
    friend class Connection;
    std::shared_ptr<Handle> m_handle;
    sqlite3_stmt* m_stmt = nullptr;
    std::unique_ptr<engine::ServerStatement> m_server; // set on a server instead of m_stmt
};

// Groups writes that belong together; rolls back unless commit() was called.
// Nests (savepoints), so a caller's transaction may enclose a callee's.
// It shares ownership of the connection's engine handle: a connection that
// is replaced (every reload of the main window replaces gConnection) or
// reopened meanwhile leaves it working on the handle it began on. The
// destructor never throws: a rollback that fails has nothing left to undo.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    std::shared_ptr<Handle> m_handle;
    QString m_name;
    bool m_done = false;
};

// While it lives, the connection's engine keeps a page cache of a few
// megabytes instead of its usual 32. For one long read that visits every
// page once (a printed report over the whole logbook) a large cache only
// holds pages that are not read again, and it lets the query's sort grow in
// memory with the number of entries; with a small one the sort goes to a
// temporary file, and the memory stays flat.
class SequentialRead {
public:
    explicit SequentialRead(Connection& connection);
    ~SequentialRead();
    SequentialRead(const SequentialRead&) = delete;
    SequentialRead& operator=(const SequentialRead&) = delete;

private:
    std::shared_ptr<Handle> m_handle;
};

} // namespace db
