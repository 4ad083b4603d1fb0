#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

enum class Icon { None, Information, Warning, Error, Question };

// Every message box, question, input box, file or folder chooser and beep of
// the program goes through this interface, so that tests can answer them.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A message with one OK button.
    virtual void message(const QString& text, Icon icon = Icon::Information,
                         const QString& title = QString()) = 0;
    // A Yes/No question; true for Yes. defaultNo makes No the default button.
    virtual bool question(const QString& text, const QString& title = QString(),
                          Icon icon = Icon::Question, bool defaultNo = false) = 0;
    // A question answered with OK or Abbrechen, for a step the user may skip;
    // true for OK.
    virtual bool confirm(const QString& text, const QString& title = QString(),
                         Icon icon = Icon::Question) = 0;
    // An input box; nullopt when the user cancels.
    virtual std::optional<QString> inputText(const QString& title, const QString& prompt,
                                             const QString& defaultText = QString()) = 0;
    // File and folder choosers; an empty text when the user cancels.
    virtual QString openFileName(const QString& title, const QString& startPath,
                                 const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& startPath,
                                 const QString& filter) = 0;
    virtual QString existingDirectory(const QString& title, const QString& startDir) = 0;
    virtual void beep() = 0;
};

} // namespace platform
