/*
 * Replays a queue of scripted answers into the real login and server-logbook dialogs. The answer
 * and cancel methods append steps to m_script in call order. askLogin and askServerLogbook, the
 * ServerDialogs overrides, each show their dialog and record what it displays. They then pop the
 * front step through take, which rejects a step of the wrong kind and notes a failure. Answers are
 * typed with simulated keys and the dialog is closed by clicks, so the value returned comes from
 * the dialog's own result and accessor.
 */
#include "ServerLoginScript.h"

#include "app/logbooks/ServerEntryDialog.h"
#include "app/logbooks/ServerLoginDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace testsupport {

namespace {
// Selecting everything and deleting it before typing replaces any text the dialog filled in, such
// as a proposed user, instead of appending to it.
void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}
} // namespace

void ServerLoginScript::answerLogin(const QString& user, const QString& password) {
    m_script.push_back({Kind::Login, user, password, {}});
}

void ServerLoginScript::cancelLogin() {
    m_script.push_back({Kind::CancelLogin, {}, {}, {}});
}

void ServerLoginScript::answerServerLogbook(const logbooks::Logbook& entry) {
    m_script.push_back({Kind::Entry, {}, {}, entry});
}

std::optional<ServerLoginScript::Step> ServerLoginScript::take(bool login) {
    // A login dialog fits a Login or CancelLogin step and a server logbook dialog fits only an
    // Entry step; comparing (kind == Entry) with login covers both. On an empty script or a
    // mismatch the step stays queued for the next dialog.
    const bool fits = !m_script.empty() && (m_script.front().kind == Kind::Entry) != login;
    if (!fits) {
        m_failures << (login ? QStringLiteral("unexpected login dialog")
                             : QStringLiteral("unexpected server logbook dialog"));
        return std::nullopt;
    }
    Step step = m_script.front();
    m_script.pop_front();
    return step;
}

std::optional<logbooks::ServerLogin> ServerLoginScript::askLogin(const logbooks::Logbook& logbook,
                                                                 const QString& user) {
    logbooks::ServerLoginDialog dialog(logbook, user);
    dialog.show();
    // Read before retype overwrites the field, so this is what the dialog proposed.
    m_proposedUsers << dialog.EBenutzer->text();
    m_shownTexts << dialog.windowTitle() << dialog.LOrt->text();
    // Once any dialog shows a visible password field this stays false.
    m_passwordsHidden = m_passwordsHidden && dialog.EPasswort->echoMode() == QLineEdit::Password;
    const std::optional<Step> step = take(true);
    // An unfitting dialog is cancelled just like a scripted cancel, so the program under test sees
    // no login.
    if (!step || step->kind == Kind::CancelLogin) {
        QTest::mouseClick(dialog.BtAbbrechen, Qt::LeftButton);
    } else {
        retype(dialog.EBenutzer, step->user);
        retype(dialog.EPasswort, step->password);
        QTest::keyClick(dialog.EPasswort, Qt::Key_Return);
    }
    // The dialog can stay unaccepted after Return or a click, so its own result decides between
    // nullopt and its login.
    if (dialog.result() != QDialog::Accepted)
        return std::nullopt;
    return dialog.login();
}

std::optional<logbooks::Logbook>
ServerLoginScript::askServerLogbook(const logbooks::Logbook& proposal) {
    logbooks::ServerEntryDialog dialog(proposal);
    dialog.show();
    m_shownTexts << dialog.windowTitle();
    const std::optional<Step> step = take(false);
    if (!step) {
        QTest::mouseClick(dialog.BtAbbrechen, Qt::LeftButton);
        return std::nullopt;
    }
    retype(dialog.EName, step->entry.name);
    retype(dialog.EServer, step->entry.host);
    // Typing over the selection replaces the port's text with the scripted number.
    dialog.EPort->selectAll();
    QTest::keyClicks(dialog.EPort, QString::number(step->entry.port));
    retype(dialog.EDatenbank, step->entry.database);
    QTest::mouseClick(dialog.BtWeiter, Qt::LeftButton);
    if (dialog.result() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entry();
}

} // namespace testsupport
