#pragma once

// The raw trips that wait to be entered: their index and the table of their
// counts per vehicle key with the triggers that keep it. mkdb adds these to
// the delivered database after its script, and the program adds them to a
// database of an earlier version when it opens it, from these same
// statements, so that the definitions stored in every file are alike.
// Plain C++: mkdb is built without Qt.

#include <string>

namespace schema {

// Not processed and no marked point. This is the condition of the partial
// index IX_basis_waiting; a statement that states it in exactly this form
// (same constants, no bound values) lets the engine answer from that small
// index instead of reading every raw trip.
inline constexpr char kWaitingRawTripCondition[] = "bearbeitet = 0 AND (Art IS NULL OR Art <> 'M')";

// Per vehicle and oldest first: the main window counts the waiting raw trips
// and the trip entry lists them from this index alone.
inline const std::string kWaitingRawTripIndex =
    std::string("CREATE INDEX IF NOT EXISTS IX_basis_waiting ON T_basis (KFZid, bearbeitet, "
                "Startzeit, ID, Art)\n  WHERE ") +
    kWaitingRawTripCondition;

// How many raw trips wait per vehicle key, so that the main window reads one
// row instead of counting a full card's trips.
inline constexpr char kWaitingCountTable[] = "T_basis_wartend";
// The trigger on new raw trips, which a bulk insert sets aside.
inline constexpr char kWaitingCountInsertTrigger[] = "TR_basis_wartend_insert";
inline constexpr const char* kWaitingCountTriggers[] = {
    kWaitingCountInsertTrigger, "TR_basis_wartend_update", "TR_basis_wartend_delete"};

// The table and its triggers on every insert, update and delete of T_basis,
// in the order they are created. The installed engine has no upsert, hence
// INSERT … WHERE NOT EXISTS followed by UPDATE.
inline constexpr const char* kWaitingCountSchema[] = {
    R"(CREATE TABLE T_basis_wartend (
  KFZid  TEXT NOT NULL PRIMARY KEY,
  Anzahl INTEGER NOT NULL
))",
    R"(CREATE TRIGGER TR_basis_wartend_insert AFTER INSERT ON T_basis
  WHEN NEW.KFZid IS NOT NULL AND NEW.bearbeitet = 0 AND (NEW.Art IS NULL OR NEW.Art <> 'M')
BEGIN
  INSERT INTO T_basis_wartend (KFZid, Anzahl) SELECT NEW.KFZid, 0
    WHERE NOT EXISTS (SELECT 1 FROM T_basis_wartend WHERE KFZid = NEW.KFZid);
  UPDATE T_basis_wartend SET Anzahl = Anzahl + 1 WHERE KFZid = NEW.KFZid;
END)",
    R"(CREATE TRIGGER TR_basis_wartend_update AFTER UPDATE OF KFZid, bearbeitet, Art ON T_basis
BEGIN
  UPDATE T_basis_wartend SET Anzahl = Anzahl - 1
    WHERE KFZid = OLD.KFZid AND OLD.bearbeitet = 0 AND (OLD.Art IS NULL OR OLD.Art <> 'M');
  INSERT INTO T_basis_wartend (KFZid, Anzahl) SELECT NEW.KFZid, 0
    WHERE NEW.KFZid IS NOT NULL AND NEW.bearbeitet = 0 AND (NEW.Art IS NULL OR NEW.Art <> 'M')
      AND NOT EXISTS (SELECT 1 FROM T_basis_wartend WHERE KFZid = NEW.KFZid);
  UPDATE T_basis_wartend SET Anzahl = Anzahl + 1
    WHERE KFZid = NEW.KFZid AND NEW.bearbeitet = 0 AND (NEW.Art IS NULL OR NEW.Art <> 'M');
END)",
    R"(CREATE TRIGGER TR_basis_wartend_delete AFTER DELETE ON T_basis
  WHEN OLD.bearbeitet = 0 AND (OLD.Art IS NULL OR OLD.Art <> 'M')
BEGIN
  UPDATE T_basis_wartend SET Anzahl = Anzahl - 1 WHERE KFZid = OLD.KFZid;
END)",
};

// The counts of the raw trips stored so far, for a table created after them.
inline const std::string kWaitingCountFill =
    std::string("INSERT INTO T_basis_wartend (KFZid, Anzahl) SELECT KFZid, COUNT(*) FROM T_basis "
                "WHERE KFZid IS NOT NULL AND ") +
    kWaitingRawTripCondition + " GROUP BY KFZid";

} // namespace schema
