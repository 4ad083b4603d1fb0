#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

// Shows how far a long job on the journal has come (its first-open
// preparation, a verification). It appears only once the job reports that
// it has more to do than its first step, so a small logbook never sees it
// flash, and it blocks the other windows while it is up: nothing may write
// to the logbook in the middle of the job. Closes itself when it goes.
class JournalProgressWindow : public QDialog {
    Q_OBJECT
public:
    JournalProgressWindow(const QString& text, QWidget* parent);
    ~JournalProgressWindow() override;

    // Done of total; lets the window paint, but takes no input meanwhile.
    void report(qint64 done, qint64 total);
    // report() as the jobs take their progress.
    std::function<void(qint64, qint64)> callback();
    void finish();

    // Whether it has been up during the job (so far).
    bool appeared() const { return m_appeared; }

    QLabel* LText = nullptr;
    QProgressBar* PBFortschritt = nullptr;

private:
    bool m_appeared = false;
};
