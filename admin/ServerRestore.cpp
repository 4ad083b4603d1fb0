#include "ServerRestore.h"

#include "LogbookTables.h"
#include "app/SchemaUpdate.h"
#include "db/Connection.h"
#include "db/FileCheck.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "platform/SafeFile.h"
#include "schema/ServerSchema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

namespace backup {

namespace {

// Rows sent to the server in one statement: few round trips, and far below
// the server's limit of bound values.
constexpr int kValuesPerInsert = 2000;

const QString kNotOwner = QStringLiteral(
    "Eine Datensicherung darf nur der Eigentümer des Fahrtenbuchs auf dem Server zurücksichern "
    "(der Benutzer, der es eingerichtet hat). Melden Sie sich als dieser Benutzer an, oder "
    "bitten Sie ihn, die Rücksicherung auszuführen.");

QString notUsable(const QString& source, const QString& why) {
    return QStringLiteral("Die Datei „%1“ ist keine brauchbare Datensicherung. %2")
        .arg(QFileInfo(source).fileName(), why);
}

// The backup file, opened on a copy of its own: a backup of an earlier
// version gets what it lacks of the schema there (its journal included),
// never in the user's file.
class BackupFile {
public:
    BackupFile(const QString& source, const QString& password, const Progress& progress) {
        if (!m_dir.isValid())
            throw BackupError(QStringLiteral("Für die Rücksicherung fehlt ein temporäres "
                                             "Verzeichnis: %1")
                                  .arg(m_dir.errorString()));
        const QString copy = m_dir.filePath(QStringLiteral("sicherung.mdb"));
        try {
            platform::copyFileFlushed(source, copy, progress.copied);
        } catch (const platform::FileError& error) {
            throw BackupError(error.message());
        }
        if (progress.checking)
            progress.checking();
        if (const auto fault =
                db::checkDatabaseFile(copy, password, schemaProbes(), progress.checking))
            throw BackupError(notUsable(source, *fault));
        bool chainVerifies = false;
        try {
            m_connection.open(copy, password, db::Connection::Access::Shared);
            UpdateSchema(m_connection);
            const db::journal::Head head = db::journal::readHead(m_connection);
            chainVerifies = head.id == 0 || db::journal::chainVerifies(m_connection, head.id);
        } catch (const db::DbError& error) {
            throw BackupError(notUsable(source, error.message()));
        }
        if (!chainVerifies)
            throw BackupError(notUsable(
                source, QStringLiteral("Das Journal der Sicherung ist nicht unversehrt: Sie "
                                       "enthält nicht mehr, was das Programm gesichert hat. "
                                       "Wählen Sie eine andere Datensicherung.")));
    }
    db::Connection& connection() { return m_connection; }

private:
    // Lets go of the engine handle that opening the copy left for reuse:
    // it must not outlive the temporary folder.
    struct SharedHandleRelease {
        ~SharedHandleRelease() { db::Connection::dropSharedHandle(); }
    };

