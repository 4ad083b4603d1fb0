#pragma once

#include <memory>

class ErrorReportingApplication;
class THauptform;
class TF_Start;
class TF_ueber;
class TF_TR_V_OK;
class TF_Eingabe;
class TF_AuswertungVeMo;

namespace platform {
class Clock;
class Drives;
class UserDialogs;
} // namespace platform

// Wires the program: creates every window once, hands each the services it
// needs, shows the splash and then the main window.
class ProgramStart {
public:
    ProgramStart(platform::UserDialogs& dialogs, platform::Clock& clock,
                 const platform::Drives& drives);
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
    TF_AuswertungVeMo& evaluation() const { return *m_auswertung; }

private:
    void openDatabaseAhead();

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    const platform::Drives& m_drives;
    // The main window comes first: the windows declared after it are
    // released before it.
    std::unique_ptr<THauptform> m_hauptform;
    std::unique_ptr<TF_Start> m_start;
    std::unique_ptr<TF_Eingabe> m_eingabe;
    std::unique_ptr<TF_ueber> m_ueber;
    std::unique_ptr<TF_TR_V_OK> m_cardImport;
    std::unique_ptr<TF_AuswertungVeMo> m_auswertung;
};

// The program: production dialogs and clock, program start, message loop.
int RunTravio(ErrorReportingApplication& app);
