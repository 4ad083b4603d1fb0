/*
 * Builds and appends the hash-chained journal records. Each kept table has a fixed column list,
 * which becomes either an engine expression of quote() calls or a canonical text built in C++ by
 * RowText. Writer reads the journal head once, then chains each appended record to the previous
 * record's hash and moves the head forward in memory. The free functions wrap one Writer call in
 * its own Transaction and commit it.
 */
#include "Journal.h"

#include "NameCollation.h"

#include <QDateTime>
#include <QStringList>

namespace db::journal {

namespace {

// The columns kept of each table, in the order of their canonical text. The
// options' window position and selected vehicle change with every start
// and are no logbook data.
QStringList columnsOf(const QString& table) {
    // The column order fixes the canonical text, and so each record's hash and the digests the
    // journal check compares. Reordering the columns would make stored rows differ from their
    // older records.
    if (table == kEntries)
        return {"KFZ", "AbDat", "AnDat",     "km_ab",  "km_an",     "Start",  "Ziel",
                "Art", "Zweck", "Kategorie", "Fahrer", "Bemerkung", "Erfasst"};
    if (table == kRawTrips)
        return {"CFID", "Einlesedat", "Startzeit", "Startkm", "Zielzeit", "Zielkm",    "KFZid",
                "CF",   "Art",        "Ort",       "Grund",   "Kat",      "bearbeitet"};
    if (table == kVehicles)
        return {"KZuFzg", "AnfKM", "InspKM", "InspDat", "Eingabeart", "KFZID", "Abgeschlossen"};
    if (table == kDrivers)
        return {"Bezeichnung", "Bemerkung"};
    if (table == kCardAssignments)
        return {"CF", "Fahrer"};
    if (table == kOptions)
        return {"lKFZ",           "Muster",        "tFahrt",  "V",
                "Betriebssystem", "Schnittstelle", "CF_Pfad", "DS_Pfad"};
    throw DbError(QStringLiteral("Das Journal führt die Tabelle %1 nicht.").arg(table));
}

// For the columns {"CF", "Fahrer"} this yields quote(CF)||','||quote(Fahrer): one text per row,
// with the values separated by commas.
QString expressionOf(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted << QStringLiteral("quote(%1)").arg(column);
    return quoted.join(QStringLiteral("||','||"));
}

QString utcNow() {
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString contentExpression(const QString& table) {
    return expressionOf(columnsOf(table));
}

QStringList keptColumns(const QString& table) {
    return columnsOf(table);
}

namespace {

// Clears text first, so one CanonicalRow can be reused across rows. It returns false on the first
// value that is not Null, integer or text, and the caller then falls back to the engine's own
// text.
bool buildCanonical(const Statement& row, int first, int count, CanonicalRow& text) {
    text.clear();
    for (int i = first; i < first + count; ++i) {
        switch (row.kind(i)) {
        case Statement::ValueKind::Null:
            text.addNull();
            break;
        case Statement::ValueKind::Integer:
            text.addInt(row.int64(i));
            break;
        case Statement::ValueKind::Text: {
            // quote() ends a text at its first zero byte.
            const QByteArrayView value = row.utf8(i);
            const qsizetype end = value.indexOf('\0');
            text.addText(end < 0 ? value : value.first(end));
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

} // namespace

// m_count comes from the same column list, so the caller's statement must hold exactly these
// columns, in this order, starting at `first`.
RowText::RowText(Connection& connection, const QString& table)
    // The table name is one of the fixed names keptColumns() accepts.
    : m_engineText(
          connection,
          QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(contentExpression(table), table)),
      m_count(int(keptColumns(table).size())) {}

// Builds the text in C++ when every value allows it. Otherwise it re-reads the row by id through
// the engine expression, and a row the engine no longer finds yields an empty view.
QByteArrayView RowText::of(const Statement& row, int first, qint64 id) {
    if (buildCanonical(row, first, m_count, m_text))
        return m_text.text();
    m_engineText.reset();
    m_engineText.bindInt(1, id);
    return m_engineText.step() ? m_engineText.utf8(0) : QByteArrayView();
}

// removeLast drops "bearbeitet", the final column of the raw-trip list.
QString importedRawTripExpression() {
    QStringList columns = columnsOf(kRawTrips);
    columns.removeLast();
    return expressionOf(columns);
}

// An empty journal leaves Head's defaults, id 0 and kFirstPrevious, so the first record appended
// gets id 1.
Head readHead(Connection& connection) {
    Statement last(connection,
                   QStringLiteral("SELECT ID, Hash FROM T_Journal ORDER BY ID DESC LIMIT 1"));
    Head head;
    if (last.step()) {
        head.id = last.int64(0);
        head.hash = last.utf8(1).toByteArray();
    }
    return head;
}

namespace {

Head heldHead(Connection& connection) {
    connection.holdJournalHead();
    return readHead(connection);
}

} // namespace

// Members are initialised in declaration order, so m_head is read before the insert statement is
// prepared.
Writer::Writer(Connection& connection)
    : m_connection(connection), m_head(heldHead(connection)),
      m_insert(connection, QStringLiteral("INSERT INTO T_Journal (ID, Zeit, Vorgang, Tabelle, "
                                          "Zeile, Inhalt, Vorher, Hash) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")) {}

void Writer::append(const QString& action, const QString& table, qint64 row,
                    QByteArrayView content) {
    // A long run of records (the first open of a large logbook) formats the
    // time once a second and converts an action and a table once.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    // The isEmpty test makes sure the first call always formats the time, whatever m_second starts
    // at.
    if (second != m_second || m_time.isEmpty()) {
        m_second = second;
        m_time = utcNow().toUtf8();
    }
    if (action != m_action) {
        m_action = action;
        m_actionUtf8 = action.toUtf8();
    }
    if (table != m_table) {
        m_table = table;
        m_tableUtf8 = table.toUtf8();
    }
    // The head moves only after run() returns. If the insert throws, the in-memory head still
    // names the last stored record.
    const qint64 id = m_head.id + 1;
    const QByteArrayView hash =
        m_hasher.hash(id, m_time, m_actionUtf8, m_tableUtf8, row, content, m_head.hash);
    m_insert.bindInt(1, id);
    m_insert.bindUtf8(2, m_time);
    m_insert.bindUtf8(3, m_actionUtf8);
    m_insert.bindUtf8(4, m_tableUtf8);
    m_insert.bindInt(5, row);
    m_insert.bindUtf8(6, content);
    m_insert.bindUtf8(7, m_head.hash);
    m_insert.bindUtf8(8, hash);
    m_insert.run();
    m_head.id = id;
    assignBytes(m_head.hash, hash);
}

void Writer::appendRow(const QString& action, const QString& table, qint64 row) {
    // The table name is one of the fixed names columnsOf() accepts.
    Statement select(
        m_connection,
        QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(contentExpression(table), table));
    select.bindInt(1, row);
    // A row that is gone is recorded with empty content. The journal check treats such a record as
    // empty and raises no deletion finding for it.
    const QByteArray content = select.step() ? select.utf8(0).toByteArray() : QByteArray();
    append(action, table, row, content);
}

void appendRow(Connection& connection, const QString& action, const QString& table, qint64 row) {
    Transaction transaction(connection);
    Writer(connection).appendRow(action, table, row);
    transaction.commit();
}

void recordRestore(Connection& connection, const QString& backupName) {
    CanonicalRow content;
    content.addText(backupName.toUtf8());
    Transaction transaction(connection);
    // A restore is recorded against the pseudo table "Datenbank" with row 0, and its content is
    // the backup name as canonical text.
    Writer(connection).append(kRestored, QStringLiteral("Datenbank"), 0, content.text());
    transaction.commit();
}

qint64 findOrInsertDriver(Connection& connection, const QString& name) {
    // The new driver and its record stand or fall together.
    Transaction transaction(connection);
    connection.holdDriverNames();
    bool inserted = false;
    // inserted is set only when a new row was added, so an existing driver gets no record.
    const qint64 id =
        findOrInsertName(connection, kDrivers, QStringLiteral("Bezeichnung"), name, &inserted);
    if (inserted)
        appendRow(connection, kDriverCreated, kDrivers, id);
    transaction.commit();
    return id;
}

// The order matters: the journal check reads these four values back by position as card, last row,
// count and digest.
QByteArray importContent(const QString& cardId, qint64 lastRow, const RowsDigest& digest) {
    CanonicalRow content;
    content.addText(cardId.toUtf8());
    content.addInt(lastRow);
    content.addInt(digest.rows());
    content.addText(digest.hex());
    return content.text();
}

QDateTime recordingTime() {
    const QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds, for example 12:00:05.734 becomes 12:00:05.000.
    return now.addMSecs(-now.time().msec());
}

bool hasJournal(Connection& connection) {
    // A server logbook is set up with its journal.
    if (connection.isServer())
        return true;
    Statement version(connection, QStringLiteral("PRAGMA user_version"));
    return version.step() && version.int64(0) >= 1;
}

} // namespace db::journal
