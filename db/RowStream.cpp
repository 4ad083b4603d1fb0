#include "RowStream.h"

#include <atomic>

namespace db {

namespace {

// Rows per fetch: a few megabytes of a wide list, and few round trips.
constexpr int kBatchRows = 8192;

QString nextCursorName() {
    static std::atomic<quint64> count{0};
    return QStringLiteral("travio_rows_%1").arg(++count);
}

} // namespace

RowStream::RowStream(Connection& connection, const QString& sql, const Params& params, Hold hold)
    : m_connection(connection), m_sql(sql), m_params(params), m_hold(hold) {
    open();
}

RowStream::~RowStream() {
    close();
}

void RowStream::open() {
    if (!m_connection.isServer()) {
        m_rows = std::make_unique<Statement>(m_connection, m_sql);
        m_rows->bind(m_params);
        return;
    }
    // The cursor's name is the program's own; the query's values stay bound.
    m_cursor = nextCursorName();
    QString declare = QStringLiteral("DECLARE %1 NO SCROLL CURSOR ").arg(m_cursor);
    if (m_hold == Hold::AcrossCalls) {
        declare += QStringLiteral("WITH HOLD ");
    } else {
        m_transaction.emplace(m_connection);
        // The whole result is read: plan for all rows, not for the first few.
        m_connection.exec(QStringLiteral("SET LOCAL cursor_tuple_fraction = 1"));
    }
    m_connection.exec(declare + QStringLiteral("FOR ") + m_sql, m_params);
    m_rows = std::make_unique<Statement>(
        m_connection, QStringLiteral("FETCH FORWARD %1 FROM %2").arg(kBatchRows).arg(m_cursor));
    m_batchRows = 0;
}

void RowStream::close() noexcept {
    m_rows.reset();
    if (m_cursor.isEmpty())
        return;
    try {
        if (m_hold == Hold::AcrossCalls)
            m_connection.exec(QStringLiteral("CLOSE %1").arg(m_cursor));
    } catch (...) {
        // A cursor left open ends with the session; nothing to undo.
    }
    // Rolling back a read undoes nothing but the cursor.
    m_transaction.reset();
    m_cursor.clear();
}

bool RowStream::step() {
    if (m_rows->step()) {
        ++m_batchRows;
        return true;
    }
    if (m_cursor.isEmpty() || m_batchRows < kBatchRows)
        return false;
    m_batchRows = 0;
    m_rows->reset();
    if (!m_rows->step())
        return false;
    ++m_batchRows;
    return true;
}

void RowStream::restart() {
    if (m_cursor.isEmpty()) {
        m_rows->reset();
        return;
    }
    close();
    open();
}

} // namespace db
