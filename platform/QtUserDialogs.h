/*
 * Declares the production implementation of UserDialogs, overriding its message, yes/no question,
 * text input, file and folder choosers and beep.
 */
#pragma once

#include "UserDialogs.h"

namespace platform {

// Production dialogs: Qt's standard boxes, parented to the active window.
class QtUserDialogs final : public UserDialogs {
public:
    void message(const QString& text, Icon icon, const QString& title) override;
    bool question(const QString& text, const QString& title, Icon icon, bool defaultNo) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& defaultText) override;
    // The file choosers take a title, a start path and a filter; existingDirectory takes a title
    // and a start folder; all three return a path as QString.
    QString openFileName(const QString& title, const QString& startPath,
                         const QString& filter) override;
    QString saveFileName(const QString& title, const QString& startPath,
                         const QString& filter) override;
    QString existingDirectory(const QString& title, const QString& startDir) override;
    void beep() override;
};

} // namespace platform
