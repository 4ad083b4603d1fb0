/*
 * Talks to a PostgreSQL server through libpq. ServerSession owns the connection, nests
 * transactions as savepoints, and can pipeline prepared statements, keeping the first error of a
 * batch until the next call that awaits an answer. ServerStatement keeps one text value (bytes in
 * binary) and one type number per slot. It runs on the first step or column read, prepares itself
 * on the server from its second run, and reads rows out of the result it holds by row index.
 * Statements reach the connection through ready(), which refuses work during a COPY and drains
 * pipelined answers.
 */
#include "ServerSession.h"

#include "db/BoundValue.h"
#include "db/engine/ServerAdvice.h"

#include <libpq-fe.h>

#include <QStringList>
#include <cstdlib>
#include <utility>

namespace db::engine {

namespace {

// Type numbers of the server's built-in types (pg_type.oid).
enum : Oid {
    // A type of 0 leaves the parameter's type to the server, which infers it from where the value
    // is used.
    kUnspecified = 0,
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kVarchar = 1043,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

QString serverText(const char* message) {
    return QString::fromUtf8(message).trimmed();
}

[[noreturn]] void failWith(const QString& message) {
    throw DbError(withServerAdvice(message));
}

// Prefers the primary message with its detail on a second line. Without a primary field it falls
// back to the whole error text, and without a result it uses the connection's last error.
QString resultMessage(const PGresult* result, PGconn* conn) {
    if (!result)
        return serverText(PQerrorMessage(conn));
    QString message = serverText(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    if (message.isEmpty())
        return serverText(PQresultErrorMessage(result));
    const QString detail = serverText(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL));
    if (!detail.isEmpty())
        message += QLatin1Char('\n') + detail;
    return message;
}

} // namespace

void ResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

ServerSession::ServerSession(const ServerLogbook& logbook) {
    // These byte arrays must outlive PQconnectdbParams, since the values array only points into
    // them.
    const QByteArray host = logbook.host.toUtf8();
    const QByteArray port = QByteArray::number(logbook.port);
    const QByteArray database = logbook.database.toUtf8();
    const QByteArray user = logbook.user.toUtf8();
    const QByteArray password = logbook.password.toUtf8();
    // Keyword and value apart, so that no entered text can add a setting.
    // Date-times are read back as ISO texts, as the file stores them.
    const char* keywords[] = {"host",
                              "port",
                              "dbname",
                              "user",
                              "password",
                              "client_encoding",
                              "connect_timeout",
                              "application_name",
                              "options",
                              nullptr};
    const char* values[] = {host.constData(),
                            port.constData(),
                            database.constData(),
                            user.constData(),
                            password.constData(),
                            "UTF8",
                            "10",
                            "travio",
                            "-c DateStyle=ISO,YMD -c TimeZone=UTC",
                            nullptr};
    // The final 0 makes libpq take dbname as a plain name instead of parsing it as a connection
    // string.
    m_conn = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        QString message = m_conn ? serverText(PQerrorMessage(m_conn))
                                 : QStringLiteral("Kein Speicher für die Verbindung.");
        // Masks the password in case the server echoes it back. An empty password is skipped, as
        // there is nothing to mask.
        if (!logbook.password.isEmpty())
            message.replace(logbook.password, QStringLiteral("***"));
        PQfinish(m_conn);
        m_conn = nullptr;
        failWith(message);
    }
}

ServerSession::~ServerSession() {
    PQfinish(m_conn);
}

Result ServerSession::check(PGresult* raw) {
    // Ownership is taken first, so the result is freed even when failWith throws. A null result
    // counts as fatal, and its message then comes from the connection.
    Result result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        failWith(resultMessage(raw, m_conn));
    return result;
}

namespace {

// Answers the server may owe at most before they are read: the server keeps
// sending while the program sends, and neither may fill the other's buffers.
constexpr int kAnswersAheadAtMost = 1024;

} // namespace

pg_conn* ServerSession::ready() {
    // A running copy is refused before any answer is read. The kept error is taken out with
    // exchange, so it is thrown once and the following call goes through.
    if (m_copyOpen)
        throw DbError(QStringLiteral("Die Datenbank übernimmt gerade die Fahrten einer "
                                     "Speicherkarte. Bitte versuchen Sie es danach erneut."));
    readAnswers();
    if (!m_errorAhead.isEmpty()) {
        const QString message = std::exchange(m_errorAhead, QString());
        failWith(message);
    }
    return m_conn;
}

void ServerSession::sendAhead(const QByteArray& name, int count, const char* const* values,
                              const int* lengths, const int* formats) {
    // Pipeline mode is entered only for the first statement of a batch; if libpq refuses it, the
    // statement runs synchronously instead. For example, 2500 inserts are drained after the 1024th
    // and the 2048th, and the last 452 at the next ready(), at the latest at commit.
    if (m_sentAhead == 0 && PQenterPipelineMode(m_conn) != 1) {
        check(PQexecPrepared(ready(), name.constData(), count, values, lengths, formats, 0));
        return;
    }
    if (PQsendQueryPrepared(m_conn, name.constData(), count, values, lengths, formats, 0) != 1) {
        // Pending answers are read first, so pipeline mode is left before the error is thrown.
        readAnswers();
        failWith(serverText(PQerrorMessage(m_conn)));
    }
    if (++m_sentAhead >= kAnswersAheadAtMost)
        ready();
}

void ServerSession::readAnswers() noexcept {
    if (m_sentAhead == 0)
        return;
    m_sentAhead = 0;
    auto keep = [this](const QString& message) {
        if (m_errorAhead.isEmpty())
            m_errorAhead = message;
    };
    // The sync closes the batch, and reading stops at its PGRES_PIPELINE_SYNC answer. Only the
    // first fatal error is kept; later ones are dropped.
    if (PQpipelineSync(m_conn) != 1)
        keep(serverText(PQerrorMessage(m_conn)));
    // Each statement's answer ends with a null; two nulls in a row mean that
    // nothing more comes (a lost connection).
    bool afterNull = false;
    for (;;) {
        PGresult* result = PQgetResult(m_conn);
        if (!result) {
            if (afterNull)
                break;
            afterNull = true;
            continue;
        }
        afterNull = false;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_FATAL_ERROR)
            keep(resultMessage(result, m_conn));
        PQclear(result);
        if (status == PGRES_PIPELINE_SYNC)
            break;
    }
    // Leaves pipeline mode so that ordinary waiting calls such as PQexec work again.
    PQexitPipelineMode(m_conn);
}

