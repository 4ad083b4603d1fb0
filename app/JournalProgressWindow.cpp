#include "JournalProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The bar counts in thousandths: a journal can hold more records than an int.
constexpr int kSteps = 1000;
} // namespace

JournalProgressWindow::JournalProgressWindow(const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("JournalProgressWindow"));
    setWindowTitle(QStringLiteral("Travio"));
    setWindowModality(Qt::ApplicationModal);
    LText = new QLabel(text, this);
    LText->setObjectName(QStringLiteral("LText"));
    LText->setWordWrap(true);
    PBFortschritt = new QProgressBar(this);
    PBFortschritt->setObjectName(QStringLiteral("PBFortschritt"));
    PBFortschritt->setRange(0, kSteps);
    PBFortschritt->setValue(0);
    PBFortschritt->setAccessibleName(text);
    LText->setBuddy(PBFortschritt);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(LText);
    layout->addWidget(PBFortschritt);
    setMinimumWidth(420);
}

JournalProgressWindow::~JournalProgressWindow() {
    finish();
}

void JournalProgressWindow::report(qint64 done, qint64 total) {
    if (total <= 0)
        return;
    if (!isVisible()) {
        if (done >= total)
            return; // the job is over before it needed the window
        m_appeared = true;
        show();
        raise();
    }
    PBFortschritt->setValue(int(std::min(done, total) * kSteps / total));
    // Paint the window and the bar; mouse and keys wait until the job is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::function<void(qint64, qint64)> JournalProgressWindow::callback() {
    return [this](qint64 done, qint64 total) { report(done, total); };
}

void JournalProgressWindow::finish() {
    if (isVisible())
        hide();
}
