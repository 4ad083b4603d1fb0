#pragma once

#include <QString>
#include <QStringList>

// Typing into the name boxes of the trip entry window completes the text
// from the box's list; leaving a box trims what cannot end a name.
namespace entry {

struct TypeAheadResult {
    QString text;        // the new text of the box
    int caret = 0;       // caret position; the completed rest stays after it, unselected
    int matchIndex = -1; // list index of the completing item, -1 when nothing matched
    bool openList = false;
};

// The first item (in list order) that starts with the first caret characters
// of text, compared case-sensitively, completes the text; an empty prefix
// matches nothing. Without a match the text is cut back to that prefix.
TypeAheadResult completeTypeAhead(const QString& text, int caret, const QStringList& items);

// The text a name box keeps when the user leaves it: characters other than
// ASCII letters and digits are dropped from its end; an empty result becomes
// defaultText.
QString trimOnExit(const QString& text, const QString& defaultText);

} // namespace entry
