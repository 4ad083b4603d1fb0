#pragma once

#include "ImportStore.h"

#include <QProgressDialog>

namespace card {

// Progress of a long step of the card import (reading, rating, storing,
// checking and erasing the card),
// shown only once the step takes longer than a moment. The work runs on the
// user-interface thread; the dialog is window-modal and has no cancel button,
// so nothing else in the window can run in between.
class ImportBusy {
public:
    static constexpr int kShowAfterMs = 400;
    static constexpr int kStep = 2048; // rows between two updates

    ImportBusy(QWidget* parent, const QString& label);
    ~ImportBusy();
    ImportBusy(const ImportBusy&) = delete;
    ImportBusy& operator=(const ImportBusy&) = delete;

    void update(int done, int total);
    // Names the phase of the step that follows.
    void setLabel(const QString& label);
    // Reports of part `index` (0-based) of `parts` equal parts of the step.
    ImportProgress part(int index, int parts);

private:
    static constexpr int kScale = 1000;
    QProgressDialog m_dialog;
};

} // namespace card
