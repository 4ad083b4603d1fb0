#pragma once

// The hash-chained journal of every write of logbook data. mkdb adds its
// table to the delivered database; the program adds it to a database of an
// earlier version when it opens it, from these same statements, and writes
// the starting records into both at their first open. Plain C++.

namespace schema {

// The version of the schema whose journal holds its starting records
// (PRAGMA user_version); the delivered database is still at 0.
inline constexpr int kJournalSchemaVersion = 1;

inline constexpr char kJournalTable[] = "T_Journal";

// Zeit is UTC. Inhalt is the row's content in its canonical text; Vorher
// the hash of the record before, Hash the SHA-256 over all of the record.
// The record numbers are given by the writer (no AUTOINCREMENT), because
// each one is part of the hash.
inline constexpr const char* kJournalSchema[] = {
    R"(CREATE TABLE IF NOT EXISTS T_Journal (
  ID      INTEGER PRIMARY KEY,
  Zeit    DATETIME NOT NULL,
  Vorgang TEXT NOT NULL,
  Tabelle TEXT NOT NULL,
  Zeile   INTEGER NOT NULL,
  Inhalt  TEXT NOT NULL,
  Vorher  TEXT NOT NULL,
  Hash    TEXT NOT NULL
))",
    "CREATE INDEX IF NOT EXISTS IX_Journal_Zeile ON T_Journal (Tabelle, Zeile, ID)",
    "CREATE INDEX IF NOT EXISTS IX_Journal_Hash ON T_Journal (Hash)",
    // A fault of the program must not be able to rewrite what was recorded.
    R"(CREATE TRIGGER IF NOT EXISTS TR_Journal_kein_update BEFORE UPDATE ON T_Journal
BEGIN
  SELECT RAISE(ABORT, 'Das Journal des Fahrtenbuchs kann nicht geändert werden.');
END)",
    R"(CREATE TRIGGER IF NOT EXISTS TR_Journal_kein_delete BEFORE DELETE ON T_Journal
BEGIN
  SELECT RAISE(ABORT, 'Aus dem Journal des Fahrtenbuchs kann nichts gelöscht werden.');
END)",
};

// When a logbook entry was recorded (local wall-clock time, like its
// departure and arrival); entries of earlier versions have none.
inline constexpr char kRecordedColumn[] = "Erfasst";
inline constexpr char kAddRecordedColumn[] = "ALTER TABLE T_vemo ADD COLUMN Erfasst DATETIME";

} // namespace schema
