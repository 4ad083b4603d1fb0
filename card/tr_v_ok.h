#pragma once

#include "ImportRows.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace platform {
class Clock;
class Drives;
class UserDialogs;
} // namespace platform

namespace card {
class ImportMarkModel;
class ImportTripModel;
} // namespace card

// "Verzeichnis prüfen und Daten einlesen": reads the records of a memory
// card, rates the trips, stores the accepted ones as raw trips and erases the
// card; on closing stores the marked points and the card's driver.
class TF_TR_V_OK : public QWidget {
    Q_OBJECT
public:
    TF_TR_V_OK(platform::UserDialogs& dialogs, platform::Clock& clock,
               const platform::Drives& drives, QWidget* parent = nullptr);
    ~TF_TR_V_OK() override;

    static constexpr int kMinWidth = 760;
    static constexpr int kMinHeight = 250;

public Q_SLOTS:
    void FormActivate();
    void BtAendernClick();
    void BtOKClick();
    void BtSpeichernClick();
    void BtabbruchClick();
    void StringGrid1DblClick(const QModelIndex& index);
    void SGMerkPunkteClick(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWidgets();
    void setDriverChoice(bool enabled);
    void clearRead();
    bool readRecords();
    void askForDriver();
    void rateTrips();
    void storeMarksAndDriver();

    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    const platform::Drives& m_drives;

    QLineEdit* EPfad = nullptr;
    QPushButton* BtAendern = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtSpeichern = nullptr;
    QPushButton* Btabbruch = nullptr;
    QComboBox* CBFahrer = nullptr;
    QLineEdit* ECFID = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableView* StringGrid1 = nullptr;
    QTableView* SGMerkPunkte = nullptr;

    card::ImportData m_data;
    card::ImportTripModel* m_tripModel = nullptr;
    card::ImportMarkModel* m_markModel = nullptr;
    QString m_path; // data file of the last read
    bool m_cardWithoutDriver = false;
};
