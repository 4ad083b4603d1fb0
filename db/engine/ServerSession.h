#pragma once

#include "db/DbError.h"
#include "db/Params.h"
#include "db/Recordset.h"
#include "db/ServerLogbook.h"
#include "db/engine/ServerSql.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db::engine {

struct ResultDeleter {
    void operator()(pg_result* result) const;
};
using Result = std::unique_ptr<pg_result, ResultDeleter>;

// One session with a PostgreSQL server through libpq. Every value travels
// apart from the statement text (extended protocol); nothing is pasted in.
class ServerSession {
public:
    // Throws DbError with the server's message and German advice; the
    // password appears in no message.
    explicit ServerSession(const ServerLogbook& logbook);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // A statement of the program's own without values (transaction control).
    void command(const char* sql);
    qint64 lastInsertId();

    // Transactions nest as on the file: the outermost is a transaction, the
    // inner ones savepoints. commit() throws when the server has given up
    // the transaction after a failed statement instead of reporting success.
    void begin(const QByteArray& savepoint);
    void commit(const QByteArray& savepoint);
    void rollback(const QByteArray& savepoint) noexcept;
    bool inTransaction() const { return m_depth > 0; }

    pg_conn* conn() const { return m_conn; }
    // The connection, ready for a statement whose answer is awaited: the
    // answers to the statements sent ahead are read first, and the first
    // error among them is thrown (DbError).
    pg_conn* ready();
    // Runs a prepared statement inside a transaction without awaiting its
    // answer: a long run of inserts (the rows of a card) then costs no round
    // trip per row. Its answer, an error included, is read with the next
    // statement that awaits one, at the latest at the commit, which then
    // fails as a whole.
    void sendAhead(const QByteArray& name, int count, const char* const* values, const int* lengths,
                   const int* formats);
    // Reads the answers to the statements sent ahead and keeps the first
    // error for ready(); for the paths that cannot throw.
    void readAnswers() noexcept;
    // Throws DbError for a result that is no success.
    Result check(pg_result* result);
    QByteArray nextStatementName();
    // While a COPY sends rows (ServerCopy) the connection serves nothing
    // else: another statement, from a window still taking input during a
    // long import, is refused with a message instead of ending the copy.
    void setCopyOpen(bool open) { m_copyOpen = open; }
    bool copyOpen() const { return m_copyOpen; }

private:
    pg_conn* m_conn = nullptr;
    int m_depth = 0;
    quint64 m_statements = 0;
    int m_sentAhead = 0;
    bool m_copyOpen = false;
    QString m_errorAhead;
};

// A statement on the server: the counterpart of db::Statement. It runs on
// its first step with the values bound then; a statement run again is
// prepared on the server once and reused.
class ServerStatement {
public:
    ServerStatement(ServerSession& session, const QString& sql);
    ~ServerStatement();
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    void bind(const Params& params);
    bool step();
    void reset();
    int execute(const Params& params);
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindUtf8(int index, QByteArrayView text);
    void run();

    int columnCount();
    QString columnName(int i);
    bool isDateTimeColumn(int i);
    QVariant value(int i) const;
    bool isNull(int i) const;
    // The kind of value the file would hold: whole numbers as Integer,
    // texts and date-times (read as the file's ISO text) as Text.
    enum class Kind { Null, Integer, Real, Text, Other };
    Kind kind(int i) const;
    qint64 int64(int i) const;
    QByteArrayView utf8(int i) const;

    // Runs the statement and reads all of its rows.
    Recordset readAll();

private:
    void ensureRun();
    bool fitsPrepared() const;
    void setValue(int index, const QVariant& value);
    void setUntypedValue(int index, const QVariant& value);
    void typeNullTest(size_t i);
    void checkIndex(int index) const;

    ServerSession& m_session;
    ServerSql m_sql;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    std::vector<unsigned> m_types;
    std::vector<int> m_formats;
    QByteArray m_preparedName;
    std::vector<unsigned> m_preparedTypes;
    int m_runs = 0;
    Result m_result;
    int m_row = -1;
};

} // namespace db::engine