void ServerSession::command(const char* sql) {
    check(PQexecParams(ready(), sql, 0, nullptr, nullptr, nullptr, nullptr, 0));
}

qint64 ServerSession::lastInsertId() {
    // The schema's function answers 0 before the session's first insert,
    // as the file does, instead of failing (and spoiling a transaction).
    Result result = check(PQexecParams(ready(), "SELECT travio_last_insert_id()", 0, nullptr,
                                       nullptr, nullptr, nullptr, 0));
    // For example, a one-row result of '17' gives 17. Any other row count gives 0.
    return PQntuples(result.get()) == 1 ? std::strtoll(PQgetvalue(result.get(), 0, 0), nullptr, 10)
                                        : 0;
}

void ServerSession::begin(const QByteArray& savepoint) {
    // The depth grows only after command succeeds, since command throws otherwise. For example,
    // begin("a") at depth 0 sends BEGIN, and begin("b") at depth 1 then sends SAVEPOINT b.
    command(m_depth == 0 ? "BEGIN" : ("SAVEPOINT " + savepoint).constData());
    ++m_depth;
}

void ServerSession::commit(const QByteArray& savepoint) {
    if (m_depth > 1) {
        command(("RELEASE SAVEPOINT " + savepoint).constData());
        --m_depth;
        return;
    }
    // An error among the statements sent ahead fails the commit; the
    // transaction is then still open and is rolled back.
    ready();
    m_depth = 0;
    Result result = check(PQexecParams(m_conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0));
    // After a failed statement the server answers COMMIT with a rollback.
    if (qstrcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0)
        throw DbError(QStringLiteral(
            "Die Änderungen wurden nicht gespeichert, weil ein Befehl darin fehlgeschlagen ist. "
            "Bitte versuchen Sie es erneut."));
}

void ServerSession::rollback(const QByteArray& savepoint) noexcept {
    // Errors here cannot be reported; a transaction the server has given up
    // ends with the outermost rollback.
    if (m_depth == 0)
        return; // the server has ended it already (a failed COMMIT)
    const QByteArray sql =
        m_depth > 1 ? "ROLLBACK TO SAVEPOINT " + savepoint + "; RELEASE SAVEPOINT " + savepoint
                    : QByteArray("ROLLBACK");
    --m_depth;
    // Pending answers are read first, because PQexec cannot run while the connection is still in
    // pipeline mode.
    readAnswers();
    m_errorAhead.clear(); // undone with the rest
    PQclear(PQexec(m_conn, sql.constData()));
}

