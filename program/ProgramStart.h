#pragma once

#include "app/MainWindowTargets.h"

#include <QPointer>
#include <QString>
#include <memory>

class ErrorReportingApplication;
class THauptform;
class TF_Start;
class TF_ueber;
class TF_TR_V_OK;
class TF_Eingabe;
class TF_Speicherkarte;
class TF_Travio_Datei;
class TF_KFZ;
class TF_KFZNeu;
class TF_vemo_Verbindung;
class TF_Fahrer;
class TF_Optionen;
class TF_Datensicherung;
class AutoBackup;
class TF_AuswertungVeMo;

namespace logbooks {
struct Logbook;
class LogbookChooser;
class LogbookSession;
class LogbookWindow;
class ServerDialogs;
} // namespace logbooks

namespace platform {
class Clock;
class Drives;
class RemovableDrives;
class UserDialogs;
} // namespace platform

// Wires the program: creates every window once, hands each the services it
// needs, shows the splash and then the main window.
//
// Every window has one owner. Program start owns the main window and the
// windows that stand on their own (splash, about box, backup); every other
// window is a Qt child of the main window, which deletes it, and program
// start only watches it.
class ProgramStart {
public:
    // Without removableDrives the system's removable drives are used.
    ProgramStart(platform::UserDialogs& dialogs, platform::Clock& clock,
                 const platform::Drives& drives,
                 platform::RemovableDrives* removableDrives = nullptr);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Lets the user keep several logbooks, listed in settingsFile; new ones
    // get the delivered files from deliveredDir. Call before run(). Without
    // it the program works on its current folder alone. Without
    // serverDialogs the login and the server entry show Qt dialogs.
    void useLogbookList(const QString& settingsFile, const QString& deliveredDir,
                        logbooks::ServerDialogs* serverDialogs = nullptr);

    // createWindows, showSplash, showMainWindow. With more than one logbook
    // the user first chooses one; the start goes on from that choice, and
    // cancelling it ends the program.
    void run();

    // Creates the windows; once they exist, a further call does nothing.
    void createWindows();
    // Shows the splash, lets it paint, keeps it up for 3000 ms and closes it.
    void showSplash();
    void showMainWindow();

    THauptform& mainWindow() const;
    TF_Start& splash() const;
    TF_ueber& about() const;
    TF_TR_V_OK& cardImport() const;
    TF_Eingabe& tripEntry() const;
    TF_Speicherkarte& cardManagement() const;
    TF_Travio_Datei& cardListEditor() const;
    // Shows the card list editor (card management's "Verwalten", the
    // vehicle window's "Speicherkarte").
    void showCardListEditor();
    TF_KFZ& vehicles() const;
    TF_KFZNeu& newVehicle() const;
    TF_vemo_Verbindung& connectionSettings() const;
    TF_Fahrer& drivers() const;
    TF_Optionen& options() const;
    TF_Datensicherung& backup() const;
    TF_AuswertungVeMo& evaluation() const;
    // Null without a list of logbooks, or before the start asks.
    logbooks::LogbookChooser* logbookChooser() const;
    logbooks::LogbookWindow* logbookWindow() const;
    logbooks::LogbookSession* logbookSession() const;

    // Closes every window of the open logbook and its connection, then opens
    // the given one and reloads the main window as the start does. When it
    // does not open, says why and opens the previous one again; false then.
    bool switchLogbook(const logbooks::Logbook& logbook);

private:
    void openDatabaseAhead();
    void startInCurrentFolder();
    // Decides which logbook the start opens; false while the user chooses.
    bool chooseLogbookAtStart();
    void startWithChosen(int index);
    // Makes the logbook's folder the working folder, or logs in to the
    // logbook's server; false (after saying why) when the folder is not
    // there, or when the user gives up the login.
    bool enterLogbook(const logbooks::Logbook& logbook);
    // The login of a server logbook, kept for the reloads; false when the
    // user gives up.
    bool logInTo(const logbooks::Logbook& logbook);
    bool closeLogbookWindows();
    // Opens the database of the current folder into the main window.
    void openIntoMainWindow();
    void showLogbookName();

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    const platform::Drives& m_drives;
    std::unique_ptr<platform::RemovableDrives> m_systemRemovableDrives;
    platform::RemovableDrives& m_removableDrives;
    // Owned here. The main window comes first: the windows declared after it
    // go before it, the backup window while the main window still watches it.
    std::unique_ptr<THauptform> m_hauptform;
    std::unique_ptr<TF_Start> m_start;
    std::unique_ptr<TF_ueber> m_ueber;
    std::unique_ptr<TF_Datensicherung> m_datensicherung;
    std::unique_ptr<AutoBackup> m_autoBackup;
    // Owned by the main window as their Qt parent.
    QPointer<TF_Eingabe> m_eingabe;
    QPointer<TF_TR_V_OK> m_cardImport;
    QPointer<TF_Travio_Datei> m_travioDatei;
    QPointer<TF_Speicherkarte> m_speicherkarte;
    QPointer<TF_KFZ> m_kfz;
    QPointer<TF_KFZNeu> m_kfzNeu;
    QPointer<TF_vemo_Verbindung> m_vemoVerbindung;
    QPointer<TF_Fahrer> m_fahrer;
    QPointer<TF_Optionen> m_optionen;
    QPointer<TF_AuswertungVeMo> m_auswertung;
    MainWindowTargets m_targets;

    std::unique_ptr<logbooks::LogbookSession> m_logbooks;
    QString m_deliveredDir;
    std::unique_ptr<logbooks::ServerDialogs> m_ownServerDialogs;
    logbooks::ServerDialogs* m_serverDialogs = nullptr;
    std::unique_ptr<logbooks::LogbookChooser> m_chooser;
    QPointer<logbooks::LogbookWindow> m_logbookWindow; // owned by the main window
};

// The program: production dialogs and clock, program start, message loop.
int RunTravio(ErrorReportingApplication& app);
