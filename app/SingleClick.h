#pragma once

class QAbstractButton;

// A double click on the button counts as one click: its second click is
// dropped. For a button whose click brings up the next item to act on, so
// that a double click cannot act on an item nobody has looked at.
void ignoreSecondClickOfDoubleClick(QAbstractButton* button);
