#include "Compactor.h"

#include "db/CipherPages.h"
#include "db/Connection.h"
#include "db/FileCheck.h"
#include "db/Journal.h"
#include "db/JournalCheck.h"
#include "platform/SafeFile.h"
#include "schema/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kompaktor {

namespace {

void removeTemporary(const QString& temp) {
    platform::removeIfPresent(temp);
    platform::removeIfPresent(temp + QStringLiteral("-journal"));
}

const QString kChainBroken = QStringLiteral(
    "Das Journal des Fahrtenbuchs lässt sich nicht bestätigen: Seine Kette ist unterbrochen, es "
    "wurde außerhalb von Travio verändert. Kompaktor schreibt deshalb keine komprimierte "
    "Datenbank; travio.mdb ist unverändert. Öffnen Sie in Travio „Extras“ / „Fahrtenbuch "
    "prüfen“, um die Änderungen zu sehen, und spielen Sie bei Bedarf unter „Datensicherung“ eine "
    "Sicherung zurück.");
const QString kCopyDiffers = QStringLiteral(
    "Die komprimierte Kopie enthält das Journal des Fahrtenbuchs nicht unverändert. Kompaktor "
    "hat sie verworfen; travio.mdb ist unverändert. Klicken Sie erneut auf „Start“; tritt der "
    "Fehler wieder auf, prüfen Sie das Laufwerk.");

// The schema version of the file (a file of an earlier version has no
// journal until travio first opens it), and where its journal ends.
struct JournalState {
    qint64 version = 0;
    db::journal::Head head;
};

JournalState journalOf(db::Connection& connection) {
    JournalState state;
    db::Statement version(connection, QStringLiteral("PRAGMA user_version"));
    state.version = version.step() ? version.int64(0) : 0;
    if (state.version >= schema::kJournalSchemaVersion)
        state.head = db::journal::readHead(connection);
    return state;
}

// The export copies tables and rows but not the schema version, without
// which travio would take the logbook over a second time. A version it does
// not know is left out, and the check of the copy refuses it.
void copySchemaVersion(db::Connection& source, qint64 version) {
    if (version == schema::kJournalSchemaVersion)
        source.exec(
            QStringLiteral("PRAGMA kompakt.user_version = %1").arg(schema::kJournalSchemaVersion));
}

// The copy must carry the journal as the database holds it, every record
// of it still proving the one before.
void verifyJournalOfCopy(const JournalState& original, const QString& copy,
                         const QString& password) {
    db::Connection compacted;
    compacted.open(copy, password, db::Connection::Access::Exclusive);
    const JournalState copied = journalOf(compacted);
    if (copied.version != original.version || copied.head.id != original.head.id ||
        copied.head.hash != original.head.hash)
        throw JournalNotVerified(kCopyDiffers);
    // Rows changed behind the program are the check window's business: such
    // a file may still be compacted, its findings stay as they are.
    if (original.head.id > 0 && !db::journal::chainVerifies(compacted, original.head.id))
        throw JournalNotVerified(kChainBroken);
}

} // namespace

QString temporaryFileName(const QString& database) {
    const QFileInfo info(database);
    return info.dir().filePath(QStringLiteral("TEMP") + info.fileName());
}

bool compactDatabase(const QString& database, const QString& password) {
    if (!QFileInfo(database).isFile())
        return false;
    const QString temp = temporaryFileName(database);
    removeTemporary(temp);

    // The engine handle must not outlive this run: after the rename it
    // belongs to the old file, and a second run would reuse it.
    struct DropHandle {
        ~DropHandle() { db::Connection::dropSharedHandle(); }
    } dropHandle;
    db::Connection::dropSharedHandle();
    db::Connection source;
    source.open(database, password, db::Connection::Access::Exclusive);
    try {
        // The connection may open files but not create them; an empty file
        // is an empty database.
        QFile empty(temp);
        if (!empty.open(QIODevice::NewOnly | QIODevice::WriteOnly))
            throw platform::FileError(
                QStringLiteral("Die Datei „%1“ kann nicht angelegt werden: %2")
                    .arg(temp, empty.errorString()));
        empty.close();
        source.exec(QStringLiteral("ATTACH DATABASE ? AS kompakt KEY ?"), {temp, password});
        // The copy gets the page size of new files whatever the database has,
        // so that one run converts a file written with 1 KB pages.
        static_assert(db::kPageSize == 4096);
        source.exec(QStringLiteral("PRAGMA kompakt.cipher_page_size = 4096"));
        // The copy is thrown away when anything fails; it needs no journal
        // of its own and is flushed once at the end.
        source.exec(QStringLiteral("PRAGMA kompakt.journal_mode=OFF"));
        source.exec(QStringLiteral("PRAGMA kompakt.synchronous=OFF"));
        const JournalState original = journalOf(source);
        source.query(QStringLiteral("SELECT sqlcipher_export('kompakt')"));
        copySchemaVersion(source, original.version);
        source.exec(QStringLiteral("DETACH DATABASE kompakt"));
        if (const auto fault = db::checkDatabaseFile(temp, password))
            throw db::DbError(*fault);
        verifyJournalOfCopy(original, temp, password);
        // The copy is closed before it takes the database's place.
        db::Connection::dropSharedHandle();
        platform::replaceFile(temp, database);
    } catch (...) {
        try {
            source.exec(QStringLiteral("DETACH DATABASE kompakt"));
        } catch (const db::DbError&) {
        }
        try {
            removeTemporary(temp);
        } catch (const platform::FileError&) {
        }
        throw;
    }
    return true;
}

} // namespace kompaktor
