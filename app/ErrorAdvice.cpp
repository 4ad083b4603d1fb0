/*
 * Holds the German advice that follows a database error's text, keyed by engine messages.
 * DatabaseErrorText hands the message and this table to db::withAdvice, which builds the text that
 * is shown.
 */
#include "ErrorAdvice.h"

#include "db/EngineAdvice.h"

namespace {

// The keys are the engine's message texts; each value names the likely cause and what the user can
// check or do.
const db::EngineAdvice kAdvice[] = {
    {"database is locked",
     "Die Datenbank wird von einem anderen Programm benutzt (zum Beispiel einem zweiten Travio "
     "oder dem Kompaktor). Beenden Sie das andere Programm und versuchen Sie es dann erneut."},
    {"file is encrypted or is not a database",
     "Die Datenbank lässt sich nicht öffnen: Das Passwort in travio.ini passt nicht zur "
     "Datenbank, oder die Datei ist keine Travio-Datenbank bzw. beschädigt. Prüfen Sie das "
     "Passwort oder spielen Sie eine Datensicherung zurück."},
    {"database disk image is malformed",
     "Die Datenbank ist beschädigt. Spielen Sie eine Datensicherung zurück oder reparieren Sie "
     "die Datenbank mit dem Kompaktor."},
    {"readonly database",
     "Travio darf die Datenbank nicht ändern. Prüfen Sie die Schreibrechte der Datei travio.mdb "
     "und ihres Verzeichnisses."},
    {"unable to open database file",
     "Die Datenbank kann nicht geöffnet oder geschrieben werden. Prüfen Sie, ob das Verzeichnis "
     "mit travio.mdb erreichbar ist und Sie darin schreiben dürfen."},
    {"disk I/O error",
     "Beim Zugriff auf die Datenbank trat ein Lese- oder Schreibfehler auf. Prüfen Sie das "
     "Laufwerk und spielen Sie bei Bedarf eine Datensicherung zurück."},
    {"database or disk is full",
     "Das Laufwerk mit der Datenbank ist voll. Schaffen Sie Platz und versuchen Sie es erneut."},
};

} // namespace

QString DatabaseErrorText(const QString& engineMessage) {
    return db::withAdvice(engineMessage, kAdvice);
}
