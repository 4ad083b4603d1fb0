#include "SchemaUpdate.h"

namespace {

// Written as in schema/travio.sql, so that the stored definitions are the same.
const QString& waitingIndex() {
    static const QString sql =
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_basis_waiting ON T_basis (KFZid, "
                       "bearbeitet, Startzeit, ID, Art)\n  WHERE ") +
        kWaitingRawTripCondition;
    return sql;
}

const QStringList& waitingCountSchema() {
    static const QStringList statements{
        QStringLiteral(R"(CREATE TABLE T_basis_wartend (
  KFZid  TEXT NOT NULL PRIMARY KEY,
  Anzahl INTEGER NOT NULL
))"),
        QStringLiteral(R"(CREATE TRIGGER TR_basis_wartend_insert AFTER INSERT ON T_basis
  WHEN NEW.KFZid IS NOT NULL AND NEW.bearbeitet = 0 AND (NEW.Art IS NULL OR NEW.Art <> 'M')
BEGIN
  INSERT INTO T_basis_wartend (KFZid, Anzahl) SELECT NEW.KFZid, 0
    WHERE NOT EXISTS (SELECT 1 FROM T_basis_wartend WHERE KFZid = NEW.KFZid);
  UPDATE T_basis_wartend SET Anzahl = Anzahl + 1 WHERE KFZid = NEW.KFZid;
END)"),
        QStringLiteral(
            R"(CREATE TRIGGER TR_basis_wartend_update AFTER UPDATE OF KFZid, bearbeitet, Art ON T_basis
BEGIN
  UPDATE T_basis_wartend SET Anzahl = Anzahl - 1
    WHERE KFZid = OLD.KFZid AND OLD.bearbeitet = 0 AND (OLD.Art IS NULL OR OLD.Art <> 'M');
  INSERT INTO T_basis_wartend (KFZid, Anzahl) SELECT NEW.KFZid, 0
    WHERE NEW.KFZid IS NOT NULL AND NEW.bearbeitet = 0 AND (NEW.Art IS NULL OR NEW.Art <> 'M')
      AND NOT EXISTS (SELECT 1 FROM T_basis_wartend WHERE KFZid = NEW.KFZid);
  UPDATE T_basis_wartend SET Anzahl = Anzahl + 1
    WHERE KFZid = NEW.KFZid AND NEW.bearbeitet = 0 AND (NEW.Art IS NULL OR NEW.Art <> 'M');
END)"),
        QStringLiteral(R"(CREATE TRIGGER TR_basis_wartend_delete AFTER DELETE ON T_basis
  WHEN OLD.bearbeitet = 0 AND (OLD.Art IS NULL OR OLD.Art <> 'M')
BEGIN
  UPDATE T_basis_wartend SET Anzahl = Anzahl - 1 WHERE KFZid = OLD.KFZid;
END)"),
    };
    return statements;
}

const QStringList kWaitingCountTriggers{kWaitingCountInsertTrigger,
                                        QStringLiteral("TR_basis_wartend_update"),
                                        QStringLiteral("TR_basis_wartend_delete")};

bool waitingCountIsKept(db::Connection& connection) {
    db::Recordset parts = connection.query(
        QStringLiteral("SELECT COUNT(*) AS Teile FROM sqlite_master WHERE (type = 'table' AND "
                       "name = ?) OR (type = 'trigger' AND tbl_name = 'T_basis' AND name IN (?, "
                       "?, ?))"),
        {kWaitingCountTable, kWaitingCountTriggers[0], kWaitingCountTriggers[1],
         kWaitingCountTriggers[2]});
    return parts["Teile"].asInt() == 1 + kWaitingCountTriggers.size();
}

// Table, triggers and the counts of the trips stored so far in one
// transaction: no trip can be written between the count and the first
// trigger. What an interrupted earlier attempt may have left is replaced.
void addWaitingCount(db::Connection& connection) {
    db::Transaction transaction(connection);
    for (const QString& trigger : kWaitingCountTriggers)
        connection.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
    connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kWaitingCountTable);
    for (const QString& statement : waitingCountSchema())
        connection.exec(statement);
    connection.exec(QStringLiteral("INSERT INTO T_basis_wartend (KFZid, Anzahl) SELECT KFZid, "
                                   "COUNT(*) FROM T_basis WHERE KFZid IS NOT NULL AND ") +
                    kWaitingRawTripCondition + QStringLiteral(" GROUP BY KFZid"));
    transaction.commit();
}

} // namespace

bool UpdateSchema(db::Connection& connection) {
    try {
        connection.exec(waitingIndex());
    } catch (const db::DbError&) {
    }
    try {
        if (!waitingCountIsKept(connection))
            addWaitingCount(connection);
        return true;
    } catch (const db::DbError&) {
        return false; // the transaction of the update left the file as it was
    }
}