QByteArray ServerSession::nextStatementName() {
    // Names count up within the session (travio_s1, travio_s2, and so on), so no two prepared
    // statements of one session clash.
    return "travio_s" + QByteArray::number(++m_statements);
}

ServerStatement::ServerStatement(ServerSession& session, const QString& sql)
    : m_session(session), m_sql(toServerSql(sql)) {
    // Every slot starts as an untyped Null in text format until a value is bound.
    const size_t n = m_sql.slots.size();
    m_values.resize(n);
    m_null.assign(n, true);
    m_types.assign(n, kUnspecified);
    m_formats.assign(n, 0);
}

ServerStatement::~ServerStatement() {
    // During a copy the name stays prepared until the session ends.
    if (m_preparedName.isEmpty() || m_session.copyOpen())
        return;
    m_session.readAnswers();
    PQclear(PQexec(m_session.conn(), ("DEALLOCATE " + m_preparedName).constData()));
}

void ServerStatement::checkIndex(int index) const {
    // Indexes are 1-based: with three slots, 1 to 3 pass, and 0 or 4 throw.
    if (index < 1 || size_t(index) > m_values.size())
        throw DbError(
            QStringLiteral("Der Parameter %1 gehört nicht zu dieser Anweisung.").arg(index));
}

void ServerStatement::setValue(int index, const QVariant& value) {
    setUntypedValue(index, value);
    typeNullTest(size_t(index - 1));
}

void ServerStatement::typeNullTest(size_t i) {
    // A slot that the parsed SQL marks as a null test gets the text type when nothing else typed
    // it, so the server has a type to test.
    if (m_types[i] == kUnspecified && m_sql.slots[i].nullTest)
        m_types[i] = kText;
}

void ServerStatement::setUntypedValue(int index, const QVariant& value) {
    const size_t i = size_t(index - 1);
    m_formats[i] = 0;
    if (value.isNull() || !value.isValid()) {
        m_null[i] = true;
        // A typed Null keeps its type, so that "? IS NULL" alone can be typed.
        m_types[i] =
            isWholeNumber(value) || value.typeId() == QMetaType::Bool ? kInt8 : kUnspecified;
        return;
    }
    m_null[i] = false;
    if (isWholeNumber(value)) {
        m_types[i] = kInt8;
        m_values[i] = QByteArray::number(value.toLongLong());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        m_types[i] = kInt8;
        // Booleans travel as int8 text, true as -1 and false as 0.
        m_values[i] = value.toBool() ? "-1" : "0";
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        m_types[i] = kFloat8;
        // Seventeen significant digits let any double be read back unchanged.
        m_values[i] = QByteArray::number(value.toDouble(), 'g', 17);
        return;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        // Left untyped: the server reads the ISO text as the column's type,
        // a date-time or a text column alike.
        m_types[i] = kUnspecified;
        m_values[i] = boundDateTimeText(value, index);
        return;
    case QMetaType::QByteArray:
        m_types[i] = kBytea;
        // Bytes go in binary format, so the server takes them as they are, with no escaping.
        m_formats[i] = 1;
        m_values[i] = value.toByteArray();
        return;
    default:
        // Untyped, as a quoted number for a numeric column is accepted too.
        m_types[i] = kUnspecified;
        m_values[i] = value.toString().toUtf8();
    }
}

void ServerStatement::bind(const Params& params) {
    reset(); // new values make a new run
    const auto& positional = params.positional();
    for (size_t n = 0; n < m_sql.slots.size(); ++n) {
        const ParamSlot& slot = m_sql.slots[n];
        // A positional slot takes the value at its own index in params.positional(). A named slot
        // ':id' matches a value called 'id' or ':id'. A missing value throws, and values no slot
        // asks for are ignored.
        if (slot.name.isEmpty()) {
            if (size_t(slot.positional) >= positional.size())
                throw DbError(QStringLiteral("Für mindestens einen erforderlichen Parameter "
                                             "wurde kein Wert angegeben."));
            setValue(int(n + 1), positional[size_t(slot.positional)]);
            continue;
        }
        bool found = false;
        for (const auto& [name, value] : params.named()) {
            if (name == slot.name ||
                (name.startsWith(QLatin1Char(':')) && QStringView(name).mid(1) == slot.name)) {
                setValue(int(n + 1), value);
                found = true;
                break;
            }
        }
        if (!found)
            throw DbError(QStringLiteral("Für den Parameter ':%1' wurde kein Wert angegeben.")
                              .arg(slot.name));
    }
}

