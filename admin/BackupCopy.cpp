/*
 * Copies the database to a backup file, and a backup file back over the database, through the same
 * steps. The target directory is checked, leftover .part files are cleared, and the data goes to a
 * .part file beside the target. That file is checked, and only then does replaceFile put it in
 * place. The run helper turns file and database errors into BackupError, so callers catch one
 * type. Each failure after the .part file may exist removes it before rethrowing. Restoring also
 * closes and reopens the connection through ConnectionHooks around the replacement.
 */
#include "BackupCopy.h"

#include "BackupFiles.h"
#include "BackupLeftovers.h"
#include "ServerBackupCopy.h"
#include "db/CipherPages.h"
#include "db/Connection.h"
#include "db/FileCheck.h"
#include "db/OnlineBackup.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace backup {

namespace {

// Runs a file or database step; its error becomes a BackupError.
template <class Step> void run(Step&& step) {
    try {
        step();
    } catch (const platform::FileError& error) {
        throw BackupError(error.message());
    } catch (const db::DbError& error) {
        throw BackupError(error.message());
    }
}

// Used only on failure paths: an error here must not replace the error being rethrown.
void removeQuietly(const QString& path) {
    try {
        platform::removeIfPresent(path);
    } catch (const platform::FileError&) {
    }
}

// Said before any file is touched, so that the user hears about the folder
// and not about a file of ours that never came to exist.
void requireWritableDirectory(const QString& dir, const QString& what) {
    // The message shows the directory in native form with its trailing separator.
    const QString shown = QDir::toNativeSeparators(directoryText(dir));
    if (!QFileInfo(dir).isDir())
        throw BackupError(QStringLiteral("Das Verzeichnis „%1“ %2 ist nicht vorhanden. Schließen "
                                         "Sie den Datenträger an, oder wählen Sie ein anderes "
                                         "Verzeichnis.")
                              .arg(shown, what));
    if (!platform::canWriteInto(dir))
        throw BackupError(QStringLiteral("In das Verzeichnis „%1“ %2 kann nicht geschrieben "
                                         "werden: Es ist schreibgeschützt, oder Ihnen fehlt das "
                                         "Recht dazu. Wählen Sie ein anderes Verzeichnis, oder "
                                         "geben Sie dieses zum Schreiben frei.")
                              .arg(shown, what));
}

} // namespace

const QStringList& schemaProbes() {
    // LIMIT 0 keeps each probe from returning rows, so a check costs no reading of data.
    static const QStringList probes = {
        QStringLiteral("SELECT ID, KZuFzg, AnfKM, InspKM, InspDat, Eingabeart, KFZID, "
                       "Abgeschlossen FROM T_KFZ LIMIT 0"),
        QStringLiteral("SELECT ID, KFZ, AbDat, AnDat, km_ab, km_an, Start, Ziel, Art, Zweck, "
                       "Kategorie, Fahrer, Bemerkung FROM T_vemo LIMIT 0"),
        QStringLiteral("SELECT ID, CFID, Einlesedat, Startzeit, Startkm, Zielzeit, Zielkm, KFZid, "
                       "CF, Art, Ort, Grund, Kat, bearbeitet FROM T_basis LIMIT 0"),
        QStringLiteral("SELECT ID, Zeit, KM, Bemerkung, Fahrer, KFZ FROM T_Merkpunkte LIMIT 0"),
        QStringLiteral("SELECT ID, CF, Fahrer FROM T_CF LIMIT 0"),
        QStringLiteral("SELECT ID, Bezeichnung, Bemerkung FROM T_Fahrer LIMIT 0"),
        QStringLiteral("SELECT ID, Bezeichnung FROM T_Orte LIMIT 0"),
        QStringLiteral("SELECT ID, Bezeichnung FROM T_Zweck LIMIT 0"),
        QStringLiteral("SELECT ID, Bezeichnung FROM T_Kategorie LIMIT 0"),
        QStringLiteral("SELECT ID, Abkuerzung, Bezeichnung FROM T_ART LIMIT 0"),
        QStringLiteral("SELECT ID, Von, Nach, KM, Zweck, Kategorie, Art FROM T_STAMMFAHRTEN "
                       "LIMIT 0"),
        QStringLiteral("SELECT ID, lKFZ, KFZ, Fensterpos_X, Fensterpos_Y, Muster, tFahrt, V, "
                       "Betriebssystem, Schnittstelle, CF_Pfad, DS_Pfad FROM T_Optionen LIMIT 0"),
        QStringLiteral("SELECT ID, AbDat, AnDat, Von, Nach, km_ab, km_an, KFZ, Fahrer, Zweck, "
                       "Kategorie, Art, Bemerkung FROM T_FILTER LIMIT 0"),
    };
    return probes;
}

