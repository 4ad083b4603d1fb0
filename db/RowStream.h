#pragma once

#include "Connection.h"

#include <QString>
#include <memory>
#include <optional>

namespace db {

// Reads the rows of one long query (the evaluation's list, a printed report
// over the whole logbook) without holding them all in memory. The file's
// engine steps its statement anyway; a server would send every row at once,
// so there the query runs as a cursor that is fetched in batches.
class RowStream {
public:
    // WithinRead: the rows are read in one go, with no other statement on
    // the connection in between; the cursor lives in a transaction of its
    // own. AcrossCalls: reading pauses while the program does other work
    // (a report previewed page by page); the server keeps the result apart
    // from any transaction until the stream ends.
    enum class Hold { WithinRead, AcrossCalls };

    RowStream(Connection& connection, const QString& sql, const Params& params,
              Hold hold = Hold::WithinRead);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Advances to the next row; false after the last one.
    bool step();
    // Reads again from the first row.
    void restart();
    // The current row (typed reads, column names).
    const Statement& row() const { return *m_rows; }

private:
    void open();
    void close() noexcept;

    Connection& m_connection;
    QString m_sql;
    Params m_params;
    Hold m_hold;
    QString m_cursor; // empty on the file
    std::optional<Transaction> m_transaction;
    std::unique_ptr<Statement> m_rows;
    int m_batchRows = 0;
};

} // namespace db
