/*
 * Builds a fixed-size window with one hint and Start and Close buttons. Start compacts the
 * database file in the current directory with the password setting kept for that directory, turns
 * each kind of failure into a German message shown through the injected dialogs, and confirms
 * success.
 */
#include "KompaktorFenster.h"

#include "CompactionAdvice.h"
#include "Compactor.h"
#include "db/DbError.h"
#include "db/PasswordSetting.h"
#include "platform/SafeFile.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// With CustomizeWindowHint only the listed title bar parts appear, so the window has a title,
// system menu and close button but no minimize or maximize button.
TForm1::TForm1(platform::UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_dialogs(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Travio Datenbank-Komprimierung und Reparatur"));

    Label1 = new QLabel(QStringLiteral("Beachten Sie, dass sich die Datenbank im gleichen "
                                       "Verzeichnis wie das Programm befindet."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFixedWidth(340);

    Button1 = new QPushButton(QStringLiteral("&Start"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("Start"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("S&chliessen"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(QStringLiteral("Schliessen"));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    // The window takes its size hint and cannot be resized; the label's fixed width with word wrap
    // decides its width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TForm1::DatabaseCompact(const QString& fileName) {
    const QString workDir = QDir::currentPath();
    const QString database = QDir(workDir).filePath(fileName);
    QString failure;
    // Starts true so that a thrown failure still reaches the error branch below; only a false
    // return from compactDatabase, for a missing file, clears it.
    bool found = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The handlers are tried in order; JournalNotVerified derives from std::runtime_error, so it
    // must stay ahead of the std::exception handler or its message would come through what().
    try {
        found = kompaktor::compactDatabase(database, db::passwordSetting(workDir));
    } catch (const db::DbError& error) {
        // Only the engine's message gets the advice table; the other errors already carry German
        // text.
        failure = kompaktor::compactionErrorText(error.message());
    } catch (const platform::FileError& error) {
        failure = error.message();
    } catch (const kompaktor::JournalNotVerified& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    QApplication::restoreOverrideCursor();
    if (!found) {
        m_dialogs.message(QStringLiteral("Datenbank nicht gefunden!"), platform::Icon::Warning);
        return false;
    }
    if (!failure.isEmpty()) {
        m_dialogs.message(failure, platform::Icon::Error);
        return false;
    }
    return true;
}

void TForm1::Button1Click() {
    // Disabled for the length of the run and enabled again whatever its result; the success
    // message follows only when no failure was reported.
    Button1->setEnabled(false);
    const bool done = DatabaseCompact(kompaktor::kDatabaseFileName);
    Button1->setEnabled(true);
    if (done)
        m_dialogs.message(QStringLiteral("Die Datenbank wurde repariert und komprimiert"),
                          platform::Icon::Information);
}

void TForm1::Button2Click() {
    close();
}
