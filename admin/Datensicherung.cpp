/*
 * The backup window. It shows the backup directory and lets the user change it, make a backup with
 * makeBackup, and restore one, either over the local file with restoreDatabase or onto a server
 * logbook with restoreServerLogbook. FormActivate loads the directory each time the program shows
 * the window. The directory is written back on closing, and after a successful backup that had to
 * ask for it. Each button handler is wrapped in guard, and each long step runs inside a
 * BackupProgress whose callbacks receive the copy and check progress. Without a database the
 * window can still restore into the current directory captured on show.
 */
#include "Datensicherung.h"

#include "BackupCopy.h"
#include "BackupFiles.h"
#include "BackupProgress.h"
#include "BackupSetting.h"
#include "ServerRestore.h"
#include "app/ErrorReporter.h"
#include "app/ReadableWhenDisabled.h"
#include "app/global.h"
#include "db/Journal.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

namespace {
const QString kCopyFailed = QStringLiteral("Fehler beim Kopieren");
const QString kBackupDone = QStringLiteral("Die Datensicherung war erfolgreich.");
const QString kRestoreDone = QStringLiteral("Die Rücksicherung war erfolgreich.");
const QString kFilter = QStringLiteral("Travio Sicherung (*.sav)");

// The journal's state a backup holds, for the user to write down: typed
// into "Fahrtenbuch prüfen" later, it shows whether the logbook still
// contains that state unchanged. Empty for a logbook without records.
QString journalNote(const db::journal::Head& head) {
    // A head id of 0 means a logbook without records, so no note is added.
    if (head.id == 0)
        return {};
    // Records are numbered from 1 and never deleted.
    const QString count = QLocale(QLocale::German).toString(head.id);
    return QStringLiteral("\n\nKopfwert des Journals: %1 (%2 %3). Notieren Sie ihn: Unter "
                          "„Extras“ / „Fahrtenbuch prüfen“ zeigt er später, ob das Fahrtenbuch "
                          "diesen Stand unverändert enthält.")
        .arg(QString::fromLatin1(head.hash.left(16)), count,
             head.id == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"));
}
} // namespace

TF_Datensicherung::TF_Datensicherung(platform::UserDialogs& dialogs, platform::Clock& clock,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("F_Datensicherung"));
    setWindowTitle(QStringLiteral("Datensicherung"));
    buildControls();
}

