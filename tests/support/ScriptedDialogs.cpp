#include "ScriptedDialogs.h"

namespace platform {

namespace {

const char* kindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
    case ScriptedDialogs::Kind::Message:
        return "message";
    case ScriptedDialogs::Kind::Question:
        return "question";
    case ScriptedDialogs::Kind::Confirm:
        return "OK/Abbrechen question";
    case ScriptedDialogs::Kind::Input:
        return "input";
    case ScriptedDialogs::Kind::OpenFile:
        return "open file";
    case ScriptedDialogs::Kind::SaveFile:
        return "save file";
    case ScriptedDialogs::Kind::Directory:
        return "directory";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace

void ScriptedDialogs::expectMessage(const QString& textPart) {
    m_script.push_back({Kind::Message, textPart, false, std::nullopt});
}

void ScriptedDialogs::answerQuestion(bool yes, const QString& textPart) {
    m_script.push_back({Kind::Question, textPart, yes, std::nullopt});
}

void ScriptedDialogs::answerConfirm(bool ok, const QString& textPart) {
    m_script.push_back({Kind::Confirm, textPart, ok, std::nullopt});
}

void ScriptedDialogs::answerInput(std::optional<QString> answer, const QString& textPart) {
    m_script.push_back({Kind::Input, textPart, false, std::move(answer)});
}

void ScriptedDialogs::answerOpenFile(const QString& path) {
    // File and folder steps carry no textPart, so they match any start path.
    m_script.push_back({Kind::OpenFile, QString(), false, path});
}

void ScriptedDialogs::answerSaveFile(const QString& path) {
    m_script.push_back({Kind::SaveFile, QString(), false, path});
}

void ScriptedDialogs::answerDirectory(const QString& dir) {
    m_script.push_back({Kind::Directory, QString(), false, dir});
}

QStringList ScriptedDialogs::messages() const {
    // Includes unexpected message boxes too, since take() records every call.
    QStringList texts;
    for (const Call& call : m_calls)
        if (call.kind == Kind::Message)
            texts << call.text;
    return texts;
}

// whileOpen is kept; only the script, the records, the failures and the beep count are reset.
void ScriptedDialogs::clear() {
    m_script.clear();
    m_calls.clear();
    m_failures.clear();
    m_beeps = 0;
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::take(Call call) {
    // Recorded before any check, so a dialog that fails still appears in calls().
    m_calls.push_back(call);
    if (whileOpen)
        whileOpen(call);
    if (m_script.empty()) {
        m_failures << QStringLiteral("unexpected %1: %2").arg(kindName(call.kind), call.text);
        return std::nullopt;
    }
    // The front step is consumed even when it does not match, so the next dialog is compared with
    // the step after it.
    Step step = m_script.front();
    m_script.pop_front();
    // An empty textPart is contained in every text, so it matches any dialog of the right kind.
    if (step.kind != call.kind || !call.text.contains(step.textPart)) {
        m_failures << QStringLiteral("expected %1 containing \"%2\", got %3: %4")
                          .arg(kindName(step.kind), step.textPart, kindName(call.kind), call.text);
        return std::nullopt;
    }
    return step;
}

void ScriptedDialogs::message(const QString& text, Icon icon, const QString& title) {
    take({Kind::Message, title, text, icon, false});
}

bool ScriptedDialogs::question(const QString& text, const QString& title, Icon icon,
                               bool defaultNo) {
    auto step = take({Kind::Question, title, text, icon, defaultNo});
    // With no matching step the answer is false, that is No.
    return step && step->yes;
}

bool ScriptedDialogs::confirm(const QString& text, const QString& title, Icon icon) {
    auto step = take({Kind::Confirm, title, text, icon, false});
    return step && step->yes;
}

std::optional<QString> ScriptedDialogs::inputText(const QString& title, const QString& prompt,
                                                  const QString& defaultText) {
    Q_UNUSED(defaultText);
    // The prompt is recorded as the text, so an input step's textPart is matched against the
    // prompt; the default text plays no part.
    auto step = take({Kind::Input, title, prompt, Icon::None, false});
    // A step queued with nullopt answers as a cancel, just like a failed match.
    return step ? step->text : std::nullopt;
}

QString ScriptedDialogs::openFileName(const QString& title, const QString& startPath,
                                      const QString& filter) {
    Q_UNUSED(filter);
    auto step = take({Kind::OpenFile, title, startPath, Icon::None, false});
    // A failed match gives an empty path, as a cancelled file dialog would.
    return step ? step->text.value_or(QString()) : QString();
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString& startPath,
                                      const QString& filter) {
    Q_UNUSED(filter);
    auto step = take({Kind::SaveFile, title, startPath, Icon::None, false});
    return step ? step->text.value_or(QString()) : QString();
}

QString ScriptedDialogs::existingDirectory(const QString& title, const QString& startDir) {
    auto step = take({Kind::Directory, title, startDir, Icon::None, false});
    return step ? step->text.value_or(QString()) : QString();
}

} // namespace platform
