#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace db::engine {

class ServerSession;

// Rows sent to the server as one COPY … FROM STDIN inside a transaction: the
// values travel in COPY's own text format apart from the statement, and
// the whole costs the server one statement instead of one per row.
class ServerCopy {
public:
    // `statement` is the program's own COPY statement, never outside input.
    ServerCopy(ServerSession& session, const QByteArray& statement);
    // A copy not finished (an error on the caller's side) is abandoned; the
    // server then refuses its rows and the caller's transaction rolls back.
    ~ServerCopy();
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

    void addNull();
    void addInt(qint64 value);
    void addUtf8(QByteArrayView text);
    void endRow();
    // Sends the last rows and awaits the server's answer; throws DbError
    // with the server's words when it refused a row (none is stored then).
    void finish();

private:
    void startField();
    void send();

    ServerSession& m_session;
    QByteArray m_buffer;
    bool m_rowStarted = false;
    bool m_open = false;
};

// Appends a text as a field of COPY's text format.
void appendCopyText(QByteArray& out, QByteArrayView text);

} // namespace db::engine
