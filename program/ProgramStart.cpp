#include "ProgramStart.h"

#include "admin/AutoBackup.h"
#include "admin/BackupLeftovers.h"
#include "admin/Datensicherung.h"
#include "admin/OptionenMaske.h"
#include "app/ErrorAdvice.h"
#include "app/ErrorReporter.h"
#include "app/ErrorReportingApplication.h"
#include "app/Hauptfenster.h"
#include "app/Start.h"
#include "app/logbooks/LogbookChooser.h"
#include "app/logbooks/LogbookFolder.h"
#include "app/logbooks/LogbookSession.h"
#include "app/logbooks/LogbookTexts.h"
#include "app/logbooks/LogbookWindow.h"
#include "app/logbooks/QtServerDialogs.h"
#include "app/logbooks/ServerLogbookLogin.h"
#include "app/ueber.h"
#include "card/Speicherkarte.h"
#include "card/Travio_Datei.h"
#include "card/tr_v_ok.h"
#include "entry/Eingabemaske.h"
#include "evaluation/AuswertVeMoMaske.h"
#include "evaluation/DriverTimeGrids.h"
#include "evaluation/EvaluationReportRequest.h"
#include "masterdata/Fahrermaske.h"
#include "masterdata/KFZNeuMaske.h"
#include "masterdata/KFZmaske.h"
#include "masterdata/VehicleWindows.h"
#include "masterdata/vemo_verbindung.h"
#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/RemovableDrives.h"
#include "platform/widgets/QtUserDialogs.h"

#include "app/global.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kSplashMs = 3000;

// A window opened from another one comes to the front, shown or not.
void bringUp(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

platform::RemovableDrives* systemDrivesUnless(platform::RemovableDrives* given,
                                              std::unique_ptr<platform::RemovableDrives>& own) {
    if (!given)
        own = std::make_unique<platform::SystemRemovableDrives>();
    return given ? given : own.get();
}
} // namespace

ProgramStart::ProgramStart(platform::UserDialogs& dialogs, platform::Clock& clock,
                           const platform::Drives& drives,
                           platform::RemovableDrives* removableDrives)
    : m_dialogs(dialogs), m_clock(clock), m_drives(drives),
      m_removableDrives(*systemDrivesUnless(removableDrives, m_systemRemovableDrives)) {
    QApplication::setApplicationName(QStringLiteral("Travio"));
}

ProgramStart::~ProgramStart() = default;

void ProgramStart::useLogbookList(const QString& settingsFile, const QString& deliveredDir,
                                  logbooks::ServerDialogs* serverDialogs) {
    m_logbooks = std::make_unique<logbooks::LogbookSession>(settingsFile);
    m_deliveredDir = deliveredDir;
    if (!serverDialogs) {
        m_ownServerDialogs = std::make_unique<logbooks::QtServerDialogs>();
        serverDialogs = m_ownServerDialogs.get();
    }
    m_serverDialogs = serverDialogs;
}

void ProgramStart::run() {
    createWindows();
    if (m_logbooks && !chooseLogbookAtStart())
        return;
    startInCurrentFolder();
}

void ProgramStart::startInCurrentFolder() {
    showSplash();
    showMainWindow();
    // Full-size copies left by a backup or restore that was killed.
    backup::removeLeftoversAtStart();
}

// A single logbook opens as it always did, without a question. The list
// holds the start folder from the first start on, so the start scripts,
// which change into the data folder, keep working.
bool ProgramStart::chooseLogbookAtStart() {
    logbooks::LogbookList& list = m_logbooks->list();
    if (list.adoptStartFolder(QDir::currentPath()))
        m_logbooks->save();
    if (list.size() == 1 && list.at(0).kind == logbooks::LogbookKind::Server) {
        if (enterLogbook(list.at(0)))
            return true;
        // Giving up the login of the only logbook is cancelling the start.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        return false;
    }
    if (list.size() == 1 &&
        logbooks::folderState(list.at(0).folder) != logbooks::FolderState::Missing) {
        enterLogbook(list.at(0));
        return true;
    }
    m_chooser = std::make_unique<logbooks::LogbookChooser>(list);
    QObject::connect(m_chooser.get(), &logbooks::LogbookChooser::chosen, m_chooser.get(),
                     [this](int index) { guarded([this, index] { startWithChosen(index); }); });
    QObject::connect(m_chooser.get(), &logbooks::LogbookChooser::cancelled, m_chooser.get(),
                     [] { QCoreApplication::quit(); });
    bringUp(m_chooser.get());
    return false;
}

