/*
 * Pauses the counting of waiting raw trips during a bulk write and settles the counts once at the
 * end. On a local file, the constructor takes the insert trigger's stored SQL from sqlite_master
 * and drops it. wrote() then collects vehicle keys. finish() recounts those keys and re-runs the
 * stored SQL. On a server, the constructor instead records the highest T_basis ID and runs the
 * pause statement, and finish() resumes counting and passes that ID on. The object is built inside
 * the transaction and finished before the commit.
 */
#include "WaitingCountPause.h"

#include "SchemaUpdate.h"
#include "schema/ServerSchema.h"

WaitingCountPause::WaitingCountPause(db::Connection& connection) : m_connection(connection) {
    if (connection.isServer()) {
        // COALESCE turns an empty T_basis into 0, so the optional is engaged even then, and
        // finish() still resumes counting.
        m_serverRowsAbove =
            m_connection.query(QStringLiteral("SELECT COALESCE(MAX(ID), 0) AS n FROM T_basis"))
                .field(QStringLiteral("n"))
                .asInt64();
        m_connection.query(QString::fromLatin1(schema::kServerWaitingCountPause));
        return;
    }
    db::Recordset trigger = m_connection.query(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
        {kWaitingCountInsertTrigger});
    // With no trigger to set aside, m_trigger stays empty, so wrote() records nothing and finish()
    // does nothing.
    if (trigger.isEmpty())
        return;
    m_trigger = trigger["sql"].asString();
    m_connection.exec(QStringLiteral("DROP TRIGGER ") + kWaitingCountInsertTrigger);
}

void WaitingCountPause::wrote(const QString& vehicleKey) {
    // Keys go into a set, so a vehicle written many times is recounted once.
    if (!m_trigger.isEmpty())
        m_keys.insert(vehicleKey);
}

void WaitingCountPause::finish() {
    // This tests whether the optional is engaged, not its value, so a stored 0 still takes the
    // server path.
    if (m_serverRowsAbove) {
        m_connection.query(QString::fromLatin1(schema::kServerWaitingCountResume));
        m_connection.exec(QString::fromLatin1(schema::kServerWaitingCountAddRowsAbove),
                          {*m_serverRowsAbove});
        // Resetting here, and clearing below, makes a second finish() return without doing
        // anything.
        m_serverRowsAbove.reset();
        return;
    }
    if (m_trigger.isEmpty())
        return;
    // COUNT(*) yields 0 for a key with no matching rows, so such a vehicle gets a row with count 0
    // rather than a stale one. The first parameter is the stored KFZid and the second filters on
    // it.
    db::Statement recount(m_connection,
                          QStringLiteral("INSERT OR REPLACE INTO ") + kWaitingCountTable +
                              QStringLiteral(" (KFZid, Anzahl) SELECT ?, COUNT(*) FROM T_basis "
                                             "WHERE KFZid = ? AND ") +
                              kWaitingRawTripCondition);
    for (const QString& key : std::as_const(m_keys))
        recount.execute({key, key});
    m_connection.exec(m_trigger);
    m_trigger.clear();
    m_keys.clear();
}
