#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace platform {
class UserDialogs;
}

// The options dialog: the two plausibility limits of the trip entry, whether
// evaluations include the sample vehicle and whether the program starts with
// the last edited vehicle. Shown modally; every showing reads the stored
// values anew, and the other windows read them again at their next use.
class TF_Optionen : public QDialog {
    Q_OBJECT
public:
    explicit TF_Optionen(platform::UserDialogs& dialogs, QWidget* parent = nullptr);

    // Shows the stored values.
    void Reload();
    // Stores the shown values.
    void Speichern();

    // Modal showing that returns at once (open() instead of a nested event
    // loop), so that tests can drive the dialog that the main window shows.
    void setShowWithoutWaiting(bool enabled) { m_showWithoutWaiting = enabled; }
    int exec() override;

    QCheckBox* cbxMusterKFZ = nullptr;
    QCheckBox* cbxLKFZ = nullptr;
    QComboBox* cbTFahrt = nullptr;
    QComboBox* cbV = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btAbbrechen = nullptr;
    QPushButton* btUebernehmen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWidgets();

    void FormShow();
    void btOKClick();
    void btAbbrechenClick();
    void btUebernehmenClick();
    void cbxMusterKFZClick();
    void cbxLKFZClick();
    void cbTFahrtChange();
    void cbVChange();

    platform::UserDialogs& m_dialogs;
    bool m_showWithoutWaiting = false;
};
