#pragma once

#include "platform/UserDialogs.h"

#include <memory>

class QMessageBox;

namespace platform {

// Production dialogs: Qt's standard boxes, parented to the active window.
class QtUserDialogs final : public UserDialogs {
public:
    // The boxes that message() and question() run. Their texts are plain
    // text, never taken for rich text: card texts, names and paths show as
    // they are ("<b>x</b>" shows its brackets).
    static std::unique_ptr<QMessageBox> messageBox(const QString& text, Icon icon,
                                                   const QString& title);
    static std::unique_ptr<QMessageBox> questionBox(const QString& text, const QString& title,
                                                    Icon icon, bool defaultNo);
    static std::unique_ptr<QMessageBox> confirmBox(const QString& text, const QString& title,
                                                   Icon icon);

    void message(const QString& text, Icon icon, const QString& title) override;
    bool question(const QString& text, const QString& title, Icon icon, bool defaultNo) override;
    bool confirm(const QString& text, const QString& title, Icon icon) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& defaultText) override;
    QString openFileName(const QString& title, const QString& startPath,
                         const QString& filter) override;
    QString saveFileName(const QString& title, const QString& startPath,
                         const QString& filter) override;
    QString existingDirectory(const QString& title, const QString& startDir) override;
    void beep() override;
};

} // namespace platform
