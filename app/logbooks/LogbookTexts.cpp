/*
 * Builds the German messages for the logbook list, each ending with what the user can do. Each
 * function fills a name, folder or server into a fixed text with QString::arg, and folders go
 * through native() first. folderProblemText and createErrorText map a folder state or a create
 * result onto these texts. None, HoldsDatabase in folderProblemText and Created give an empty
 * string, which callers read as nothing to report.
 */
#include "LogbookTexts.h"

#include <QDir>

namespace logbooks {

namespace {
// Gives a folder the platform's separators, so on Windows C:/Daten/FB is shown as C:\Daten\FB.
QString native(const QString& folder) {
    return QDir::toNativeSeparators(folder);
}
} // namespace

// name is used only for NameTaken and is shown trimmed, so a typed " Auto " reads „Auto“. holder
// is used only for AlreadyListed and names the entry that already has the place.
QString listErrorText(ListError error, const QString& name, const QString& holder) {
    switch (error) {
    case ListError::None:
        return QString();
    case ListError::EmptyName:
        return QStringLiteral("Bitte geben Sie einen Namen für das Fahrtenbuch ein.");
    case ListError::NameTaken:
        return QStringLiteral("Der Name „%1“ ist schon vergeben. Wählen Sie einen anderen Namen.")
            .arg(name.trimmed());
    case ListError::AlreadyListed:
        return QStringLiteral("Dieses Fahrtenbuch steht schon unter dem Namen „%1“ in der Liste. "
                              "Wählen Sie es dort aus.")
            .arg(holder);
    }
    // Reached only for a value outside the listed cases, which then gives an empty text, as None
    // does.
    return QString();
}

QString folderMissingText(const QString& folder) {
    return QStringLiteral("Der Ordner „%1“ ist nicht vorhanden. Schließen Sie das Laufwerk an, "
                          "auf dem er liegt, oder wählen Sie ein anderes Fahrtenbuch.")
        .arg(native(folder));
}

QString noLogbookFileText(const QString& folder) {
    return QStringLiteral("Im Ordner „%1“ liegt kein Fahrtenbuch (keine Datei travio.mdb). "
                          "Wählen Sie den Ordner, in dem die Datei travio.mdb liegt, oder legen "
                          "Sie mit „Neu…“ ein neues Fahrtenbuch an.")
        .arg(native(folder));
}

QString emptyLogbookFileText(const QString& folder) {
    return QStringLiteral("Die Datei travio.mdb im Ordner „%1“ ist leer und kein Fahrtenbuch. "
                          "Spielen Sie dort eine Datensicherung zurück oder wählen Sie einen "
                          "anderen Ordner.")
        .arg(native(folder));
}

QString folderProblemText(const QString& folder) {
    // folderState is asked once and picks the text. A folder that holds a database breaks out of
    // the switch to the empty string below.
    switch (folderState(folder)) {
    case FolderState::Missing:
        return folderMissingText(folder);
    case FolderState::NoDatabase:
        return noLogbookFileText(folder);
    case FolderState::EmptyDatabase:
        return emptyLogbookFileText(folder);
    case FolderState::HoldsDatabase:
        break;
    }
    return QString();
}

QString createErrorText(CreateResult result, const QString& folder, const QString& deliveredDir) {
    switch (result) {
    case CreateResult::Created:
        return QString();
    case CreateResult::FolderMissing:
        return folderMissingText(folder);
    case CreateResult::HoldsDatabase:
        // In this context HoldsDatabase means travio.mdb is already there. The text sends the user
        // to „Vorhandenes…“ instead of overwriting the file.
        return QStringLiteral("Im Ordner „%1“ liegt schon ein Fahrtenbuch (travio.mdb). Travio "
                              "überschreibt es nicht. Nehmen Sie es mit „Vorhandenes…“ in die "
                              "Liste auf oder wählen Sie einen leeren Ordner.")
            .arg(native(folder));
    case CreateResult::DeliveredMissing:
        // Names deliveredDir, not the chosen folder, because the delivered empty database is what
        // is missing.
        return QStringLiteral("Die mitgelieferte leere Datenbank fehlt in „%1“. Installieren Sie "
                              "Travio neu.")
            .arg(native(deliveredDir));
    case CreateResult::WriteFailed:
        return QStringLiteral("Travio kann im Ordner „%1“ keine Datei anlegen. Prüfen Sie die "
                              "Schreibrechte oder wählen Sie einen anderen Ordner.")
            .arg(native(folder));
    }
    return QString();
}

QString openRemovalText(const QString& name) {
    return QStringLiteral("„%1“ ist gerade geöffnet und kann nicht aus der Liste entfernt werden. "
                          "Öffnen Sie zuerst ein anderes Fahrtenbuch.")
        .arg(name);
}

QString removeQuestionText(const Logbook& entry) {
    // Server entries have no folder, so the text names the database and the host instead. The
    // three-argument arg fills %1, %2 and %3 in that order.
    if (entry.kind == LogbookKind::Server)
        return QStringLiteral("Soll „%1“ aus der Liste entfernt werden?\n\nDie Datenbank „%2“ auf "
                              "dem Server „%3“ bleibt erhalten; mit „Server…“ nehmen Sie das "
                              "Fahrtenbuch später wieder auf.")
            .arg(entry.name, entry.database, entry.host);
    // Folder entries name their folder in native form and point to „Vorhandenes…“ for adding the
    // logbook back later.
    return QStringLiteral("Soll „%1“ aus der Liste entfernt werden?\n\nDie Daten im Ordner „%2“ "
                          "bleiben erhalten; mit „Vorhandenes…“ nehmen Sie das Fahrtenbuch "
                          "später wieder auf.")
        .arg(entry.name, native(entry.folder));
}

QString openFailedText(const QString& name, const QString& reason, const QString& openName) {
    QString text = QStringLiteral("Das Fahrtenbuch „%1“ konnte nicht geöffnet werden.\n\n%2")
                       .arg(name, reason);
    // With no logbook open (openName empty), the closing sentence about which logbook stays open
    // is left out.
    if (!openName.isEmpty())
        text += QStringLiteral("\n\nGeöffnet bleibt „%1“.").arg(openName);
    return text;
}

QString windowsStayOpenText() {
    return QStringLiteral("Nicht alle Fenster des geöffneten Fahrtenbuchs ließen sich schließen. "
                          "Schließen Sie sie selbst und wählen Sie dann das Fahrtenbuch erneut.");
}

QString loginFailedText(const QString& name, const QString& reason) {
    return QStringLiteral("Die Anmeldung bei „%1“ ist nicht gelungen.\n\n%2\n\nMelden Sie sich "
                          "erneut an oder brechen Sie ab.")
        .arg(name, reason);
}

// The placeholders are swapped relative to the parameters: %1 is the database and %2 the logbook
// name, so arg takes the database first.
QString emptyServerDatabaseQuestion(const QString& name, const QString& database) {
    return QStringLiteral("Die Datenbank „%1“ ist leer. Soll darin das neue Fahrtenbuch „%2“ "
                          "eingerichtet werden?")
        .arg(database, name);
}

} // namespace logbooks
