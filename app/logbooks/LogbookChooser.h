#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace logbooks {

class LogbookList;

// Asked at start when there is more than one logbook: which one to open.
// "Öffnen" only reports the choice; the program closes the window once the
// logbook is open, so a choice that cannot be opened leaves it up.
class LogbookChooser : public QDialog {
    Q_OBJECT
public:
    explicit LogbookChooser(const LogbookList& list, QWidget* parent = nullptr);

    QListWidget* LbFahrtenbuecher = nullptr;
    QPushButton* BtOeffnen = nullptr;
    QPushButton* BtAbbrechen = nullptr;

    void reject() override;

Q_SIGNALS:
    void chosen(int index);
    void cancelled();

private:
    void choose();
};

} // namespace logbooks