void ProgramStart::startWithChosen(int index) {
    if (index < 0 || index >= m_logbooks->list().size() || m_hauptform->isVisible())
        return;
    if (!enterLogbook(m_logbooks->list().at(index)))
        return;
    m_chooser->hide();
    startInCurrentFolder();
}

bool ProgramStart::enterLogbook(const logbooks::Logbook& logbook) {
    if (logbook.kind == logbooks::LogbookKind::Server) {
        if (!logInTo(logbook))
            return false;
    } else if (QDir::setCurrent(logbook.folder)) {
        gServerLogbook.reset();
    } else {
        m_dialogs.message(logbooks::folderMissingText(logbook.folder), platform::Icon::Warning);
        return false;
    }
    m_logbooks->markOpened(logbook);
    showLogbookName();
    return true;
}

bool ProgramStart::logInTo(const logbooks::Logbook& logbook) {
    std::optional<db::ServerLogbook> server =
        logbooks::loginToServerLogbook(logbook, *m_serverDialogs, m_dialogs);
    if (!server)
        return false;
    gServerLogbook = std::move(server);
    return true;
}

void ProgramStart::showLogbookName() {
    m_hauptform->setLogbookName(m_logbooks ? m_logbooks->titleName() : QString());
}

// The windows of the open logbook close as at the end of the program (the
// trip entry and card import store what they hold, and may refuse). The
// backup window does not give the main window back or end the program
// meanwhile: it is only closed, not left by the user.
bool ProgramStart::closeLogbookWindows() {
    MainWindowTargets withoutBackup = m_targets;
    withoutBackup.backup = nullptr;
    m_hauptform->setTargets(withoutBackup);
    auto stays = [this](const QWidget* window) {
        return window == m_hauptform.get() || window == m_logbookWindow.data() ||
               window == m_chooser.get();
    };
    bool allClosed = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !stays(window))
            allClosed = window->close() && allClosed;
    m_hauptform->setTargets(m_targets);
    m_hauptform->setEnabled(true);
    return allClosed;
}

void ProgramStart::openIntoMainWindow() {
    m_hauptform->FormShow();
    m_hauptform->FormActivate();
}

// The connection goes before the other logbook opens: the engine handle
// holds the file's lock, and only closing it lets another program have the
// file. A server login is typed before anything closes, so that giving it up
// leaves the open logbook as it is; a login refused after that opens the
// previous logbook again as a failed open does.
bool ProgramStart::switchLogbook(const logbooks::Logbook& logbook) {
    const QString previous = QDir::currentPath();
    std::optional<db::ServerLogbook> previousServer = gServerLogbook;
    bool left = false;
    auto leavePrevious = [this, &left] {
        if (!closeLogbookWindows()) {
            m_dialogs.message(logbooks::windowsStayOpenText(), platform::Icon::Warning);
            return false;
        }
        gConnection = std::make_shared<db::Connection>();
        db::Connection::dropSharedHandle();
        left = true;
        return true;
    };
    QString reason;
    bool entered = false;
    if (logbook.kind == logbooks::LogbookKind::Server) {
        std::optional<db::ServerLogbook> server =
            logbooks::loginToServerLogbook(logbook, *m_serverDialogs, m_dialogs, leavePrevious);
        entered = server.has_value();
        if (server)
            gServerLogbook = std::move(server);
    } else if (leavePrevious()) {
        entered = QDir::setCurrent(logbook.folder);
        if (entered)
            gServerLogbook.reset();
        else
            reason = logbooks::folderMissingText(logbook.folder);
    }
    if (!left)
        return false;
    if (entered) {
        try {
            openIntoMainWindow();
            m_logbooks->markOpened(logbook);
            showLogbookName();
            return true;
        } catch (const db::DbError& error) {
            reason = DatabaseErrorText(error.message());
        }
    }
    gConnection = std::make_shared<db::Connection>();
    db::Connection::dropSharedHandle();
    gServerLogbook = std::move(previousServer);
    QDir::setCurrent(previous);
    guarded([this] { openIntoMainWindow(); });
    if (!reason.isEmpty())
        m_dialogs.message(logbooks::openFailedText(logbook.name, reason, m_logbooks->openName()),
                          platform::Icon::Warning);
    return false;
}

