#pragma once

#include "Connection.h"
#include "JournalRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Every write of logbook data appends a record to the hash-chained journal
// (T_Journal) inside the writer's own transaction: a record that cannot be
// written throws DbError and so fails the whole write.
namespace db::journal {

inline const QString kEntries = QStringLiteral("T_vemo");
inline const QString kRawTrips = QStringLiteral("T_basis");
inline const QString kVehicles = QStringLiteral("T_KFZ");
inline const QString kDrivers = QStringLiteral("T_Fahrer");
inline const QString kCardAssignments = QStringLiteral("T_CF");
inline const QString kOptions = QStringLiteral("T_Optionen");

// What happened, as the record names it.
inline const QString kTakenOver = QStringLiteral("übernommen");
inline const QString kCardImported = QStringLiteral("Karte eingelesen");
inline const QString kTripSaved = QStringLiteral("Fahrt gespeichert");
inline const QString kRawTripProcessed = QStringLiteral("Rohfahrt bearbeitet");
inline const QString kOpeningEntry = QStringLiteral("Anfangsbestand");
inline const QString kVehicleCreated = QStringLiteral("Fahrzeug angelegt");
inline const QString kVehicleClosed = QStringLiteral("Fahrzeug abgeschlossen");
inline const QString kInspectionChanged = QStringLiteral("Inspektion geändert");
inline const QString kDriverCreated = QStringLiteral("Fahrer angelegt");
inline const QString kDriverChanged = QStringLiteral("Fahrer geändert");
inline const QString kDriverDeleted = QStringLiteral("Fahrer gelöscht");
inline const QString kCardAssigned = QStringLiteral("Karte zugeordnet");
inline const QString kCardAssignmentDeleted = QStringLiteral("Kartenzuordnung gelöscht");
inline const QString kOptionsChanged = QStringLiteral("Optionen geändert");
inline const QString kRestored = QStringLiteral("Datensicherung zurückgespielt");

// The engine expression of a table's canonical row text (see CanonicalRow),
// over the columns the journal keeps of it. Throws for a table it does not
// keep.
QString contentExpression(const QString& table);
// The same columns, for reading them one by one (RowText).
QStringList keptColumns(const QString& table);

// The canonical text of a row read column by column, the kept columns at
// [first, first + their count) of a statement's row: built here from the
// values as the engine's quote() writes them, which costs a fraction of the
// engine's quote() and || for every row of a large table. A value that is
// neither Null, an integer nor a text gets the engine's own text of the row.
class RowText {
public:
    RowText(Connection& connection, const QString& table);
    QByteArrayView of(const Statement& row, int first, qint64 id);

private:
    Statement m_engineText;
    CanonicalRow m_text;
    int m_count = 0;
};

// The same for the raw trips of a card import: without their processed
// mark, which the trip entry records row by row later.
QString importedRawTripExpression();

struct Head {
    qint64 id = 0;
    QByteArray hash = kFirstPrevious;
};
Head readHead(Connection& connection);

// Appends records, keeping the head in memory between them; for one write
// transaction or a long run of records.
class Writer {
public:
    explicit Writer(Connection& connection);
    void append(const QString& action, const QString& table, qint64 row, QByteArrayView content);
    // The row's stored content; a row that is gone is recorded empty.
    void appendRow(const QString& action, const QString& table, qint64 row);
    const Head& head() const { return m_head; }

private:
    Connection& m_connection;
    Head m_head;
    Statement m_insert;
    RecordHasher m_hasher;
    qint64 m_second = 0;
    QByteArray m_time;
    QString m_action;
    QByteArray m_actionUtf8;
    QString m_table;
    QByteArray m_tableUtf8;
};

// The record of a restore, naming the backup's file, in the restored file.
void recordRestore(Connection& connection, const QString& backupName);

// One record of the row as it is stored now.
void appendRow(Connection& connection, const QString& action, const QString& table, qint64 row);

// The driver of this name (compared as names are); a driver that is new is
// inserted and recorded.
qint64 findOrInsertDriver(Connection& connection, const QString& name);

// The content of the record of a card import: the card, the last raw trip's
// number (the row of the record is the first), their count and their digest.
QByteArray importContent(const QString& cardId, qint64 lastRow, const RowsDigest& digest);

// When a logbook entry is recorded: the local wall clock, like the entry's
// own times, to the second.
QDateTime recordingTime();

// Whether the database holds the journal (its schema version).
bool hasJournal(Connection& connection);

} // namespace db::journal