void ServerStatement::bindNull(int index) {
    checkIndex(index);
    reset();
    setValue(index, QVariant());
}

void ServerStatement::bindInt(int index, qint64 value) {
    checkIndex(index);
    reset();
    const size_t i = size_t(index - 1);
    // Fills the slot directly as int8 text, with no QVariant in between.
    m_null[i] = false;
    m_types[i] = kInt8;
    m_formats[i] = 0;
    m_values[i].setNum(value);
}

void ServerStatement::bindUtf8(int index, QByteArrayView text) {
    checkIndex(index);
    reset();
    const size_t i = size_t(index - 1);
    m_null[i] = false;
    m_types[i] = kUnspecified;
    m_formats[i] = 0;
    // truncate(0) keeps the buffer's capacity, so rebinding the slot on each row reuses it.
    m_values[i].truncate(0);
    m_values[i].append(text.data(), text.size());
    typeNullTest(i);
}

void ServerStatement::ensureRun() {
    // Runs only when no result is held, so column reads after a run reuse the same result.
    if (m_result)
        return;
    const int n = int(m_values.size());
    std::vector<const char*> values(static_cast<size_t>(n));
    std::vector<int> lengths(static_cast<size_t>(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        // A null slot is sent as a null pointer. The pointers stay valid because m_values is not
        // touched until the call returns.
        values[i] = m_null[i] ? nullptr : m_values[i].constData();
        lengths[i] = int(m_values[i].size());
    }
    PGconn* conn = m_session.ready();
    PGresult* raw = nullptr;
    // Run once as it is; a statement that runs again is prepared on the
    // server and reused while its value types stay the same.
    if (m_runs > 0 && m_preparedName.isEmpty()) {
        const QByteArray name = m_session.nextStatementName();
        m_session.check(
            PQprepare(conn, name.constData(), m_sql.text.constData(), n, m_types.data()));
        m_preparedName = name;
        m_preparedTypes = m_types;
    }
    if (fitsPrepared())
        raw = PQexecPrepared(conn, m_preparedName.constData(), n, values.data(), lengths.data(),
                             m_formats.data(), 0);
    else
        raw = PQexecParams(conn, m_sql.text.constData(), n, m_types.data(), values.data(),
                           lengths.data(), m_formats.data(), 0);
    ++m_runs;
    m_result = m_session.check(raw);
    // A row index of -1 sits before the first row, so the first step() lands on row 0.
    m_row = -1;
}

bool ServerStatement::step() {
    ensureRun();
    // The row index stops at the row count: with two rows, step gives true, true, false, and stays
    // false after that.
    if (m_row < PQntuples(m_result.get()))
        ++m_row;
    return m_row < PQntuples(m_result.get());
}

void ServerStatement::reset() {
    m_result.reset();
    m_row = -1;
}

bool ServerStatement::fitsPrepared() const {
    if (m_preparedName.isEmpty())
        return false;
    // A Null without a type of its own fits whatever type the statement was
    // prepared with.
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i] != m_preparedTypes[i] && !(m_null[i] && m_types[i] == kUnspecified))
            return false;
    return true;
}

void ServerStatement::run() {
    reset();
    // Run again and again inside a transaction, with the value types it was
    // prepared with: sent without awaiting each answer.
    if (m_session.inTransaction() && fitsPrepared()) {
        const size_t n = m_values.size();
        std::vector<const char*> values(n);
        std::vector<int> lengths(n);
        for (size_t i = 0; i < n; ++i) {
            values[i] = m_null[i] ? nullptr : m_values[i].constData();
            lengths[i] = int(m_values[i].size());
        }
        m_session.sendAhead(m_preparedName, int(n), values.data(), lengths.data(),
                            m_formats.data());
        ++m_runs;
        return;
    }
    ensureRun();
    // The result is dropped, so the next step or column read runs the statement again.
    reset();
}

int ServerStatement::execute(const Params& params) {
    reset();
    bind(params);
    ensureRun();
    // PQcmdTuples gives an empty text for commands without a row count, and atoi turns that into
    // 0.
    const int changed = std::atoi(PQcmdTuples(m_result.get()));
    return changed;
}

