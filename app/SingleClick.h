#pragma once

class QAbstractButton;

// Clicks that follow a click on the button within the double-click interval
// (the second and third click of a double or triple click) are dropped; a
// click of its own after a pause counts. For a button whose click brings up
// the next item to act on, so that a quick succession of clicks cannot act on
// an item nobody has looked at.
void ignoreQuickFollowUpClicks(QAbstractButton* button);
