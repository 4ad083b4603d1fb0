#pragma once

class QDialog;
class QWidget;

// The windows that the main window opens. A window that is not there (null)
// leaves its menu entry and assistant choice disabled.
struct MainWindowTargets {
    QWidget* backup = nullptr;     // backup and restore
    QWidget* evaluation = nullptr; // evaluation of the logbook
    QWidget* vehicles = nullptr;   // vehicle management
    QWidget* drivers = nullptr;    // driver management
    QWidget* cards = nullptr;      // memory card management
    QDialog* options = nullptr;    // options, shown modally
    QWidget* cardImport = nullptr; // reading a memory card
    QWidget* tripEntry = nullptr;  // entering trips
    QWidget* about = nullptr;      // about box
    QWidget* splash = nullptr;     // closed on every activation
    QWidget* logbooks = nullptr;   // the user's list of logbooks ("Mandanten")
};