    QTemporaryDir m_dir;
    SharedHandleRelease m_release;
    db::Connection m_connection;
};

bool ownsLogbook(db::Connection& server) {
    db::Statement owner(server,
                        QStringLiteral("SELECT pg_has_role(tableowner, 'USAGE') FROM pg_tables "
                                       "WHERE schemaname = current_schema() AND tablename = ?"));
    owner.bind({QStringLiteral("t_journal")});
    return owner.step() && owner.int64(0) != 0;
}

// The columns of a table that the backup's rows fill, as the server's schema
// names them. A column only the server keeps and fills itself (who wrote a
// journal record) is left to its default when the backup has no such column.
QStringList serverColumns(db::Connection& file, db::Connection& server, const QString& table) {
    // The table name is one of the logbook's fixed names.
    db::Statement fileTable(file, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
    QStringList fileColumns;
    for (int i = 0; i < fileTable.columnCount(); ++i)
        fileColumns << fileTable.columnName(i).toLower();
    db::Statement columns(
        server,
        QStringLiteral("SELECT column_name, CASE WHEN column_default IS NULL THEN 0 ELSE 1 END "
                       "FROM information_schema.columns WHERE "
                       "table_schema = current_schema() AND "
                       "table_name = ? ORDER BY ordinal_position"));
    columns.bind({table.toLower()});
    static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    QStringList names;
    while (columns.step()) {
        const QString name = QString::fromUtf8(columns.utf8(0));
        if (!plainName.match(name).hasMatch())
            throw db::DbError(
                QStringLiteral("Die Spalte „%1“ der Tabelle %2 ist unbekannt.").arg(name, table));
        const bool filledByServer = columns.int64(1) != 0;
        if (filledByServer && !fileColumns.contains(name))
            continue;
        names << name;
    }
    if (names.isEmpty())
        throw db::DbError(QStringLiteral("Die Tabelle %1 fehlt auf dem Server.").arg(table));
    return names;
}

// INSERT of rows rows of the table's columns, every value bound.
QString insertStatement(const QString& table, const QStringList& columns, int rows) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString row = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << row;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Each value goes to the server as the file's text of it; the column's type
// reads it, so that a value that is none of its type (a broken row) fails
// the restore instead of going in changed.
void copyTable(db::Connection& file, db::Connection& server, const QString& table) {
    const QStringList columns = serverColumns(file, server, table);
    const int width = int(columns.size());
    const int rowsPerInsert = std::max(1, kValuesPerInsert / width);
    db::Statement fullInsert(server, insertStatement(table, columns, rowsPerInsert));
    db::Statement rows(file, QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                                 .arg(columns.join(QStringLiteral(", ")), table));
    std::vector<std::optional<QByteArray>> pending;
    pending.reserve(size_t(rowsPerInsert * width));
    auto send = [&](db::Statement& insert) {
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i])
                insert.bindUtf8(int(i + 1), *pending[i]);
            else
                insert.bindNull(int(i + 1));
        }
        insert.run();
        pending.clear();
    };
    while (rows.step()) {
        for (int i = 0; i < width; ++i)
            pending.push_back(rows.isNull(i) ? std::nullopt
                                             : std::optional(rows.utf8(i).toByteArray()));
        if (pending.size() == size_t(rowsPerInsert * width))
            send(fullInsert);
    }
    if (!pending.empty()) {
        db::Statement lastInsert(server,
                                 insertStatement(table, columns, int(pending.size()) / width));
        send(lastInsert);
    }
}

void replaceRows(db::Connection& file, db::Connection& server, const QString& backupName) {
    db::Transaction transaction(server);
    // Every table at once, before anything changes: other clerks' writes
    // finish first or wait until the restore is over, so nobody sees or
    // leaves a mix of the old and the restored logbook.
    server.exec(QStringLiteral("LOCK TABLE ") + logbookTables().join(QStringLiteral(", ")) +
                QStringLiteral(", T_basis_wartend IN ACCESS EXCLUSIVE MODE"));
    // The journal refuses to be emptied, except here, by its owner, inside
    // this transaction: a failure below restores the trigger with the rows.
    server.exec(QStringLiteral("ALTER TABLE T_Journal DISABLE TRIGGER TR_Journal_kein_truncate"));
    server.exec(QStringLiteral("TRUNCATE ") + logbookTables().join(QStringLiteral(", ")) +
                QStringLiteral(", T_basis_wartend"));
    server.exec(QStringLiteral("ALTER TABLE T_Journal ENABLE TRIGGER TR_Journal_kein_truncate"));
    for (const QString& table : logbookTables())
        copyTable(file, server, table);
    server.exec(QString::fromUtf8(schema::kServerIdentitiesAboveRows));
    db::journal::recordRestore(server, backupName);
    transaction.commit();
}

} // namespace

void restoreServerLogbook(const QString& source, db::Connection& server, const QString& password,
                          const Progress& progress) {
    try {
        if (!ownsLogbook(server))
            throw BackupError(kNotOwner);
    } catch (const db::DbError& error) {
        throw BackupError(error.message());
    }
    BackupFile backup(source, password, progress);
    if (progress.checking)
        progress.checking();
    try {
        replaceRows(backup.connection(), server, QFileInfo(source).fileName());
    } catch (const db::DbError& error) {
        throw BackupError(error.message());
    }
}

} // namespace backup
