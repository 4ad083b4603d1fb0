#pragma once

#include "masterdata/WindowActivation.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Asks the user to connect the cable-connected device and stores the
// operating system family and the serial port in the options.
class TF_vemo_Verbindung : public QWidget {
    Q_OBJECT
public:
    explicit TF_vemo_Verbindung(QWidget* parent = nullptr);

    void FormActivate();
    void BtOKClick();
    void BtAbbrechenClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RB_BS1 = nullptr;
    QRadioButton* RB_BS2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RB_S1 = nullptr;
    QRadioButton* RB_S2 = nullptr;
    QPushButton* BtOK = nullptr;
    QPushButton* BtAbbrechen = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    masterdata::ActivationTracker m_activation;
};
