/*
 * Streams rows to the server through one COPY FROM STDIN. The constructor starts the copy, the add
 * calls and endRow build each row in COPY's text format in one buffer, and finish sends the rest
 * and collects the server's verdict. The buffer goes out whenever it passes 256 KiB. While the
 * copy is open, the session refuses every other statement.
 */
#include "ServerCopy.h"

#include "ServerSession.h"
#include "db/engine/ServerAdvice.h"

#include <libpq-fe.h>

#include <charconv>

namespace db::engine {

namespace {

// Rows are sent in pieces of about this size: large enough that a card
// costs few calls, small enough that the buffer stays small.
constexpr qsizetype kSendAtBytes = 256 * 1024;

[[noreturn]] void failWith(PGconn* conn) {
    throw DbError(withServerAdvice(QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
}

} // namespace

// Escapes the four bytes that COPY's text format treats specially, so a text of 'a', tab, 'b'
// becomes a, backslash, t, b. A text reading \N is escaped too, so it is never taken for a Null.
void appendCopyText(QByteArray& out, QByteArrayView text) {
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

ServerCopy::ServerCopy(ServerSession& session, const QByteArray& statement) : m_session(session) {
    Result result(PQexecParams(session.ready(), statement.constData(), 0, nullptr, nullptr, nullptr,
                               nullptr, 0));
    // A result that is no error but also no COPY passes check, so the generic DbError covers that
    // case.
    if (!result || PQresultStatus(result.get()) != PGRES_COPY_IN) {
        session.check(result.release());
        throw DbError(QStringLiteral("Der Server hat keine Zeilen angenommen."));
    }
    m_open = true;
    session.setCopyOpen(true);
    m_buffer.reserve(kSendAtBytes + 4096);
}

ServerCopy::~ServerCopy() {
    if (!m_open)
        return;
    m_session.setCopyOpen(false);
    PGconn* conn = m_session.conn();
    // A non-null message makes the server fail the COPY, so none of its rows are kept. The
    // remaining results are drained so the connection can take statements again.
    PQputCopyEnd(conn, "abgebrochen");
    while (PGresult* result = PQgetResult(conn))
        PQclear(result);
}

void ServerCopy::startField() {
    if (m_rowStarted)
        m_buffer += '\t';
    m_rowStarted = true;
}

void ServerCopy::addNull() {
    startField();
    m_buffer += "\\N";
}

void ServerCopy::addInt(qint64 value) {
    startField();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_buffer.append(digits, end - digits);
}

void ServerCopy::addUtf8(QByteArrayView text) {
    startField();
    appendCopyText(m_buffer, text);
}

void ServerCopy::endRow() {
    m_buffer += '\n';
    m_rowStarted = false;
    // For example, with rows of 100 bytes the buffer is sent after row 2622, at 262200 bytes.
    if (m_buffer.size() >= kSendAtBytes)
        send();
}

void ServerCopy::send() {
    if (m_buffer.isEmpty())
        return;
    if (PQputCopyData(m_session.conn(), m_buffer.constData(), int(m_buffer.size())) != 1)
        failWith(m_session.conn());
    m_buffer.resize(0); // keeps its capacity for the next rows
}

void ServerCopy::finish() {
    send();
    PGconn* conn = m_session.conn();
    // Cleared before the end is sent, so the destructor never ends the copy a second time. A throw
    // from send() above leaves the flag set, and the destructor then aborts the copy.
    m_open = false;
    m_session.setCopyOpen(false);
    if (PQputCopyEnd(conn, nullptr) != 1) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        while (PGresult* result = PQgetResult(conn))
            PQclear(result);
        throw DbError(withServerAdvice(message));
    }
    Result result(PQgetResult(conn));
    while (PGresult* more = PQgetResult(conn))
        PQclear(more);
    m_session.check(result.release());
}

} // namespace db::engine
