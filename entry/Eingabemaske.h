#pragma once

#include "entry/LastEntry.h"
#include "entry/StandardTrips.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

namespace entry {
class RawTripModel;
struct RawTrip;
struct KmFields;
struct KmExitResult;
struct TripSnapshot;
} // namespace entry

// The trip entry window: turns the raw trips of a memory-card vehicle, or
// trips typed by hand, into logbook entries of the vehicle selected in the
// main window (gCurrentVehicleID). Created once, shown and hidden; every show
// decides the mode again and reloads everything.
class TF_Eingabe : public QWidget {
    Q_OBJECT
public:
    TF_Eingabe(platform::UserDialogs& dialogs, platform::Clock& clock, QWidget* parent = nullptr);
    ~TF_Eingabe() override;

    // Loads the vehicle, the name lists and the last entry, then Verwerfen.
    void Reload();
    // Card mode: lists the unprocessed raw trips and loads the oldest.
    void SGfuellen();
    void fitRawTripColumns();
    // Card mode after a save: the waiting raw trips are listed anew (the
    // saved one, and those other clerks completed meanwhile, are gone) and
    // the oldest one is loaded.
    void rawTripSaved();
    // Copies the raw trip of the grid's current row into the fields.
    void DatInEdit();
    // Sets every field to its default.
    void Verwerfen();
    // Rewrites both odometer fields as left-justified numbers.
    void kmFormat();
    // Lists the standard trips that start at the current start place.
    void StammfahrtenLesen(int unused = 0);
    // Takes over the standard trip of the grid's current row.
    void StammfahrtUebernehmen();

    bool cardMode() const { return FCardMode; }

Q_SIGNALS:
    // false while the window is open: the main window's vehicle selector
    // must not change the vehicle under it.
    void vehicleSelectorEnabled(bool enabled);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void buildLayout();
    void connectHandlers();
    void setTabOrderOfFields();

    void FormShow();
    void RGFahrtartClick();
    void comboChange(QComboBox* box);
    void comboExit(QComboBox* box);
    void selectItemOfText(QComboBox* box);
    void timeFieldChange(QLineEdit* field);
    void timeFieldExit(QLineEdit* field);
    void EkmStandExit();
    void EkmExit();
    entry::KmFields kmFields() const;
    void applyKmExit(const entry::KmExitResult& result);
    void StringGrid1Click();
    void btSchliessenSpeichernClick();
    void BtverwerfenClick();
    void btAbbrechenClick();
    void BtRueckfahrtClick();

    void markChanged();
    int kindIndex() const;
    void setKindIndex(int index);
    QString lastTripCell(int column) const;
    int referenceKm() const;
    const entry::RawTrip* currentRawTrip() const;
    void loadOldestRawTrip();
    void selectRawTripRow(int row);
    void setFieldText(QLineEdit* field, const QString& text);
    void fillPlaceItems(QComboBox* box);
    void loadNameLists();
    bool namesAreListed(const entry::TripSnapshot& snapshot) const;
    QString comboDefault(const QComboBox* box) const;
    void focusField(const QString& objectName);

    platform::UserDialogs& FDialogs;
    platform::Clock& FClock;

    // Mode and reference values of the current load.
    bool FCardMode = false;
    QDateTime FLastArrival;
    entry::LastEntries FLastEntries;
    QStringList FPlaceNames;
    QStringList FPurposeNames;
    QStringList FCategoryNames;
    QStringList FDriverNames;
    // Set while a reload after a save that added no name to the place,
    // purpose and category lists keeps them as they are.
    bool FKeepSortedNameLists = false;
    std::vector<entry::StandardTripRow> FStandardTrips;
    bool FRowChangedByMouse = false;
    bool FSelectingRowByCode = false;
    bool FRefocusing = false;
    // Leaving a field rewrites its text into its plain form; that alone is no
    // change of the user's.
    bool FRewritingOnExit = false;

    QLabel* LLetzteFahrt = nullptr;
    QTableWidget* sgLFahrt = nullptr;
    QFrame* PEingabe = nullptr;
    QLineEdit* EAbfahrt = nullptr;
    QCalendarWidget* Kalender = nullptr;
    QLineEdit* EAnkunft = nullptr;
    QComboBox* cbVon = nullptr;
    QComboBox* Cbnach = nullptr;
    QLineEdit* EkmStand = nullptr;
    QLineEdit* Ekm = nullptr;
    QComboBox* Cbzweck = nullptr;
    QComboBox* CbKategorie = nullptr;
    QComboBox* CbFahrer = nullptr;
    QCheckBox* cbxStammfahrt = nullptr;
    QGroupBox* RGFahrtart = nullptr;
    QButtonGroup* FKindButtons = nullptr;
    QPlainTextEdit* MBemerkungen = nullptr;
    QPushButton* btSchliessenSpeichern = nullptr;
    QPushButton* Btverwerfen = nullptr;
    QPushButton* btAbbrechen = nullptr;
    QPushButton* BtRueckfahrt = nullptr;
    QLabel* LStammfahrten = nullptr;
    QTableWidget* sgStammfahrten = nullptr;
    QPushButton* btUebernehmen = nullptr;
    QLabel* LUnbearbeitet = nullptr;
    QTableView* StringGrid1 = nullptr;
    entry::RawTripModel* FRawTrips = nullptr;

    QLabel* LAbfahrt = nullptr;
    QLabel* LKalender = nullptr;
    QLabel* LAnkunft = nullptr;
    QLabel* LVon = nullptr;
    QLabel* LNach = nullptr;
    QLabel* LkmStand = nullptr;
    QLabel* Lkm = nullptr;
    QLabel* LZweck = nullptr;
    QLabel* LKategorie = nullptr;
    QLabel* LFahrer = nullptr;
    QLabel* LBemerkungen = nullptr;
};
