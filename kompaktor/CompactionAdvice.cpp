/*
 * Turns the engine's error message from a failed compaction into the text shown to the user by
 * passing it, together with a table of known causes, to db::withAdvice. Each entry pairs an
 * English engine message with German advice for that cause, so a newly known cause is one more
 * pair in the table.
 */
#include "CompactionAdvice.h"

#include "db/EngineAdvice.h"

namespace kompaktor {

namespace {

// The engine fails before the compacted copy replaces anything, so the
// database is as it was in each of these cases.
const db::EngineAdvice kAdvice[] = {
    {"database is locked",
     "Die Datenbank wird gerade benutzt, meist von Travio. Beenden Sie Travio und klicken Sie "
     "dann erneut auf „Start“. Die Datenbank ist unverändert."},
    {"file is encrypted or is not a database",
     "Die Datei travio.mdb lässt sich mit dem Passwort aus travio.ini nicht öffnen, oder sie ist "
     "keine Travio-Datenbank. Prüfen Sie das Passwort in travio.ini oder spielen Sie in Travio "
     "unter „Datensicherung“ eine Sicherung zurück. Die Datei ist unverändert."},
    {"database disk image is malformed",
     "Die Datenbank ist so beschädigt, dass sie sich nicht komprimieren lässt. Sie ist "
     "unverändert. Spielen Sie in Travio unter „Datensicherung“ eine Sicherung zurück."},
    {"database or disk is full",
     "Auf dem Laufwerk ist nicht genug Platz für die komprimierte Kopie. Schaffen Sie Platz und "
     "klicken Sie dann erneut auf „Start“. Die Datenbank ist unverändert."},
    {"readonly database",
     "Im Verzeichnis der Datenbank darf nicht geschrieben werden. Prüfen Sie die Schreibrechte "
     "der Datei travio.mdb und ihres Verzeichnisses."},
    {"unable to open database file",
     "Im Verzeichnis der Datenbank darf nicht geschrieben werden, oder es ist nicht erreichbar. "
     "Prüfen Sie das Verzeichnis und Ihre Schreibrechte darin."},
    {"disk I/O error",
     "Beim Lesen oder Schreiben trat ein Fehler des Laufwerks auf. Prüfen Sie das Laufwerk und "
     "spielen Sie bei Bedarf in Travio eine Datensicherung zurück."},
};

} // namespace

// Used for db::DbError failures; file errors and an unverified journal carry their own German
// texts and do not pass through here.
QString compactionErrorText(const QString& engineMessage) {
    return db::withAdvice(engineMessage, kAdvice);
}

} // namespace kompaktor
