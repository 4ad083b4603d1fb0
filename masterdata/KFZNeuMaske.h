#pragma once

#include "masterdata/WindowActivation.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

// Creates a vehicle by hand: plate and description, start reading and date,
// input method, device vehicle number and the next inspection. Saving stores
// the vehicle with its opening logbook entry. Every activation starts with
// empty fields, except the return from the device connection settings.
class TF_KFZNeu : public QWidget {
    Q_OBJECT
public:
    TF_KFZNeu(platform::UserDialogs& dialogs, platform::Clock& clock, QWidget* parent = nullptr);

    void btVerwerfenClick();
    // Rewrites both odometer fields as plain numbers.
    void kmFormat();

    QLineEdit* eKFZ = nullptr;
    QLineEdit* eAnfKM = nullptr;
    QDateEdit* dtpStartDat = nullptr;
    QComboBox* cbEingabeart = nullptr;
    QLineEdit* EID = nullptr;
    QPushButton* BtID_lesen = nullptr;
    QLineEdit* eInspKM = nullptr;
    // Whether the next inspection has a date; without one the date stays empty.
    QCheckBox* ChBDat = nullptr;
    QDateEdit* dtpInspDat = nullptr;
    QPushButton* BtSpeichern = nullptr;
    QPushButton* btVerwerfen = nullptr;
    QPushButton* btAbbrechen = nullptr;

Q_SIGNALS:
    // A vehicle and its opening entry have been stored.
    void vehicleCreated(const QString& name);
    // "Abbrechen": back to vehicle management.
    void vehicleManagementRequested();
    // "Fahrzeug-ID lesen" or calibration: the device connection settings.
    void connectionSettingsRequested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();

    void FormShow();
    void FormActivate();
    void FormClose();
    void btAbbrechenClick();
    void btSpeichernClick();
    void eKFZChange();
    void eKFZExit();
    void cbEingabeartChange();
    void BtID_lesenClick();
    void EIDExit();
    void ChBDatClick();
    void clearFields();
    // Enables the inspection date at today, or empties and disables it.
    void chooseInspectionDate(bool dated);
    // The device vehicle number of a memory-card vehicle, or the message why
    // there is none.
    bool deviceNumberOk(int inputMethod, int deviceNumber);
    // Beep, error message and the focus into the field at fault.
    void refuse(const QString& text, QWidget* field, bool beep = true);

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    masterdata::ActivationTracker m_activation;
    // The user went to the connection settings from here: coming back keeps
    // what was typed.
    bool m_keepFieldsOnReturn = false;
};
