#include "ImportBusy.h"

namespace card {

ImportBusy::ImportBusy(QWidget* parent, const QString& label) : m_dialog(parent) {
    m_dialog.setWindowTitle(QStringLiteral("Bitte warten"));
    m_dialog.setLabelText(label);
    m_dialog.setCancelButton(nullptr);
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(kShowAfterMs);
    m_dialog.setAutoClose(true);
}

ImportBusy::~ImportBusy() {
    m_dialog.reset();
}

void ImportBusy::update(int done, int total) {
    if (m_dialog.maximum() != total)
        m_dialog.setMaximum(std::max(total, 1));
    m_dialog.setValue(std::min(done, m_dialog.maximum()));
}

ImportProgress ImportBusy::callback() {
    return [this](int done, int total) { update(done, total); };
}

} // namespace card
