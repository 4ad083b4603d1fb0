// Puts one engine handle, either an encrypted file opened through openKeyed or a server session,
// behind Connection, Statement, Transaction and SequentialRead. Each method checks whether the
// handle holds a server and forwards there; otherwise it calls the file engine directly. A
// process-wide shared handle lets a repeated open of the same file and password, or of the same
// server digest, reuse it. Statements, transactions and reads keep their own shared reference, so
// the handle stays open while any of them lives. Failures of the file engine become DbError
// carrying the engine's message.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include "Connection.h"

#include "BoundValue.h"
#include "CipherPages.h"
#include "DateTimeText.h"
#include "NameCollation.h"
#include "engine/ServerSession.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <atomic>

namespace db {

// An open engine handle; closed when the last connection lets go of it.
class Handle {
public:
    Handle(sqlite3* db, QString path, QString password, int pageSize)
        : db(db), path(std::move(path)), password(std::move(password)), pageSize(pageSize) {}
    Handle(std::unique_ptr<engine::ServerSession> server, QByteArray serverKey)
        : db(nullptr), server(std::move(server)), serverKey(std::move(serverKey)) {}
    ~Handle() {
        if (db)
            sqlite3_close_v2(db);
    }
    sqlite3* db;
    QString path;
    QString password;
    int pageSize = 0; // of the file's encrypted pages, found when it was opened
    std::unique_ptr<engine::ServerSession> server;
    QByteArray serverKey; // a digest of where and as whom, the password included
};

namespace {

// Only one handle is shared at a time: opening another file, another password or another server
// drops this reference first.
std::shared_ptr<Handle> g_shared; // the handle that repeated opens reuse

// Reads the latest error text of the given handle, so callers must pass the handle the failing
// call used.
[[noreturn]] void fail(sqlite3* db) {
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// SQLITE_DONE and SQLITE_ROW count as success, so the results of stepping can pass through the
// same check.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(db);
}

// Pages are kept decrypted in the engine's cache. The default (2 MB) is
// smaller than the index of a full card's waiting raw trips, which then
// would be read and decrypted anew on every count; 32 MB hold it.
constexpr char kUsualCacheSize[] = "PRAGMA cache_size=-32768";
constexpr int kEngineSorterMmap = 0x7FFFFFFF; // the engine's own default

void execRaw(sqlite3* db, const char* sql) {
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

std::shared_ptr<Handle> openHandle(const QString& path, const QString& password,
                                   Connection::Access access) {
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
    // The engine takes an empty file for a new database and writes one into
    // it; a file that should hold a database and is empty is left alone.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        throw DbError(
            QStringLiteral("Die Datei '%1' ist leer und enthält keine Datenbank.").arg(path));
    // Reading the schema proves the password; a wrong one or a file that is
    // no database fails with the engine's message.
    const KeyedHandle keyed =
        openKeyed(path, SQLITE_OPEN_READWRITE, password.toUtf8(), &registerNameCollation);
    // The Handle is made before rc is checked, so that when fail throws its destructor still
    // closes the engine handle, which openKeyed leaves to the caller even after a failure.
    auto handle = std::make_shared<Handle>(keyed.db, path, password, keyed.pageSize);
    if (keyed.rc != SQLITE_OK)
        fail(keyed.db);
    sqlite3* raw = keyed.db;
    execRaw(raw, kUsualCacheSize);
    // In exclusive locking mode a lock, once taken, is kept. The empty exclusive transaction takes
    // the write lock at once, so other processes are shut out from the open on and not only from
    // the first write.
    if (access == Connection::Access::Exclusive) {
        execRaw(raw, "PRAGMA locking_mode=EXCLUSIVE");
        execRaw(raw, "BEGIN EXCLUSIVE");
        execRaw(raw, "COMMIT");
    }
    return handle;
}

// A declared type containing DATE or TIME anywhere, in any case, marks the column: 'DATETIME' and
// 'TIMESTAMP' both match. A column without a declared type, such as an expression, gives null and
// is not a date column.
bool isDateTimeDecl(const char* decl) {
    if (!decl)
        return false;
    const QByteArray d = QByteArray(decl).toUpper();
    return d.contains("DATE") || d.contains("TIME");
}

// A Null column, and any storage class not listed, gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                              sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value) {
    int rc = SQLITE_OK;
    // A null or invalid QVariant binds Null. Otherwise the type picks the binding, and true goes
    // in as -1 rather than 1.
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt, index);
    } else if (isWholeNumber(value)) {
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            // SQLITE_TRANSIENT makes the engine copy the bytes, because the local QByteArray is
            // gone when the case ends.
            const QByteArray text = boundDateTimeText(value, index);
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        // Any other type, QString included, is bound as its text.
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    check(db, rc);
}

} // namespace

