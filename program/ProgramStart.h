#pragma once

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

namespace platform {
class Clock;
class Drives;
class RemovableDrives;
class UserDialogs;
} // namespace platform

// Wires the program: creates every window once, hands each the services it
// needs, shows the splash and then the main window.
class ProgramStart {
public:
    // Without removableDrives the system's removable drives are used.
    ProgramStart(platform::UserDialogs& dialogs, platform::Clock& clock,
                 const platform::Drives& drives,
                 platform::RemovableDrives* removableDrives = nullptr);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // createWindows, showSplash, showMainWindow.
    void run();

    void createWindows();
    // Shows the splash, lets it paint, keeps it up for 3000 ms and closes it.
    void showSplash();
    void showMainWindow();

    THauptform& mainWindow() const { return *m_hauptform; }
    TF_Start& splash() const { return *m_start; }
    TF_ueber& about() const { return *m_ueber; }
    TF_TR_V_OK& cardImport() const { return *m_cardImport; }
    TF_Eingabe& tripEntry() const { return *m_eingabe; }
    TF_Speicherkarte& cardManagement() const { return *m_speicherkarte; }
    TF_Travio_Datei& cardListEditor() const { return *m_travioDatei; }
    // Shows the card list editor (card management's "Verwalten", the
    // vehicle window's "Speicherkarte").
    void showCardListEditor();
    TF_KFZ& vehicles() const { return *m_kfz; }
    TF_KFZNeu& newVehicle() const { return *m_kfzNeu; }
    TF_vemo_Verbindung& connectionSettings() const { return *m_vemoVerbindung; }
    TF_Fahrer& drivers() const { return *m_fahrer; }
    TF_Optionen& options() const { return *m_optionen; }
    TF_Datensicherung& backup() const { return *m_datensicherung; }
    TF_AuswertungVeMo& evaluation() const { return *m_auswertung; }

private:
    void openDatabaseAhead();

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    const platform::Drives& m_drives;
    std::unique_ptr<platform::RemovableDrives> m_systemRemovableDrives;
    platform::RemovableDrives& m_removableDrives;
    // The main window comes first: the windows declared after it are
    // released before it.
    std::unique_ptr<THauptform> m_hauptform;
    std::unique_ptr<TF_Start> m_start;
    std::unique_ptr<TF_Eingabe> m_eingabe;
    std::unique_ptr<TF_ueber> m_ueber;
    std::unique_ptr<TF_TR_V_OK> m_cardImport;
    std::unique_ptr<TF_Travio_Datei> m_travioDatei;
    std::unique_ptr<TF_Speicherkarte> m_speicherkarte;
    std::unique_ptr<TF_KFZ> m_kfz;
    std::unique_ptr<TF_KFZNeu> m_kfzNeu;
    std::unique_ptr<TF_vemo_Verbindung> m_vemoVerbindung;
    std::unique_ptr<TF_Fahrer> m_fahrer;
    std::unique_ptr<TF_Optionen> m_optionen;
    std::unique_ptr<TF_Datensicherung> m_datensicherung;
    std::unique_ptr<AutoBackup> m_autoBackup;
    std::unique_ptr<TF_AuswertungVeMo> m_auswertung;
};

// The program: production dialogs and clock, program start, message loop.
int RunTravio(ErrorReportingApplication& app);