void TF_Datensicherung::buildControls() {
    EDSVerz = new QLineEdit(this);
    EDSVerz->setObjectName(QStringLiteral("EDSVerz"));
    EDSVerz->setEnabled(false);
    // The directory is only shown.
    keepReadableWhenDisabled(EDSVerz);
    EDSVerz->setMinimumWidth(360);
    auto* label = new QLabel(QStringLiteral("&Datensicherungsverzeichnis:"), this);
    label->setBuddy(EDSVerz);

    auto makeButton = [this](const QString& name, const QString& text,
                             void (TF_Datensicherung::*handler)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // The accessible name drops the '&' that marks the shortcut letter.
        button->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        connect(button, &QPushButton::clicked, this, guard(this, handler));
        return button;
    };
    BtAendern = makeButton(QStringLiteral("BtAendern"), QStringLiteral("Ä&ndern"),
                           &TF_Datensicherung::BtAendernClick);
    BtSicherung = makeButton(QStringLiteral("BtSicherung"), QStringLiteral("&Sicherung"),
                             &TF_Datensicherung::BtSicherungClick);
    BtRueckSicherung =
        makeButton(QStringLiteral("BtRueckSicherung"), QStringLiteral("&Rücksicherung"),
                   &TF_Datensicherung::BtRueckSicherungClick);
    btSchliessen = makeButton(QStringLiteral("btSchliessen"), QStringLiteral("S&chliessen"),
                              &TF_Datensicherung::btSchliessenClick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(EDSVerz, 1, 0);
    layout->addWidget(BtAendern, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtSicherung);
    buttons->addWidget(BtRueckSicherung);
    buttons->addStretch(1);
    buttons->addWidget(btSchliessen);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setRowMinimumHeight(2, 44);
    // The window takes the size of the layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_Datensicherung::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows the program triggers itself run FormActivate; shows sent by the window system do
    // not.
    if (!event->spontaneous())
        guarded([&] { FormActivate(); });
}

// Runs each time the window is shown, not when it gets the focus back from
// a chooser: the directory just chosen must stay.
void TF_Datensicherung::FormActivate() {
    // The current directory at show time is where a restore without a database puts the new file.
    m_capturedDir = QDir::currentPath();
    if (gDatabasePresent) {
        BtSicherung->setEnabled(true);
        EDSVerz->setText(backup::storedDirectory());
    } else {
        BtSicherung->setEnabled(false);
        // Without a database there is no stored directory, so the field shows that captured
        // directory.
        EDSVerz->setText(backup::directoryText(m_capturedDir));
    }
}

void TF_Datensicherung::BtAendernClick() {
    // An empty field starts the chooser in the home directory.
    const QString start = EDSVerz->text().isEmpty() ? QDir::homePath() : EDSVerz->text();
    const QString chosen = m_dialogs.existingDirectory(kChooseDirectoryTitle, start);
    if (!chosen.isEmpty())
        EDSVerz->setText(backup::directoryText(chosen));
}

void TF_Datensicherung::BtSicherungClick() {
    if (!gDatabasePresent)
        return;
    // Without a chosen directory the backup would land beside the database,
    // where it is lost with the disk.
    const bool askedForDirectory = EDSVerz->text().trimmed().isEmpty();
    if (askedForDirectory) {
        const QString chosen = m_dialogs.existingDirectory(kChooseDirectoryTitle, QDir::homePath());
        if (chosen.isEmpty())
            return;
        EDSVerz->setText(backup::directoryText(chosen));
    }
    // The name has a one-second resolution, so a second backup within the same second finds the
    // same file, which the next check handles.
    const QString target = QDir(EDSVerz->text()).filePath(backup::backupFileName(m_clock.now()));
    if (QFileInfo::exists(target) &&
        !m_dialogs.question(
            QStringLiteral("Die Datei „%1“ ist bereits vorhanden. Soll sie ersetzt werden?")
                .arg(QDir::toNativeSeparators(target)),
            QStringLiteral("Datensicherung"), platform::Icon::Warning, true)) {
        // Declining to replace is reported with the same copy-failure message, and nothing is
        // written.
        m_dialogs.message(kCopyFailed, platform::Icon::Error);
        return;
    }
    QString journal;
    try {
        // The progress object lives inside the try, so its window is gone before any error message
        // appears.
        BackupProgress progress(this, QStringLiteral("Die Datenbank wird gesichert …"));
        journal = journalNote(backup::makeBackup(*gConnection, DatabasePassword(gWorkDir), target,
                                                 progress.callbacks()));
    } catch (const backup::BackupError& error) {
        m_dialogs.message(kCopyFailed + QStringLiteral("\n\n") + error.message(),
                          platform::Icon::Error);
        return;
    }
    // The directory is stored only after a successful backup, so a failed first attempt leaves the
    // setting as it was.
    if (askedForDirectory)
        backup::storeDirectory(EDSVerz->text());
    m_dialogs.message(kBackupDone +
                          QStringLiteral("\n\nDie Sicherung ist die Datei „%1“.")
                              .arg(QDir::toNativeSeparators(target)) +
                          journal,
                      platform::Icon::Information);
    close();
}

void TF_Datensicherung::BtRueckSicherungClick() {
    const QString source = m_dialogs.openFileName(QStringLiteral("Datensicherung zurücksichern"),
                                                  EDSVerz->text(), kFilter);
    if (source.isEmpty())
        return;
    // A server connection keeps running; its rows are replaced instead of a file.
    if (gDatabasePresent && gConnection->isServer()) {
        restoreOntoServer(source);
        return;
    }
    // With a database the file and its password come from the work directory; without one, from
    // the captured directory.
    const QString dir = gDatabasePresent ? gWorkDir : m_capturedDir;
    const QString database = QDir(dir).filePath(kDatabaseFileName);
    // Only when a file is replaced is there a question, and a line saying the old database is
    // unchanged.
    const bool replacing = QFileInfo::exists(database);
    if (replacing &&
        !m_dialogs.question(QStringLiteral("Die vorhandene Datenbank wird durch die "
                                           "Datensicherung „%1“ ersetzt. Möchten Sie fortfahren?")
                                .arg(QFileInfo(source).fileName()),
                            QStringLiteral("Rücksicherung"), platform::Icon::Warning, true)) {
        m_dialogs.message(kCopyFailed, platform::Icon::Error);
        return;
    }
    backup::ConnectionHooks hooks;
    if (gDatabasePresent) {
        // A new, unopened Connection takes the global's place, and the shared handle is dropped,
        // so the file is released before the replacement.
        hooks.close = [] {
            gConnection = std::make_shared<db::Connection>();
            db::Connection::dropSharedHandle();
        };
        // Without a database both hooks stay empty, and restoreDatabase skips them.
        hooks.open = [] { OpenDatabase(); };
    }
    try {
        BackupProgress progress(this, QStringLiteral("Die Datensicherung wird zurückgesichert …"));
        backup::restoreDatabase(source, database, DatabasePassword(dir), hooks,
                                progress.callbacks());
    } catch (const backup::BackupError& error) {
        QString text =
            QStringLiteral("Die Rücksicherung wurde nicht ausgeführt.\n\n") + error.message();
        if (replacing)
            text += QStringLiteral("\n\nDie bisherige Datenbank ist unverändert.");
        m_dialogs.message(text, platform::Icon::Error);
        return;
    }
    // The restore is recorded in the journal only when a connection is open afterwards.
    if (gConnection && gConnection->isOpen())
        db::journal::recordRestore(*gConnection, QFileInfo(source).fileName());
    m_dialogs.message(kRestoreDone, platform::Icon::Information);
}

// The rows of the logbook on the server are replaced; the connection stays.
void TF_Datensicherung::restoreOntoServer(const QString& source) {
    // Declining is reported with the copy-failure message, and nothing on the server changes.
    if (!m_dialogs.question(QStringLiteral("Alle Daten des Fahrtenbuchs auf dem Server werden "
                                           "durch die Datensicherung „%1“ ersetzt. Möchten Sie "
                                           "fortfahren?")
                                .arg(QFileInfo(source).fileName()),
                            QStringLiteral("Rücksicherung"), platform::Icon::Warning, true)) {
        m_dialogs.message(kCopyFailed, platform::Icon::Error);
        return;
    }
    try {
        BackupProgress progress(this, QStringLiteral("Die Datensicherung wird zurückgesichert …"));
        backup::restoreServerLogbook(source, *gConnection, DatabasePassword(gWorkDir),
                                     progress.callbacks());
    } catch (const backup::BackupError& error) {
        m_dialogs.message(QStringLiteral("Die Rücksicherung wurde nicht ausgeführt.\n\n") +
                              error.message() +
                              QStringLiteral("\n\nDas Fahrtenbuch auf dem Server ist unverändert."),
                          platform::Icon::Error);
        return;
    }
    m_dialogs.message(kRestoreDone, platform::Icon::Information);
}

void TF_Datensicherung::btSchliessenClick() {
    // The shown directory is stored on closing, also one changed only through Ändern; without a
    // database nothing is stored.
    if (gDatabasePresent)
        backup::storeDirectory(EDSVerz->text());
    close();
}
