/*
 * A small window that stays on top and shows progress for long steps that run on the
 * user-interface thread. start resets the gauge to 0, centres the window on its owner, shows it
 * and lets pending events other than user input run, so the window gets painted. setProgress turns
 * done and total into a whole percentage and repaints only when that number changes.
 */
#include "ProgressBar.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

TF_ProgressBar::TF_ProgressBar(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_owner(owner) {
    setObjectName(QStringLiteral("F_ProgressBar"));
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    QPalette palette = Gauge->palette();
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128)); // navy
    Gauge->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Gauge);
    // Fixed size; start centres it using this rect.
    setFixedSize(258, 33);
}

void TF_ProgressBar::start() {
    Gauge->setValue(0);
    if (m_owner)
        move(m_owner->frameGeometry().center() - rect().center());
    show();
    raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_ProgressBar::setProgress(qint64 done, qint64 total) {
    // For example, done 1 of total 3 gives 33.3, which rounds to 33. A done value above total
    // clamps to 100, and a total of 0 or less shows 100.
    const int value =
        total > 0 ? int(std::clamp<double>(std::round(double(done) / double(total) * 100), 0, 100))
                  : 100;
    // An unchanged percentage skips the synchronous repaint, so frequent calls cost little.
    if (value == Gauge->value())
        return;
    Gauge->setValue(value);
    // Paints the gauge alone; the event loop would repaint every window.
    Gauge->repaint();
}

int TF_ProgressBar::percent() const {
    return Gauge->value();
}
