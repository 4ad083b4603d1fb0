#pragma once

#include <QWidget>

class QProgressBar;

// The progress form of long evaluation steps: a small borderless window on
// top, centred on the window it belongs to, with one gauge from 0 to 100 %.
// The work runs on the user-interface thread; the gauge repaints itself when
// the percentage changes.
class TF_ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit TF_ProgressBar(QWidget* owner);

    // Shows the form centred on its owner at 0 %.
    void start();
    // Shows round(done / total * 100) %.
    void setProgress(qint64 done, qint64 total);
    int percent() const;

    QProgressBar* Gauge = nullptr;

private:
    QWidget* m_owner;
};
