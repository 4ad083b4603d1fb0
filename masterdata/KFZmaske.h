#pragma once

#include "masterdata/WindowActivation.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

// Vehicle management: shows one open vehicle at a time with its reading,
// input method, device vehicle number and next inspection, which can be
// changed and saved; lists the marked points of memory-card vehicles; creates
// (through the new-vehicle window) and closes vehicles. Works on the
// program-wide vehicle arrays and reloads them after its own save or close.
class TF_KFZ : public QWidget {
    Q_OBJECT
public:
    TF_KFZ(platform::UserDialogs& dialogs, platform::Clock& clock, QWidget* parent = nullptr);

    // Shows the selected vehicle (the first or the remembered one after a refill).
    void Einlesen();
    // Reloads the vehicle arrays from the database and shows again.
    void Reload();
    // Fills the marked-point grid; sets the window width.
    void MerkPunkte();
    // Marks the window as changed.
    void Aenderung();
    // Rewrites the inspection reading as a plain number.
    void kmFormat();

    // Shows the card list editor button (for memory-card vehicles) once
    // program start has connected cardListEditorRequested.
    void enableCardListEditor();
    // A vehicle has been created: the list is read again and shows it.
    void vehicleCreated(const QString& name);

    QComboBox* cbKFZ = nullptr;
    QLineEdit* eKMStand = nullptr;
    QComboBox* cbEingabeart = nullptr;
    QLineEdit* EFahrzeug_ID = nullptr;
    QPushButton* BtEichen = nullptr;
    QGroupBox* GBInspektion = nullptr;
    QLineEdit* eInspKM = nullptr;
    QDateEdit* dtpInspDat = nullptr;
    QCheckBox* ChBkm = nullptr;
    QCheckBox* ChBDat = nullptr;
    QLabel* LMerkpunkte = nullptr;
    QTableWidget* SGMP = nullptr;
    QPushButton* BtNeu = nullptr;
    QPushButton* BtSpeichern = nullptr;
    QPushButton* BtAbschliessen = nullptr;
    QPushButton* btSchliessen = nullptr;

Q_SIGNALS:
    void newVehicleRequested();
    void cardListEditorRequested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();

    void FormActivate();
    void FormClose();
    void cbKFZChange();
    void eInspKMChange();
    void eInspDatChange();
    void ChBkmClick();
    void ChBDatClick();
    void BtNeuClick();
    void BtSpeichernClick();
    void btAbschliessenClick();
    void BtEichenClick();
    void btSchliessenClick();

    void fillVehicleList();
    void setInspectionDate(const QDate& date);
    void lowerEarliestDate();
    int shownIndex() const;

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    masterdata::ActivationTracker m_activation;
    QString m_rememberedVehicle;
    bool m_cardListEditor = false;
};
