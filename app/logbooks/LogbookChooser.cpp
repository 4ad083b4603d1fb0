/*
 * Shows the listed logbooks by name and reports the chosen row through chosen(). A double click
 * and the default "Öffnen" button both lead to choose(). Escape, "Abbrechen" and closing the
 * window all go through reject(), which emits cancelled().
 */
#include "LogbookChooser.h"

#include "DialogButtons.h"
#include "LogbookList.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace logbooks {

LogbookChooser::LogbookChooser(const LogbookList& list, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Fahrtenbuchwahl"));
    setWindowTitle(QStringLiteral("Travio – Fahrtenbuch wählen"));

    LbFahrtenbuecher = new QListWidget(this);
    LbFahrtenbuecher->setObjectName(QStringLiteral("LbFahrtenbuecher"));
    for (const Logbook& entry : list.entries())
        LbFahrtenbuecher->addItem(entry.name);
    // When no last-opened entry is known (-1), the first row is preselected. On an empty list no
    // row becomes current.
    LbFahrtenbuecher->setCurrentRow(std::max(0, list.lastOpened()));
    // Return reaches the default button; a double click chooses as well.
    connect(LbFahrtenbuecher, &QListWidget::itemDoubleClicked, this, &LogbookChooser::choose);

    auto* label = new QLabel(QStringLiteral("&Welches Fahrtenbuch möchten Sie öffnen?"), this);
    label->setBuddy(LbFahrtenbuecher);

    const DialogButtons buttons = makeDialogButtons(
        this, QStringLiteral("Ö&ffnen"), QStringLiteral("BtOeffnen"), QStringLiteral("Öffnen"));
    BtOeffnen = buttons.proceed;
    BtAbbrechen = buttons.cancel;
    connect(BtOeffnen, &QPushButton::clicked, this, &LogbookChooser::choose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(LbFahrtenbuecher);
    layout->addWidget(buttons.box);
    resize(380, 300);
    LbFahrtenbuecher->setFocus();
}

void LogbookChooser::choose() {
    // The guard covers an empty list, where currentRow() is -1.
    const int row = LbFahrtenbuecher->currentRow();
    if (row >= 0)
        Q_EMIT chosen(row);
}

void LogbookChooser::reject() {
    // The dialog is hidden first, and only then do listeners learn that the choice was cancelled.
    QDialog::reject();
    Q_EMIT cancelled();
}

} // namespace logbooks
