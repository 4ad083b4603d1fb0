/*
 * Runs one import step's progress on a window-modal dialog with a fixed 0 to 1000 scale and hands
 * out a wrapper around the program's dialogs. update maps a done/total pair onto that scale. part
 * maps one phase's own done/total into its slice of the scale, so several phases share one bar.
 * The wrapper resets the dialog before every dialog it passes on, and the destructor resets it so
 * it is not left up when the step ends.
 */
#include "ImportBusy.h"

namespace card {

ImportBusy::ImportBusy(QWidget* parent, const QString& label, platform::UserDialogs& dialogs)
    : m_dialog(parent), m_dialogsAbove(dialogs, m_dialog) {
    m_dialog.setWindowTitle(QStringLiteral("Bitte warten"));
    m_dialog.setLabelText(label);
    // With no cancel button the step cannot be stopped from the dialog.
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
    // A total of 0 or less counts as finished. The product is taken in 64 bits because done times
    // 1000 can pass int range. For example, done 512 of total 2048 gives 250.
    const qint64 value = total > 0 ? qint64(done) * kScale / total : kScale;
    m_dialog.setValue(int(std::clamp<qint64>(value, 0, kScale)));
}

void ImportBusy::setLabel(const QString& label) {
    m_dialog.setLabelText(label);
}

ImportProgress ImportBusy::part(int index, int parts) {
    return [this, index, parts](int done, int total) {
        const qint64 within = total > 0 ? qint64(done) * kScale / total : kScale;
        // Part index takes the slice from index/parts to (index+1)/parts. For example, part 1 of 4
        // at half done gives within 500, then (1000 + 500) / 4 = 375 of 1000.
        update(int((index * qint64(kScale) + within) / parts), kScale);
    };
}

void ImportBusy::DialogsAbove::message(const QString& text, platform::Icon icon,
                                       const QString& title) {
    // Every forwarding method below resets the progress first, so the dialog opened next is the
    // one on top.
    putAside();
    m_dialogs.message(text, icon, title);
}

bool ImportBusy::DialogsAbove::question(const QString& text, const QString& title,
                                        platform::Icon icon, bool defaultNo) {
    putAside();
    return m_dialogs.question(text, title, icon, defaultNo);
}

bool ImportBusy::DialogsAbove::confirm(const QString& text, const QString& title,
                                       platform::Icon icon) {
    putAside();
    return m_dialogs.confirm(text, title, icon);
}

std::optional<QString> ImportBusy::DialogsAbove::inputText(const QString& title,
                                                           const QString& prompt,
                                                           const QString& defaultText) {
    putAside();
    return m_dialogs.inputText(title, prompt, defaultText);
}

QString ImportBusy::DialogsAbove::openFileName(const QString& title, const QString& startPath,
                                               const QString& filter) {
    putAside();
    return m_dialogs.openFileName(title, startPath, filter);
}

QString ImportBusy::DialogsAbove::saveFileName(const QString& title, const QString& startPath,
                                               const QString& filter) {
    putAside();
    return m_dialogs.saveFileName(title, startPath, filter);
}

QString ImportBusy::DialogsAbove::existingDirectory(const QString& title, const QString& startDir) {
    putAside();
    return m_dialogs.existingDirectory(title, startDir);
}

} // namespace card