int ServerStatement::columnCount() {
    ensureRun();
    return PQnfields(m_result.get());
}

QString ServerStatement::columnName(int i) {
    ensureRun();
    return QString::fromUtf8(PQfname(m_result.get(), i));
}

bool ServerStatement::isDateTimeColumn(int i) {
    ensureRun();
    // As on the file: a column of a table declared as a date-time, not an
    // expression that yields one.
    const Oid type = PQftype(m_result.get(), i);
    // PQftable gives InvalidOid for a column that does not come straight from a table.
    return (type == kTimestamp || type == kDate || type == kTimestampTz) &&
           PQftable(m_result.get(), i) != InvalidOid;
}

bool ServerStatement::isNull(int i) const {
    // Reads the current row, so step() must first have placed the statement on a row.
    return PQgetisnull(m_result.get(), m_row, i) != 0;
}

ServerStatement::Kind ServerStatement::kind(int i) const {
    if (isNull(i))
        return Kind::Null;
    // Only these type numbers get a kind of their own; numeric, date, timestamp with time zone and
    // every other type are Other.
    switch (PQftype(m_result.get(), i)) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return Kind::Integer;
    case kFloat4:
    case kFloat8:
        return Kind::Real;
    case kText:
    case kVarchar:
    case kTimestamp:
        return Kind::Text;
    default:
        return Kind::Other;
    }
}

qint64 ServerStatement::int64(int i) const {
    if (isNull(i))
        return 0;
    const char* text = PQgetvalue(m_result.get(), m_row, i);
    // Values arrive as text; a boolean reads 't' or 'f' and gives 1 or 0.
    if (PQftype(m_result.get(), i) == kBool)
        return text[0] == 't' ? 1 : 0;
    return std::strtoll(text, nullptr, 10);
}

QByteArrayView ServerStatement::utf8(int i) const {
    if (isNull(i))
        return {};
    // The view points into the result held by the statement and stays valid only until reset or
    // the next run.
    return QByteArrayView(PQgetvalue(m_result.get(), m_row, i),
                          PQgetlength(m_result.get(), m_row, i));
}

namespace {

QVariant fieldValue(const PGresult* result, int row, int i) {
    if (PQgetisnull(result, row, i))
        return QVariant();
    const char* text = PQgetvalue(result, row, i);
    const int length = PQgetlength(result, row, i);
    switch (PQftype(result, i)) {
    case kBool:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(qint64(std::strtoll(text, nullptr, 10)));
    case kFloat4:
    case kFloat8:
        return QVariant(std::strtod(text, nullptr));
    case kNumeric: {
        // A sum of whole numbers is a whole number, as on the file.
        const QByteArrayView view(text, length);
        // For example, '42' gives the integer 42, while '4.50', '1e5' and 'NaN' each give a
        // double.
        if (!view.contains('.') && !view.contains('e') && !view.contains('N'))
            return QVariant(qint64(std::strtoll(text, nullptr, 10)));
        return QVariant(std::strtod(text, nullptr));
    }
    case kBytea: {
        // Text-format bytea is unescaped into a libpq buffer, copied, then freed.
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        // Dates, timestamps and all other types come back as text; the session's connection
        // options set ISO date style and UTC.
        return QVariant(QString::fromUtf8(text, length));
    }
}

} // namespace

QVariant ServerStatement::value(int i) const {
    return fieldValue(m_result.get(), m_row, i);
}

Recordset ServerStatement::readAll() {
    // Resetting first makes the rows reflect the values bound now, not a result left from an
    // earlier run. The second reset frees the result once its rows are copied.
    reset();
    ensureRun();
    const PGresult* result = m_result.get();
    const int columnCount = PQnfields(result);
    const int rowCount = PQntuples(result);
    QStringList columns;
    std::vector<bool> dateColumns;
    for (int i = 0; i < columnCount; ++i) {
        // columnName and isDateTimeColumn find the result already held, so they do not run the
        // statement again.
        columns << columnName(i);
        dateColumns.push_back(isDateTimeColumn(i));
    }
    std::vector<std::vector<QVariant>> rows(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        rows[size_t(r)].reserve(size_t(columnCount));
        for (int i = 0; i < columnCount; ++i)
            rows[size_t(r)].push_back(fieldValue(result, r, i));
    }
    reset();
    return Recordset(std::move(columns), std::move(dateColumns), std::move(rows));
}

} // namespace db::engine