Connection::Connection() = default;
Connection::~Connection() = default;

// The path is made absolute, so two spellings of the same file reuse one handle, while the
// password must match exactly. A reuse does not look at access: the handle keeps the mode it was
// first opened with.
void Connection::open(const QString& path, const QString& password, Access access) {
    // Dropped first, so that a throwing open leaves this connection closed and not on the previous
    // handle.
    m_handle.reset();
    const QString canonical = QFileInfo(path).absoluteFilePath();
    if (g_shared && g_shared->path == canonical && g_shared->password == password) {
        m_handle = g_shared;
        return;
    }
    // A different file or password: let go of the old handle (and its lock)
    // before opening the new one.
    g_shared.reset();
    m_handle = openHandle(canonical, password, access);
    g_shared = m_handle;
}

void Connection::open(const ServerLogbook& logbook) {
    m_handle.reset();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // A zero byte follows each part, so that parts which differ only where one ends and the next
    // begins, as host "ab" with database "c" against host "a" with database "bc", give different
    // digests.
    for (const QString& part : {logbook.host, QString::number(logbook.port), logbook.database,
                                logbook.user, logbook.password}) {
        digest.addData(part.toUtf8());
        digest.addData(QByteArrayView("\0", 1));
    }
    const QByteArray key = digest.result();
    // Only a server handle can match; a shared file handle is dropped and replaced.
    if (g_shared && g_shared->server && g_shared->serverKey == key) {
        m_handle = g_shared;
        return;
    }
    g_shared.reset();
    m_handle = std::make_shared<Handle>(std::make_unique<engine::ServerSession>(logbook), key);
    g_shared = m_handle;
}

bool Connection::isServer() const {
    return m_handle && m_handle->server;
}

engine::ServerSession* Connection::serverSession() const {
    return m_handle ? m_handle->server.get() : nullptr;
}

// On the file the SQL runs as given and the new row id is returned, so that path never yields
// nullopt. On a server ON CONFLICT DO NOTHING RETURNING ID is appended, so sql must be a plain
// INSERT without its own conflict clause or RETURNING; no returned row means the row was taken.
std::optional<qint64> Connection::insertUnlessTaken(const QString& sql, const Params& params) {
    if (!isServer()) {
        exec(sql, params);
        return lastInsertId();
    }
    const Recordset added =
        query(sql + QStringLiteral(" ON CONFLICT DO NOTHING RETURNING ID"), params);
    if (added.isEmpty())
        return std::nullopt;
    return added.field(0).asInt64();
}

// Each hold has its own fixed key, so holding the journal head does not wait on a session that
// holds driver names or card imports.
void Connection::holdJournalHead() {
    constexpr qint64 kJournalHeadKey = 0x74726176696f4a48; // "travioJH"
    holdUntilTransactionEnds(kJournalHeadKey);
}

void Connection::holdDriverNames() {
    constexpr qint64 kDriverNamesKey = 0x74726176696f4446; // "travioDF"
    holdUntilTransactionEnds(kDriverNamesKey);
}

