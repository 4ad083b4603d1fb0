#pragma once

// Makes the program German throughout: the German locale for numbers, dates
// and calendars, and Qt's own German translations for the standard dialogs
// and buttons ("Abbrechen", "Ja", "Nein", "Suchen in", ...). Call once after
// the application object exists. Returns false when Qt's translations are
// not installed; the program then still runs, with Qt's English texts.
bool InstallGermanLanguage();