// Every window is created once, in this order; the first is the main window.
// They are shown and hidden while the program runs, never created again.
// The windows given the main window as parent are owned by it.
void ProgramStart::createWindows() {
    if (m_hauptform)
        return;
    m_hauptform = std::make_unique<THauptform>(m_dialogs, m_clock);
    THauptform* const hauptform = m_hauptform.get();
    m_eingabe = new TF_Eingabe(m_dialogs, m_clock, hauptform);
    QObject::connect(m_eingabe, &TF_Eingabe::vehicleSelectorEnabled, hauptform,
                     &THauptform::setVehicleSelectorEnabled);
    m_start = std::make_unique<TF_Start>();
    m_cardImport = new TF_TR_V_OK(m_dialogs, m_clock, m_drives, hauptform);
    // Not a child of the hauptform window: it stays usable while that is disabled.
    m_datensicherung = std::make_unique<TF_Datensicherung>(m_dialogs, m_clock);
    m_autoBackup = std::make_unique<AutoBackup>(m_dialogs, m_clock, hauptform);
    QObject::connect(hauptform, &THauptform::ending, hauptform,
                     [this] { m_autoBackup->runOnEnd(); });
    m_ueber = std::make_unique<TF_ueber>();
    m_travioDatei = new TF_Travio_Datei(m_dialogs, m_drives, hauptform);
    m_speicherkarte = new TF_Speicherkarte(m_dialogs, m_removableDrives, hauptform);
    QObject::connect(m_speicherkarte, &TF_Speicherkarte::showCardImport, m_cardImport,
                     [this] { bringUp(m_cardImport); });
    QObject::connect(m_speicherkarte, &TF_Speicherkarte::showCardListEditor, m_travioDatei,
                     [this] { showCardListEditor(); });
    m_kfz = new TF_KFZ(m_dialogs, m_clock, hauptform);
    m_kfzNeu = new TF_KFZNeu(m_dialogs, m_clock, hauptform);
    m_vemoVerbindung = new TF_vemo_Verbindung(hauptform);
    masterdata::connectVehicleWindows(*m_kfz, *m_kfzNeu, *m_vemoVerbindung);
    QObject::connect(m_kfz, &TF_KFZ::cardListEditorRequested, m_travioDatei,
                     [this] { showCardListEditor(); });
    m_kfz->enableCardListEditor();
    m_fahrer = new TF_Fahrer(m_dialogs, hauptform);
    m_optionen = new TF_Optionen(m_dialogs, hauptform);
    m_auswertung = new TF_AuswertungVeMo(m_dialogs, m_clock, hauptform);
    m_auswertung->setDriverTimeViews(std::make_unique<DriverTimeGrids>());
    m_auswertung->setPrintPreview([this](TF_AuswertungVeMo& form) {
        if (const auto request = evaluation::currentReport(form))
            evaluation::previewEvaluationReport(
                *request, evaluation::ReportStamp::at(m_clock.now(), *gConnection), m_dialogs,
                &form);
    });

    MainWindowTargets targets;
    targets.cardImport = m_cardImport;
    targets.cards = m_speicherkarte;
    targets.tripEntry = m_eingabe;
    targets.evaluation = m_auswertung;
    targets.about = m_ueber.get();
    targets.vehicles = m_kfz;
    targets.drivers = m_fahrer;
    targets.options = m_optionen;
    targets.backup = m_datensicherung.get();
    targets.splash = m_start.get();
    if (m_logbooks) {
        m_logbookWindow = new logbooks::LogbookWindow(
            m_dialogs, *m_serverDialogs, *m_logbooks, m_deliveredDir,
            [this](const logbooks::Logbook& logbook) { return switchLogbook(logbook); }, hauptform);
        QObject::connect(m_logbookWindow, &logbooks::LogbookWindow::listChanged, hauptform,
                         [this] { showLogbookName(); });
        targets.logbooks = m_logbookWindow;
    }
    m_targets = targets;
    m_hauptform->setTargets(targets);
}

