#pragma once

#include "platform/UserDialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace platform {

// Test double for UserDialogs: every dialog must have been announced with one
// of the expect/answer calls, in order. Each call is recorded; a dialog that
// nobody expected, or of another kind than expected, is recorded as a failure
// and answered with "No" / cancel.
class ScriptedDialogs final : public UserDialogs {
public:
    enum class Kind { Message, Question, Confirm, Input, OpenFile, SaveFile, Directory };

    struct Call {
        Kind kind;
        QString title;
        QString text;
        Icon icon = Icon::None;
        bool defaultNo = false;
    };

    // textPart, when given, must be contained in the dialog's text.
    void expectMessage(const QString& textPart = QString());
    void answerQuestion(bool yes, const QString& textPart = QString());
    // An OK/Abbrechen question; ok answers OK.
    void answerConfirm(bool ok, const QString& textPart = QString());
    void answerInput(std::optional<QString> answer, const QString& textPart = QString());
    void answerOpenFile(const QString& path);
    void answerSaveFile(const QString& path);
    void answerDirectory(const QString& dir);

    const std::vector<Call>& calls() const { return m_calls; }
    QStringList messages() const; // texts of the message boxes, in order
    QStringList failures() const { return m_failures; }
    int pendingExpectations() const { return int(m_script.size()); }
    int beepCount() const { return m_beeps; }
    void clear();
    // Runs while each dialog is "open", before it is answered: for checking
    // what the program shows or runs meanwhile.
    std::function<void(const Call&)> whileOpen;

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
    void beep() override { ++m_beeps; }

private:
    struct Step {
        Kind kind;
        QString textPart;
        bool yes = false;
        std::optional<QString> text;
    };
    // Records the call and returns the matching step, or nullopt after
    // recording a failure.
    std::optional<Step> take(Call call);

    std::deque<Step> m_script;
    std::vector<Call> m_calls;
    QStringList m_failures;
    int m_beeps = 0;
};

} // namespace platform
