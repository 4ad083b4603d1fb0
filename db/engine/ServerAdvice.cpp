/*
 * Adds German advice to a PostgreSQL error message by choosing one of two tables of message
 * fragments and passing the message and that table to withAdvice. Messages about a missing
 * database or user go to their own small table, and all other messages go to the general one.
 */
#include "ServerAdvice.h"

#include "db/EngineAdvice.h"

namespace db::engine {

namespace {

// Each entry pairs a fragment of the server's English wording with the German advice for it.
const EngineAdvice kServerAdvice[] = {
    {"password authentication failed",
     "Der Server hat die Anmeldung abgelehnt: Benutzername oder Passwort stimmen nicht. Bitte "
     "geben Sie beides erneut ein."},
    {"no password supplied", "Der Server verlangt ein Passwort. Bitte geben Sie Ihr Passwort ein."},
    {"no pg_hba.conf entry",
     "Der Server lässt eine Anmeldung von diesem Rechner aus nicht zu. Bitte wenden Sie sich an "
     "Ihren Administrator."},
    {"permission denied",
     "Ihnen fehlt auf dem Server das Recht dazu. Bitte lassen Sie es sich von Ihrem "
     "Administrator geben."},
    {"Connection refused",
     "Der Datenbankserver ist nicht erreichbar. Bitte prüfen Sie Servername und Port und ob der "
     "Server läuft, oder wenden Sie sich an Ihren Administrator."},
    {"could not translate host name",
     "Der Servername ist unbekannt. Bitte prüfen Sie den Namen des Datenbankservers."},
    {"timeout expired",
     "Der Datenbankserver antwortet nicht. Bitte prüfen Sie die Netzwerkverbindung und versuchen "
     "Sie es erneut."},
    {"No route to host",
     "Der Datenbankserver ist nicht erreichbar. Bitte prüfen Sie die Netzwerkverbindung."},
    {"Network is unreachable",
     "Der Datenbankserver ist nicht erreichbar. Bitte prüfen Sie die Netzwerkverbindung."},
    {"server closed the connection",
     "Die Verbindung zum Datenbankserver ist abgebrochen. Bitte öffnen Sie das Fahrtenbuch "
     "erneut."},
};

// Missing databases and users: the server names them between the words.
const EngineAdvice kMissingAdvice[] = {
    {"database \"",
     "Diese Datenbank gibt es auf dem Server nicht. Bitte prüfen Sie den Namen der Datenbank."},
    {"role \"",
     "Diesen Benutzer gibt es auf dem Server nicht. Bitte prüfen Sie den Benutzernamen."},
};

} // namespace

QString withServerAdvice(const QString& serverMessage) {
    // For example, 'database "x" does not exist' goes to the missing table. A message that also
    // contains "permission denied" goes to the general table, where that fragment has its own
    // entry.
    if (serverMessage.contains(QLatin1String("\" does not exist")) &&
        !serverMessage.contains(QLatin1String("permission denied")))
        return withAdvice(serverMessage, kMissingAdvice);
    return withAdvice(serverMessage, kServerAdvice);
}

} // namespace db::engine