THauptform& ProgramStart::mainWindow() const {
    return *m_hauptform;
}
TF_Start& ProgramStart::splash() const {
    return *m_start;
}
TF_ueber& ProgramStart::about() const {
    return *m_ueber;
}
TF_TR_V_OK& ProgramStart::cardImport() const {
    return *m_cardImport;
}
TF_Eingabe& ProgramStart::tripEntry() const {
    return *m_eingabe;
}
TF_Speicherkarte& ProgramStart::cardManagement() const {
    return *m_speicherkarte;
}
TF_Travio_Datei& ProgramStart::cardListEditor() const {
    return *m_travioDatei;
}
TF_KFZ& ProgramStart::vehicles() const {
    return *m_kfz;
}
TF_KFZNeu& ProgramStart::newVehicle() const {
    return *m_kfzNeu;
}
TF_vemo_Verbindung& ProgramStart::connectionSettings() const {
    return *m_vemoVerbindung;
}
TF_Fahrer& ProgramStart::drivers() const {
    return *m_fahrer;
}
TF_Optionen& ProgramStart::options() const {
    return *m_optionen;
}
TF_Datensicherung& ProgramStart::backup() const {
    return *m_datensicherung;
}
TF_AuswertungVeMo& ProgramStart::evaluation() const {
    return *m_auswertung;
}

logbooks::LogbookChooser* ProgramStart::logbookChooser() const {
    return m_chooser.get();
}
logbooks::LogbookWindow* ProgramStart::logbookWindow() const {
    return m_logbookWindow;
}
logbooks::LogbookSession* ProgramStart::logbookSession() const {
    return m_logbooks.get();
}

void ProgramStart::showCardListEditor() {
    bringUp(m_travioDatei);
}

void ProgramStart::showSplash() {
    m_start->show();
    QApplication::processEvents();
    const QDateTime shown = m_clock.now();
    openDatabaseAhead();
    const qint64 spent = shown.msecsTo(m_clock.now());
    m_clock.wait(int(std::clamp<qint64>(kSplashMs - spent, 0, kSplashMs)));
    m_start->close();
}

// Deriving the key from the password takes a good part of a second on a slow
// machine. Done while the splash is up, the main window's first open finds
// the engine handle ready (same file, same password) and shows at once. The
// main window still decides whether there is a database and opens it; an
// error here is left to that open, which reports it.
void ProgramStart::openDatabaseAhead() {
    // A server logbook's login has opened its session already.
    if (gServerLogbook)
        return;
    const QString workDir = QDir::currentPath();
    const QString file = QDir(workDir).filePath(kDatabaseFileName);
    if (!QFileInfo(file).isFile())
        return;
    try {
        db::Connection ahead;
        ahead.open(file, DatabasePassword(workDir));
    } catch (const db::DbError&) {
    }
}

void ProgramStart::showMainWindow() {
    m_hauptform->show();
    m_hauptform->raise();
    m_hauptform->activateWindow();
}

int RunTravio(ErrorReportingApplication& app) {
    platform::QtUserDialogs dialogs;
    platform::SystemClock clock;
    const platform::Drives drives;
    app.setDialogs(&dialogs);
    ProgramStart start(dialogs, clock, drives);
    start.useLogbookList(logbooks::LogbookSession::userSettingsFile(),
                         logbooks::deliveredFilesDir());
    start.run();
    const int result = QApplication::exec();
    app.setDialogs(nullptr);
    return result;
}