QString partFile(const QString& target) {
    return target + QStringLiteral(".part");
}

db::journal::Head makeBackup(db::Connection& connection, const QString& password,
                             const QString& target, const Progress& progress) {
    // The directory comes from target itself, so leftovers are cleared where the copy is written.
    const QString dir = QFileInfo(target).absolutePath();
    requireWritableDirectory(dir, QStringLiteral("für die Datensicherung"));
    removeLeftoverBackups(dir);
    const QString part = partFile(target);
    // Stays db::kPageSize for a server logbook; a local copy reports the page size it wrote, which
    // the check then uses.
    int pageSize = db::kPageSize;
    db::journal::Head head;
    try {
        run([&] {
            // A .part of the same name from an earlier run is removed before writing.
            platform::removeIfPresent(part);
            if (connection.isServer()) {
                head = copyServerLogbookTo(connection, part, password, progress.copied);
                return;
            }
            // The program holds its file alone: the head read now is the copy's.
            if (db::journal::hasJournal(connection))
                head = db::journal::readHead(connection);
            pageSize = db::copyDatabaseTo(connection, part, password, progress.copied);
        });
    } catch (...) {
        removeQuietly(part);
        throw;
    }
    // One tick before the check lets the progress window switch to its checking state before the
    // long step.
    if (progress.checking)
        progress.checking();
    // A fault text means the copy failed its check; the checking callback keeps ticking during it.
    if (const auto fault = db::quickCheckCopy(part, password, pageSize, progress.checking)) {
        removeQuietly(part);
        throw BackupError(QStringLiteral("Die Kopie ist nicht in Ordnung. %1").arg(*fault));
    }
    try {
        // Renaming comes last, so no earlier failure ever touches target.
        run([&] { platform::replaceFile(part, target); });
    } catch (...) {
        removeQuietly(part);
        throw;
    }
    return head;
}

void restoreDatabase(const QString& source, const QString& database, const QString& password,
                     const ConnectionHooks& hooks, const Progress& progress) {
    // The database's directory must take the .part file and the replacement; leftovers are cleared
    // beside the source.
    requireWritableDirectory(QFileInfo(database).absolutePath(), QStringLiteral("der Datenbank"));
    removeLeftoverBackups(QFileInfo(source).absolutePath());
    const QString part = partFile(database);
    run([&] {
        platform::removeIfPresent(part);
        platform::copyFileFlushed(source, part, progress.copied);
    });
    if (progress.checking)
        progress.checking();
    // Unlike a backup's quick check, a restore checks integrity and every table through
    // schemaProbes before anything is replaced.
    if (const auto fault =
            db::checkDatabaseFile(part, password, schemaProbes(), progress.checking)) {
        removeQuietly(part);
        throw BackupError(QStringLiteral("Die Datei „%1“ ist keine brauchbare Datensicherung. %2")
                              .arg(QFileInfo(source).fileName(), *fault));
    }
    // The connection is closed only after the copy passed its check, so a bad backup never
    // disturbs the open database.
    if (hooks.close)
        hooks.close();
    try {
        // A journal left beside the old file must never be played into the new one.
        run([&] {
            platform::removeIfPresent(database + QStringLiteral("-journal"));
            platform::replaceFile(part, database);
        });
    } catch (...) {
        // The old database file is still in place here, so open reconnects to it.
        removeQuietly(part);
        if (hooks.open)
            hooks.open();
        throw;
    }
    // Opens the replaced file.
    if (hooks.open)
        hooks.open();
}

} // namespace backup
