#pragma once

#include "db/JournalCheck.h"
#include "report/ReportPreview.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class Clock;
class UserDialogs;
} // namespace platform

// "Fahrtenbuch prüfen": proves the logbook unchanged by its journal, lists
// what was changed outside the program, and says whether the logbook still
// holds the state of a printout whose head hash the user types. The list
// is printed through the print preview.
class JournalCheckWindow : public QDialog {
public:
    JournalCheckWindow(platform::UserDialogs& dialogs, platform::Clock& clock,
                       QWidget* parent = nullptr);

    void BtPruefenClick();
    void BtSuchenClick();
    void BtDruckenClick();

    // Tests look at the preview instead of running it.
    void setPreviewRunner(report::PreviewRunner run) { m_runPreview = std::move(run); }

    QLabel* LErgebnis = nullptr;
    QListWidget* LBBefunde = nullptr;
    QLineEdit* EKopfwert = nullptr;
    QPushButton* BtSuchen = nullptr;
    QLabel* LStand = nullptr;
    QPushButton* BtPruefen = nullptr;
    QPushButton* BtDrucken = nullptr;
    QPushButton* BtSchliessen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::UserDialogs& m_dialogs;
    platform::Clock& m_clock;
    report::PreviewRunner m_runPreview;
    std::optional<db::journal::CheckResult> m_result; // of the last check
};
