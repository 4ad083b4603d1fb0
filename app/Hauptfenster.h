#pragma once

#include "MainWindowTargets.h"
#include "UserGuide.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

// The main window: the open vehicles with the selected one's details, the
// assistant for the three main tasks and the menus.
class THauptform : public QMainWindow {
    Q_OBJECT
public:
    THauptform(platform::UserDialogs& dialogs, platform::Clock& clock,
               MainWindowTargets targets = {}, QWidget* parent = nullptr);

    // The windows opened from here; a null one disables its entries.
    void setTargets(const MainWindowTargets& targets);
    // Where "Inhalt" and "Stichwort" find the user guide and how they open it.
    void setHelpBrowser(HelpBrowser browser);
    // The title names the open logbook; an empty name leaves the caption alone.
    void setLogbookName(const QString& name);

public Q_SLOTS:
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    void Reload();
    void KFZDetails();
    void CbKFZChange();
    void BtOKClick();
    void BtEndeClick();
    void RBCFlesenClick();
    void RBerfassenClick();
    void RBauswertenClick();
    void Datensicherung1Click();
    void Mandanten1Click();
    void Benutzer1Click();
    void menEndeClick();
    void menFahrtenClick();
    void menKFZClick();
    void menFahrerClick();
    void Speicherkarte1Click();
    void OptionenClick();
    void menPruefenClick();
    void Inhalt1Click();
    void Stichwort1Click();
    void ber1Click();

    // The trip entry keeps the selected vehicle fixed while it is open.
    void setVehicleSelectorEnabled(bool enabled);

Q_SIGNALS:
    // The user ends the program ("Travio beenden") with the database open:
    // what must happen before the end (the automatic backup) runs now.
    void ending();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void applyTargets();
    void updateAssistant();
    void setHint(const QString& text);
    void showTarget(QWidget* target);
    void clearDetails();
    static bool isDialogOfTheSeam(const QWidget* window);
    // Once per start, after the window is up: a logbook changed behind the
    // program is worked with as it is, and the user is warned.
    void warnIfJournalChanged();
    // "Benutzer" belongs to a logbook on a server.
    void updateUsersEntry();

    // The window's widgets, each with its name as object name.
    QComboBox* CbKFZ = nullptr;
    QLineEdit* eKmStand = nullptr;
    QLineEdit* eInspKm = nullptr;
    QLineEdit* eInspDat = nullptr;
    QLineEdit* EFahrten = nullptr;
    QGroupBox* GBAssistent = nullptr;
    QRadioButton* RBCFlesen = nullptr;
    QRadioButton* RBerfassen = nullptr;
    QRadioButton* RBauswerten = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtEnde = nullptr;
    QLabel* Mhinweis = nullptr;
    QLabel* Image1 = nullptr;

    QAction* Datensicherung1 = nullptr;
    QAction* Benutzer1 = nullptr;
    QAction* Mandanten1 = nullptr;
    QAction* menEnde = nullptr;
    QAction* menFahrten = nullptr;
    QAction* menKFZ = nullptr;
    QAction* menFahrer = nullptr;
    QAction* Speicherkarte1 = nullptr;
    QAction* Optionen = nullptr;
    QAction* menPruefen = nullptr;
    QAction* Inhalt1 = nullptr;
    QAction* Stichwort1 = nullptr;
    QAction* ber1 = nullptr;

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    QPointer<QWidget> m_backup;
    QPointer<QWidget> m_evaluation;
    QPointer<QWidget> m_vehicles;
    QPointer<QWidget> m_drivers;
    QPointer<QWidget> m_cards;
    QPointer<QDialog> m_options;
    QPointer<QWidget> m_cardImport;
    QPointer<QWidget> m_tripEntry;
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_journalCheck;
    QPointer<QWidget> m_users;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_logbooks;
    HelpBrowser m_help = HelpBrowser::system();

    bool m_shown = false;
    bool m_vehicleLocked = false; // trip entry open
    bool m_vehiclesLoaded = false;
    bool m_leftForSeamDialog = false; // last deactivation went to a message box or chooser
    bool m_ending = false;
    bool m_positionStoredForEnd = false; // "Travio beenden" has stored it (or shown why not)
    // The logbook whose check has run or is on its way: each logbook opened
    // while the program runs (the start's, one switched to) is checked once.
    QString m_journalCheckedFor;
    bool m_journalCheckDue = false;
    // A job on the journal is running: its progress window takes the
    // activation, which must neither store nor reload anything meanwhile.
    bool m_busyWithJournal = false;
};
