#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Fahrtenbuch prüfen": proves the logbook unchanged by its journal, lists
// what was changed outside the program, and says whether the logbook still
// holds the state of a printout whose head hash the user types.
class JournalCheckWindow : public QDialog {
public:
    explicit JournalCheckWindow(QWidget* parent = nullptr);

    void BtPruefenClick();
    void BtSuchenClick();

    QLabel* LErgebnis = nullptr;
    QListWidget* LBBefunde = nullptr;
    QLineEdit* EKopfwert = nullptr;
    QPushButton* BtSuchen = nullptr;
    QLabel* LStand = nullptr;
    QPushButton* BtPruefen = nullptr;
    QPushButton* BtSchliessen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
