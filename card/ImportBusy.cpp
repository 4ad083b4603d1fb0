#include "ImportBusy.h"

namespace card {

ImportBusy::ImportBusy(QWidget* parent, const QString& label) : m_dialog(parent) {
    m_dialog.setWindowTitle(QStringLiteral("Bitte warten"));
    m_dialog.setLabelText(label);
    m_dialog.setCancelButton(nullptr);
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(kShowAfterMs);
    m_dialog.setAutoClose(true);
    m_dialog.setRange(0, kScale);
}

ImportBusy::~ImportBusy() {
    m_dialog.reset();
}

void ImportBusy::update(int done, int total) {
    const qint64 value = total > 0 ? qint64(done) * kScale / total : kScale;
    m_dialog.setValue(int(std::clamp<qint64>(value, 0, kScale)));
}

void ImportBusy::setLabel(const QString& label) {
    m_dialog.setLabelText(label);
}

ImportProgress ImportBusy::part(int index, int parts) {
    return [this, index, parts](int done, int total) {
        const qint64 within = total > 0 ? qint64(done) * kScale / total : kScale;
        update(int((index * qint64(kScale) + within) / parts), kScale);
    };
}

} // namespace card