void Connection::holdCardImports() {
    constexpr qint64 kCardImportsKey = 0x7472766943617264; // "trvICard"
    holdUntilTransactionEnds(kCardImportsKey);
}

// On the file nothing is taken. On a server pg_advisory_xact_lock waits until no other session
// holds the key and releases it at commit or rollback. Outside a transaction it would end with its
// own statement, hence the refusal.
void Connection::holdUntilTransactionEnds(qint64 key) {
    raw(); // throws when the connection is not open
    if (!m_handle->server)
        return;
    if (!m_handle->server->inTransaction())
        throw DbError(QStringLiteral("Diese Änderung wird nur innerhalb einer Transaktion "
                                     "geschrieben."));
    // An advisory lock needs no right on a table (the clerks may only read
    // the journal and append to it); the key names what it guards.
    Statement hold(*this, QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
    hold.bindInt(1, key);
    hold.run();
}

// Empty when not open and for a server handle, which has no path.
QString Connection::path() const {
    return m_handle ? m_handle->path : QString();
}

// 0 when not open and for a server handle.
int Connection::pageSize() const {
    return m_handle ? m_handle->pageSize : 0;
}

namespace {

[[noreturn]] void notOpen() {
    throw DbError(QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet."));
}

} // namespace

// Gives null for a server handle. Many methods call it only so that a closed connection throws
// before m_handle is used.
sqlite3* Connection::raw() const {
    if (!m_handle)
        notOpen();
    return m_handle->db;
}

// Drops only the process-wide reference; connections, statements and transactions still holding
// the handle keep it open until they let go.
void Connection::dropSharedHandle() {
    g_shared.reset();
}

// On the file, names and date flags come from the prepared statement before the first step, then
// every row is read into memory.
Recordset Connection::query(const QString& sql, const Params& params) {
    Statement stmt(*this, sql);
    stmt.bind(params);
    if (stmt.m_server)
        return stmt.m_server->readAll();
    QStringList columns;
    std::vector<bool> dateColumns;
    for (int i = 0; i < stmt.columnCount(); ++i) {
        columns << stmt.columnName(i);
        dateColumns.push_back(stmt.isDateTimeColumn(i));
    }
    std::vector<std::vector<QVariant>> rows;
    while (stmt.step()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columns.size()));
        for (int i = 0; i < columns.size(); ++i)
            row.push_back(stmt.value(i));
        rows.push_back(std::move(row));
    }
    return Recordset(std::move(columns), std::move(dateColumns), std::move(rows));
}

int Connection::exec(const QString& sql, const Params& params) {
    Statement stmt(*this, sql);
    return stmt.execute(params);
}

// raw() runs first so that a closed connection throws.
qint64 Connection::lastInsertId() const {
    sqlite3* db = raw();
    if (m_handle->server)
        return m_handle->server->lastInsertId();
    return sqlite3_last_insert_rowid(db);
}

// The statement keeps its own reference to the handle, so a later open of another file on this
// connection cannot close it underneath.
Statement::Statement(Connection& connection, const QString& sql) {
    sqlite3* db = connection.raw();
    m_handle = connection.m_handle;
    if (m_handle->server) {
        m_server = std::make_unique<engine::ServerStatement>(*m_handle->server, sql);
        return;
    }
    const QByteArray text = sql.toUtf8();
    // Only the first statement in sql is compiled; any text after it is ignored.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db);
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

// Parameters are walked by engine index. A named one, whose first character is not '?', matches an
// entry given with or without its leading ':'; anonymous and numbered '?' ones take the positional
// value at their index. Example: in "a=? AND b=:b", index 1 takes positional[0] and index 2 the
// named "b". Extra positional values are ignored. Clearing first keeps no value from a previous
// run.
void Statement::bind(const Params& params) {
    if (m_server)
        return m_server->bind(params);
    sqlite3* db = m_handle->db;
    sqlite3_clear_bindings(m_stmt);
    const int count = sqlite3_bind_parameter_count(m_stmt);
    const auto& positional = params.positional();
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        if (name && name[0] != '?') {
            const QString key = QString::fromUtf8(name + 1);
            bool found = false;
            for (const auto& [n, v] : params.named()) {
                if (n == key || (n.startsWith(QLatin1Char(':')) && n.mid(1) == key)) {
                    bindValue(db, m_stmt, i, v);
                    found = true;
                    break;
                }
            }
            if (!found)
                throw DbError(QStringLiteral("Für den Parameter '%1' wurde kein Wert angegeben.")
                                  .arg(QString::fromUtf8(name)));
        } else {
            if (size_t(i) > positional.size())
                throw DbError(QStringLiteral("Für mindestens einen erforderlichen Parameter "
                                             "wurde kein Wert angegeben."));
            bindValue(db, m_stmt, i, positional[size_t(i - 1)]);
        }
    }
}

