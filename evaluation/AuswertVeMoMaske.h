#pragma once

#include "DriverTimeViews.h"
#include "TripFilter.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTableWidget;
class TF_Details;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

namespace evaluation {
class TripListModel;
}

// The evaluation window: filters the logbook and shows it as the trip list
// ("nach Fahrten"), the driver time tables ("nach Fahrern", built by the
// DriverTimeViews given to it) or nothing ("nach Fahrzeugen"). From the trip
// list the user opens an entry's details, stores an entry as a standard trip,
// saves the list as CSV and opens the print preview. Created once, shown and
// hidden; every show rebuilds the lists and resets the filter.
class TF_AuswertungVeMo : public QWidget {
    Q_OBJECT
public:
    // Views last built (gEvalView).
    enum View { TripList = 0, AllDrivers = 1, DriverByDays = 2, DriverOneDay = 3, Vehicles = 4 };

    TF_AuswertungVeMo(platform::UserDialogs& dialogs, platform::Clock& clock,
                      QWidget* parent = nullptr);
    ~TF_AuswertungVeMo() override;

    // The builder of "nach Fahrern"; without one that view stays disabled.
    void setDriverTimeViews(std::unique_ptr<DriverTimeViews> views);
    // The print preview of the shown view ("Druckvorschau"); without one the
    // button stays disabled.
    using PrintPreview = std::function<void(TF_AuswertungVeMo&)>;
    void setPrintPreview(PrintPreview preview);

    // Fills the eight filter lists; the vehicle list selects the vehicle of
    // the main window.
    void FillComboBox();
    // Resets every filter control and the filter but the vehicle.
    void ClrFilter();
    // Builds the trip list from the filter.
    void TabFahrten();
    // Number of listed entries and their kilometres in the status bar.
    void FillStatusBar();

    // T_vemo.ID of the entry in each row of the trip list.
    const std::vector<qint32>& TripIds() const;
    evaluation::TripListModel& trips() const { return *m_trips; }
    TF_Details& details() const { return *m_details; }
    bool expanded() const;

    // State read by the driver views and the reports.
    const evaluation::TripFilter& filter() const { return m_filter; }
    QString gDateFromText; // the date range as shown in report headings
    QString gDateToText;
    int gEvalView = TripList;
    evaluation::TripQuery gTripSql; // selection of the last trip list, with names
    int gSavedTop = 0;

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* cbxAbDat = nullptr;
    QDateEdit* dtpAbDat = nullptr;
    QCheckBox* cbxAnDat = nullptr;
    QDateEdit* dtpAnDat = nullptr;
    QComboBox* cbVon = nullptr;
    QComboBox* cbNach = nullptr;
    QLineEdit* eKMAbf = nullptr;
    QLineEdit* eKMAnk = nullptr;
    QComboBox* cbFahrzeug = nullptr;
    QComboBox* cbFahrer = nullptr;
    QComboBox* cbZweck = nullptr;
    QComboBox* cbKategorie = nullptr;
    QComboBox* cbArt = nullptr;
    QComboBox* cbBemerkung = nullptr;
    QRadioButton* RBFahrten = nullptr;
    QRadioButton* RBFahrer = nullptr;
    QRadioButton* RBFahrzeug = nullptr;
    QPushButton* btAnzeigen = nullptr;
    QPushButton* btVerwerfen = nullptr;
    QPushButton* btSchliessen = nullptr;
    QTableView* sgFahrten = nullptr;
    QTableWidget* SGFahrer = nullptr;
    QTableWidget* SGFahrerTab = nullptr;
    QStatusBar* sbFahrten = nullptr;
    QLabel* sbAnzahl = nullptr;    // first panel of sbFahrten
    QLabel* sbKilometer = nullptr; // second panel
    QPushButton* btStammfahrt = nullptr;
    QPushButton* btDetails = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* btCsv = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWidgets();
    void buildLayout();
    void connectHandlers();

    void FormShow();
    void FormClose();
    void collapse();
    void expand();
    void setResultWidth(int width);
    bool narrowScreen() const;
    void fitToGrid(QTableView* grid, int leastWidth);
    void comboChange(QComboBox* box, std::optional<int>& fragment);
    void cbBemerkungChange();
    bool kmExit(QLineEdit* edit, int& bound, int emptyValue);
    void cbxAbDatClick();
    void cbxAnDatClick();
    void dtpAbDatCloseUp();
    void dtpAnDatCloseUp();
    void viewChosen();
    void btAnzeigenClick();
    void showTripList();
    void showDriverView();
    void showVehicleView();
    void btStammfahrtClick();
    void btDetailsClick();
    void sgFahrtenDblClick();
    void btExportClick();
    void btCsvClick();
    void btVerwerfenClick();
    void btSchliessenClick();

    void storeFilter();
    void updateTripButtons();
    bool tripListShown() const;
    int currentTripRow() const;
    QDate today() const;

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    evaluation::TripFilter m_filter;
    evaluation::TripListModel* m_trips = nullptr;
    TF_Details* m_details = nullptr;
    QWidget* m_results = nullptr;
    std::unique_ptr<DriverTimeViews> m_driverViews;
    PrintPreview m_printPreview;
    bool m_expanded = false;
    QString m_csvDir;
};
