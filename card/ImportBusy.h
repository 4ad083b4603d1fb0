#pragma once

#include "ImportStore.h"

#include "platform/UserDialogs.h"

#include <QProgressDialog>

namespace card {

// Progress of a long step of the card import (reading, rating, storing,
// checking and erasing the card),
// shown only once the step takes longer than a moment. The work runs on the
// user-interface thread; the dialog is window-modal and has no cancel button,
// so nothing else in the window can run in between. A dialog of the step goes
// through dialogs(): it puts the progress aside first, since a progress that
// became due while the user reads would cover the dialog, window-modal, and
// leave nothing to click.
class ImportBusy {
public:
    static constexpr int kShowAfterMs = 400;
    static constexpr int kStep = 2048; // rows between two updates

    ImportBusy(QWidget* parent, const QString& label, platform::UserDialogs& dialogs);
    ~ImportBusy();
    ImportBusy(const ImportBusy&) = delete;
    ImportBusy& operator=(const ImportBusy&) = delete;

    void update(int done, int total);
    // Names the phase of the step that follows.
    void setLabel(const QString& label);
    // Reports of part `index` (0-based) of `parts` equal parts of the step.
    ImportProgress part(int index, int parts);
    // The program's dialogs, each shown with the progress put aside; the
    // progress comes back with the next update that is due.
    platform::UserDialogs& dialogs() { return m_dialogsAbove; }

private:
    class DialogsAbove final : public platform::UserDialogs {
    public:
        DialogsAbove(platform::UserDialogs& dialogs, QProgressDialog& progress)
            : m_dialogs(dialogs), m_progress(progress) {}
        void message(const QString& text, platform::Icon icon, const QString& title) override;
        bool question(const QString& text, const QString& title, platform::Icon icon,
                      bool defaultNo) override;
        bool confirm(const QString& text, const QString& title, platform::Icon icon) override;
        std::optional<QString> inputText(const QString& title, const QString& prompt,
                                         const QString& defaultText) override;
        QString openFileName(const QString& title, const QString& startPath,
                             const QString& filter) override;
        QString saveFileName(const QString& title, const QString& startPath,
                             const QString& filter) override;
        QString existingDirectory(const QString& title, const QString& startDir) override;
        void beep() override { m_dialogs.beep(); }

    private:
        // Hides the progress and stops its timer to appear.
        void putAside() { m_progress.reset(); }
        platform::UserDialogs& m_dialogs;
        QProgressDialog& m_progress;
    };

    static constexpr int kScale = 1000;
    QProgressDialog m_dialog;
    DialogsAbove m_dialogsAbove;
};

} // namespace card
