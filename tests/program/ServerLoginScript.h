#pragma once

#include "app/logbooks/ServerDialogs.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace testsupport {

// Answers the server dialogs by driving the real dialogs offscreen: each
// answer is typed into the dialog's fields and its button clicked. Every
// dialog must have been announced; one nobody expected is recorded as a
// failure and cancelled.
class ServerLoginScript final : public logbooks::ServerDialogs {
public:
    void answerLogin(const QString& user, const QString& password);
    void cancelLogin();
    void answerServerLogbook(const logbooks::Logbook& entry);

    int pending() const { return int(m_script.size()); }
    QStringList failures() const { return m_failures; }
    // The user name each login dialog proposed, in order.
    const QStringList& proposedUsers() const { return m_proposedUsers; }
    // Every text the dialogs showed besides what was typed blind.
    const QStringList& shownTexts() const { return m_shownTexts; }
    // Whether every password field so far hid what was typed.
    bool passwordsHidden() const { return m_passwordsHidden; }

    std::optional<logbooks::ServerLogin> askLogin(const logbooks::Logbook& logbook,
                                                  const QString& user) override;
    std::optional<logbooks::Logbook> askServerLogbook(const logbooks::Logbook& proposal) override;

private:
    enum class Kind { Login, CancelLogin, Entry };
    struct Step {
        Kind kind;
        QString user;
        QString password;
        logbooks::Logbook entry;
    };
    std::optional<Step> take(bool login);

    std::deque<Step> m_script;
    QStringList m_failures;
    QStringList m_proposedUsers;
    QStringList m_shownTexts;
    bool m_passwordsHidden = true;
};

} // namespace testsupport
