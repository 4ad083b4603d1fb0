#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Shows one entry of the evaluation's trip list read-only, laid out like the
// trip entry window. Everything but the remark comes from the list's cells;
// the remark is read from T_vemo.
class TF_Details : public QDialog {
    Q_OBJECT
public:
    explicit TF_Details(QWidget* parent = nullptr);

    // Fills the dialog from the twelve cells of a trip list row and the
    // entry's T_vemo.ID, then shows it modally.
    void showTrip(const QStringList& cells, int tripId);
    // How the dialog is shown modally; exec() unless a test shows it
    // without blocking.
    void setModalRunner(std::function<void(QDialog&)> run) { m_run = std::move(run); }

    QLineEdit* EAbfahrt = nullptr;
    QLineEdit* EAnkunft = nullptr;
    QLabel* LDatum = nullptr;
    QCalendarWidget* Kalender = nullptr;
    QComboBox* cbVon = nullptr;
    QComboBox* Cbnach = nullptr;
    QLineEdit* EkmStand = nullptr;
    QLineEdit* Ekm = nullptr;
    QComboBox* Cbzweck = nullptr;
    QComboBox* CbKategorie = nullptr;
    QComboBox* CbFahrer = nullptr;
    QGroupBox* RGFahrtart = nullptr;
    QPlainTextEdit* MBemerkungen = nullptr;
    QPushButton* btAbbrechen = nullptr;

    // The checked trip kind (0 "unzugeordnet" to 3 "geschäftlich"), -1 for none.
    int kindIndex() const;

private:
    void buildWidgets();
    void FormShow();
    void btAbbrechenClick();
    void setKindIndex(int index);

    QButtonGroup* m_kinds = nullptr;
    QStringList m_cells;
    int m_tripId = 0;
    std::function<void(QDialog&)> m_run;
};
