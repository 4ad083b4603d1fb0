#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class UserDialogs;
}
namespace masterdata {
enum class DriverChange;
}

// Driver management: lists every driver with his number of logbook entries
// and his latest trip, creates drivers, renames them and changes their remark,
// and deletes a driver who has no logbook entries. Created once, shown and
// hidden; every activation reloads the list and empties the fields.
class TF_Fahrer : public QWidget {
    Q_OBJECT
public:
    explicit TF_Fahrer(platform::UserDialogs& dialogs, QWidget* parent = nullptr);

    // Reloads the list and returns to new-entry mode with empty fields.
    void NeuLaden();

    // True while the fields describe a driver still to be created.
    bool newEntryMode() const { return m_newMode; }

    QPushButton* BtNeu = nullptr;
    QPushButton* BtSpeichern = nullptr;
    QPushButton* BtVerwerfen = nullptr;
    QPushButton* BtLoeschen = nullptr;
    QPushButton* BtSchliessen = nullptr;
    QLineEdit* EName = nullptr;
    QPlainTextEdit* mBemerkung = nullptr;
    QTableWidget* SGFahrer = nullptr;

    enum Column { ColName, ColRemark, ColCount, ColArrival, ColVehicle, ColumnCount };

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWidgets();
    void connectHandlers();
    void setFieldsQuietly(const QString& name, const QString& remark);
    void finish(masterdata::DriverChange result);

    void FormActivate();
    void SGFahrerClick(int row);
    void ENameChange();
    void mBemerkungChange();
    void BtNeuClick();
    void BtSpeichernClick();
    void BtVerwerfenClick();
    void BtLoeschenClick();
    void BtSchliessenClick();

    platform::UserDialogs& m_dialogs;
    bool m_newMode = true;
    int m_selectedId = 0;         // the driver whose row was selected (edit mode)
    bool m_leftForDialog = false; // last deactivation went to a dialog box
};
