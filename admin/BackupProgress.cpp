#include "BackupProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

BackupProgress::BackupProgress(QWidget* parent, const QString& text)
    : m_dialog(new QProgressDialog(text, QString(), 0, 100, parent)) {
    m_dialog->setObjectName(QStringLiteral("BackupProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Datensicherung"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(kMomentMs);
    // The dialog shows itself only from setValue; keep it hidden until then.
    m_dialog->reset();
    m_started.start();
    m_sinceEvents.start();
}

BackupProgress::~BackupProgress() {
    delete m_dialog.data();
}

backup::Progress BackupProgress::callbacks() {
    return {[this](qint64 done, qint64 total) { copied(done, total); }, [this] { checking(); }};
}

void BackupProgress::copied(qint64 done, qint64 total) {
    if (!m_dialog)
        return;
    m_total = total;
    m_dialog->setRange(0, 100);
    m_dialog->setValue(total > 0 ? int(done * 100 / total) : 100);
    keepAlive();
}

void BackupProgress::checking() {
    if (!m_dialog)
        return;
    if (m_dialog->maximum() != 0) {
        m_dialog->setLabelText(m_dialog->labelText() +
                               QStringLiteral("\nDie Kopie wird geprüft …"));
        m_dialog->setRange(0, 0); // no fraction is known while the file is checked
        // The check runs as one long step: show the window before it when
        // it will take a while, and let it paint.
        if (m_total >= kLargeFileBytes && !m_shown) {
            m_dialog->show();
            m_shown = true;
            m_sinceEvents.invalidate();
        }
    }
    keepAlive();
}

void BackupProgress::keepAlive() {
    if (!m_shown && m_started.elapsed() >= kMomentMs) {
        m_dialog->show();
        m_shown = true;
    }
    if (m_shown && (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= 50)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.restart();
    }
}