// On an error the statement is reset before the throw, so it can be bound and run again.
bool Statement::step() {
    if (m_server)
        return m_server->step();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    fail(m_handle->db);
}

void Statement::reset() {
    if (m_server)
        return m_server->reset();
    sqlite3_reset(m_stmt);
}

void Statement::bindNull(int index) {
    if (m_server)
        return m_server->bindNull(index);
    check(m_handle->db, sqlite3_bind_null(m_stmt, index));
}

void Statement::bindInt(int index, qint64 value) {
    if (m_server)
        return m_server->bindInt(index, value);
    check(m_handle->db, sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bindUtf8(int index, QByteArrayView text) {
    if (m_server)
        return m_server->bindUtf8(index, text);
    // A null pointer would bind Null.
    check(m_handle->db, sqlite3_bind_text(m_stmt, index, text.isNull() ? "" : text.data(),
                                          int(text.size()), SQLITE_TRANSIENT));
}

// Steps until done, discarding rows, then resets. The bindings stay until replaced, which lets
// BulkInsert rebind and run the same statement row after row.
void Statement::run() {
    if (m_server)
        return m_server->run();
    while (step()) {
    }
    sqlite3_reset(m_stmt);
}

// Resets first, because a statement left in the middle of a run cannot be rebound. The result is
// the number of rows changed by the last INSERT, UPDATE or DELETE on the handle.
int Statement::execute(const Params& params) {
    if (m_server)
        return m_server->execute(params);
    reset();
    bind(params);
    while (step()) {
    }
    return sqlite3_changes(m_handle->db);
}

int Statement::columnCount() const {
    if (m_server)
        return m_server->columnCount();
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const {
    if (m_server)
        return m_server->columnName(i);
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

bool Statement::isDateTimeColumn(int i) const {
    if (m_server)
        return m_server->isDateTimeColumn(i);
    return isDateTimeDecl(sqlite3_column_decltype(m_stmt, i));
}

QVariant Statement::value(int i) const {
    if (m_server)
        return m_server->value(i);
    return columnValue(m_stmt, i);
}

Field Statement::field(int i) const {
    return Field(columnName(i), value(i), isDateTimeColumn(i));
}

bool Statement::isNull(int i) const {
    if (m_server)
        return m_server->isNull(i);
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

// A server value of kind Other is reported as Blob.
Statement::ValueKind Statement::kind(int i) const {
    if (m_server) {
        switch (m_server->kind(i)) {
        case engine::ServerStatement::Kind::Null:
            return ValueKind::Null;
        case engine::ServerStatement::Kind::Integer:
            return ValueKind::Integer;
        case engine::ServerStatement::Kind::Real:
            return ValueKind::Real;
        case engine::ServerStatement::Kind::Text:
            return ValueKind::Text;
        case engine::ServerStatement::Kind::Other:
            break;
        }
        return ValueKind::Blob;
    }
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return ValueKind::Integer;
    case SQLITE_FLOAT:
        return ValueKind::Real;
    case SQLITE_TEXT:
        return ValueKind::Text;
    case SQLITE_BLOB:
        return ValueKind::Blob;
    default:
        return ValueKind::Null;
    }
}

qint64 Statement::int64(int i) const {
    if (m_server)
        return m_server->int64(i);
    return sqlite3_column_int64(m_stmt, i);
}

// The view points into the engine's buffer for the current row and holds only until the next step,
// reset or conversion of that column; a Null column gives an empty view.
QByteArrayView Statement::utf8(int i) const {
    if (m_server)
        return m_server->utf8(i);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, i) : 0);
}

namespace {
// Each Transaction takes a new name, sp1, sp2 and so on, so nested scopes roll back and release
// only their own savepoint.
std::atomic<int> g_savepointCounter{0};
}

// Outside any transaction a savepoint starts one, and inside one it nests, so a Transaction works
// at either level.
Transaction::Transaction(Connection& connection)
    : m_name(QStringLiteral("sp%1").arg(++g_savepointCounter)) {
    connection.raw(); // throws when the connection is not open
    m_handle = connection.m_handle;
    if (m_handle->server) {
        m_handle->server->begin(m_name.toUtf8());
        return;
    }
    execRaw(m_handle->db, QStringLiteral("SAVEPOINT %1").arg(m_name).toUtf8().constData());
}

// ROLLBACK TO alone leaves the savepoint open; the RELEASE after it removes it, so an enclosing
// scope goes on without it.
Transaction::~Transaction() {
    if (m_done)
        return;
    if (m_handle->server) {
        m_handle->server->rollback(m_name.toUtf8());
        return;
    }
    // Roll back what this scope wrote; errors here cannot be reported.
    const QByteArray rollback = QStringLiteral("ROLLBACK TO %1").arg(m_name).toUtf8();
    const QByteArray release = QStringLiteral("RELEASE %1").arg(m_name).toUtf8();
    sqlite3_exec(m_handle->db, rollback.constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(m_handle->db, release.constData(), nullptr, nullptr, nullptr);
}

// Releasing the outermost savepoint commits; releasing a nested one folds its changes into the
// enclosing scope. m_done is set only after success, so a failed commit is still rolled back by
// the destructor.
void Transaction::commit() {
    if (m_handle->server) {
        m_handle->server->commit(m_name.toUtf8());
        m_done = true;
        return;
    }
    execRaw(m_handle->db, QStringLiteral("RELEASE %1").arg(m_name).toUtf8().constData());
    m_done = true;
}

// For a long read whose pages are not needed again: a small cache and temporary storage on file
// keep the resident memory low while the object lives. The destructor restores the usual cache,
// the default temp store and the engine's sort mapping.
SequentialRead::SequentialRead(Connection& connection) : m_handle(connection.m_handle) {
    connection.raw();     // throws when the connection is not open
    if (m_handle->server) // the server manages its own memory
        return;
    // A negative cache_size counts kibibytes, so -2048 is 2 MB.
    execRaw(m_handle->db, "PRAGMA cache_size=-2048; PRAGMA temp_store=FILE");
    // The engine maps its sort files into memory to merge them, which puts
    // the whole sort back into the resident memory; read, they stay on disk.
    sqlite3_test_control(SQLITE_TESTCTRL_SORTER_MMAP, m_handle->db, 0);
}

SequentialRead::~SequentialRead() {
    if (m_handle->server)
        return;
    // Nothing to undo when this fails: the cache only stays small.
    sqlite3_exec(m_handle->db, kUsualCacheSize, nullptr, nullptr, nullptr);
    sqlite3_exec(m_handle->db, "PRAGMA temp_store=DEFAULT", nullptr, nullptr, nullptr);
    sqlite3_test_control(SQLITE_TESTCTRL_SORTER_MMAP, m_handle->db, kEngineSorterMmap);
}

} // namespace db
