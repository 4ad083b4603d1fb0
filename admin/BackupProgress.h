#pragma once

#include "BackupCopy.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// A progress window for a backup or restore that takes more than a moment:
// it appears only after that moment and keeps painting while the copy and
// the check run on the user-interface thread. The user cannot interrupt.
class BackupProgress {
public:
    BackupProgress(QWidget* parent, const QString& text);
    ~BackupProgress();
    BackupProgress(const BackupProgress&) = delete;
    BackupProgress& operator=(const BackupProgress&) = delete;

    backup::Progress callbacks();
    bool wasShown() const { return m_shown; }

    static constexpr int kMomentMs = 700;
    // The check of a copy this large takes more than a moment for sure.
    static constexpr qint64 kLargeFileBytes = 16 * 1024 * 1024;

private:
    void copied(qint64 done, qint64 total);
    void checking();
    void keepAlive();

    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceEvents;
    bool m_shown = false;
    qint64 m_total = 0;
};
