/*
 * Runs the journal check in a dialog and shows its outcome. The check runs each time the dialog is
 * shown and again on "Prüfen". It fills the summary label and one list row per finding, then keeps
 * the result in m_result. "Drucken" builds the findings report from that stored result, so it
 * stays disabled until a check has finished. "Suchen" works separately: it looks up the typed head
 * value on the current connection and answers in LStand.
 */
#include "JournalCheckWindow.h"

#include "ErrorReporter.h"
#include "JournalFindingsReport.h"
#include "JournalProgressWindow.h"
#include "db/JournalCheck.h"
#include "global.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Every control gets its name as object name so that tests can find it; the list has stretch 1 in
// the layout and takes any extra height.
JournalCheckWindow::JournalCheckWindow(platform::UserDialogs& dialogs, platform::Clock& clock,
                                       QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("JournalCheckWindow"));
    setWindowTitle(QStringLiteral("Fahrtenbuch prüfen"));
    LErgebnis = new QLabel(this);
    LErgebnis->setObjectName(QStringLiteral("LErgebnis"));
    LErgebnis->setWordWrap(true);
    LErgebnis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LBBefunde = new QListWidget(this);
    LBBefunde->setObjectName(QStringLiteral("LBBefunde"));
    LBBefunde->setWordWrap(true);
    auto* befundeLabel = new QLabel(QStringLiteral("&Befunde:"), this);
    befundeLabel->setBuddy(LBBefunde);

    EKopfwert = new QLineEdit(this);
    EKopfwert->setObjectName(QStringLiteral("EKopfwert"));
    EKopfwert->setMaxLength(64);
    auto* kopfwertLabel = new QLabel(QStringLiteral("&Kopfwert eines Ausdrucks:"), this);
    kopfwertLabel->setBuddy(EKopfwert);
    BtSuchen = new QPushButton(QStringLiteral("&Suchen"), this);
    BtSuchen->setObjectName(QStringLiteral("BtSuchen"));
    LStand = new QLabel(this);
    LStand->setObjectName(QStringLiteral("LStand"));
    LStand->setWordWrap(true);
    // Room for the longest answer, so that the list gives way, not the text.
    LStand->setMinimumHeight(3 * fontMetrics().lineSpacing());
    // The unchanged summary has two lines of its own (it contains a line break), so this label
    // gets the same three-line minimum as LStand.
    LErgebnis->setMinimumHeight(3 * fontMetrics().lineSpacing());

    BtPruefen = new QPushButton(QStringLiteral("&Prüfen"), this);
    BtPruefen->setObjectName(QStringLiteral("BtPruefen"));
    BtDrucken = new QPushButton(QStringLiteral("&Drucken"), this);
    BtDrucken->setObjectName(QStringLiteral("BtDrucken"));
    // With no result yet there is nothing to print; BtPruefenClick enables it only after a check
    // has completed.
    BtDrucken->setEnabled(false);
    BtSchliessen = new QPushButton(QStringLiteral("S&chließen"), this);
    BtSchliessen->setObjectName(QStringLiteral("BtSchliessen"));
    // As default button, Enter in the dialog activates "Schließen", not "Suchen".
    BtSchliessen->setDefault(true);

    auto* search = new QHBoxLayout;
    search->addWidget(kopfwertLabel);
    search->addWidget(EKopfwert, 1);
    search->addWidget(BtSuchen);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtPruefen);
    buttons->addWidget(BtDrucken);
    buttons->addWidget(BtSchliessen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LErgebnis);
    layout->addWidget(befundeLabel);
    layout->addWidget(LBBefunde, 1);
    layout->addLayout(search);
    layout->addWidget(LStand);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(BtPruefen, &QPushButton::clicked, this,
            guard(this, &JournalCheckWindow::BtPruefenClick));
    connect(BtSuchen, &QPushButton::clicked, this, guard(this, &JournalCheckWindow::BtSuchenClick));
    connect(BtDrucken, &QPushButton::clicked, this,
            guard(this, &JournalCheckWindow::BtDruckenClick));
    connect(BtSchliessen, &QPushButton::clicked, this, &QDialog::close);
}

void JournalCheckWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show starts a fresh check, so reopening the dialog never displays findings from an
    // earlier run.
    guarded([this] { BtPruefenClick(); });
}

void JournalCheckWindow::BtPruefenClick() {
    // The old state is cleared before the check starts: if checkJournal throws, m_result stays
    // empty and "Drucken" stays disabled, so stale findings can neither be shown nor printed.
    LErgebnis->setText(QStringLiteral("Das Fahrtenbuch wird geprüft …"));
    LBBefunde->clear();
    m_result.reset();
    BtDrucken->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out of this method, including an exception
    // from the check.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    // A reload of the main window replaces gConnection; the check keeps the
    // one it began on.
    const std::shared_ptr<db::Connection> connection = gConnection;
    // The progress window takes the check's callback and is finished before the result is shown;
    // it is destroyed when the method returns.
    JournalProgressWindow progress(QStringLiteral("Das Fahrtenbuch wird geprüft …"), this);
    m_result = db::journal::checkJournal(*connection, progress.callback());
    progress.finish();
    LErgebnis->setText(JournalResultText(*m_result));
    // Findings appear in the order the check returned them, which is also the numbering of the
    // printout.
    for (const db::journal::Finding& finding : m_result->findings)
        LBBefunde->addItem(finding.text);
    BtDrucken->setEnabled(true);
}

void JournalCheckWindow::BtDruckenClick() {
    // The button is disabled without a result; this return also covers a direct call, for example
    // from a test.
    if (!m_result)
        return;
    // The print time comes from the injected clock rather than the system time, so a controlled
    // clock yields a fixed date on the report.
    const report::Document document = JournalFindingsReport(*m_result, m_clock.now());
    report::showPreview(document, m_dialogs, this, m_runPreview);
}

void JournalCheckWindow::BtSuchenClick() {
    // Unlike BtPruefenClick, the lookup uses whatever gConnection is at the moment of the click.
    // The NotFound text asks for 16 characters, which is the length of the head value shown on
    // printouts.
    const QString typed = EKopfwert->text().trimmed();
    switch (db::journal::checkState(*gConnection, typed)) {
    case db::journal::StateCheck::Contained:
        LStand->setText(
            QStringLiteral("Das Fahrtenbuch enthält den Stand %1 unverändert.").arg(typed));
        break;
    case db::journal::StateCheck::Broken:
        LStand->setText(QStringLiteral("Das Fahrtenbuch enthält den Stand %1, aber das Journal "
                                       "bis dorthin wurde außerhalb des Programms verändert.")
                            .arg(typed));
        break;
    case db::journal::StateCheck::ChangedSince:
        LStand->setText(QStringLiteral("Das Journal enthält den Stand %1, aber Einträge dieses "
                                       "Stands wurden danach außerhalb des Programms geändert "
                                       "oder gelöscht. Drücken Sie „Prüfen“, um sie zu sehen.")
                            .arg(typed));
        break;
    case db::journal::StateCheck::NotFound:
        LStand->setText(QStringLiteral("Einen Stand mit dem Kopfwert „%1“ enthält das "
                                       "Fahrtenbuch nicht. Geben Sie mindestens die 16 Zeichen "
                                       "des Kopfwerts vom Ausdruck ein.")
                            .arg(typed));
        break;
    }
}
