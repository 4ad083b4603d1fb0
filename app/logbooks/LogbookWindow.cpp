/*
 * Shows the session's logbooks in a three-column table and runs the buttons that open, create,
 * add, rename and remove entries. Each button slot reads the selection, checks the entry with the
 * list and folder helpers, and asks the user through UserDialogs or ServerDialogs. It then either
 * changes the session's list and saves it, or hands the entry to the Opener. After each change,
 * fillList rebuilds the table from the session and listChanged is emitted. The session is shared
 * state: its open index decides which row is bold and marked „geöffnet“ and which row is
 * preselected when the window is shown.
 */
#include "LogbookWindow.h"

#include "LogbookFolder.h"
#include "LogbookSession.h"
#include "LogbookTexts.h"
#include "ServerDialogs.h"
#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"
#include "platform/UserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace logbooks {

namespace {
const QString kNamePrompt = QStringLiteral("Name des Fahrtenbuchs:");

// Server entries read host:port/database, for example db1:5432/fahrten. Folder entries show their
// folder with native separators.
QString placeOf(const Logbook& entry) {
    if (entry.kind == LogbookKind::Server)
        return QStringLiteral("%1:%2/%3").arg(entry.host).arg(entry.port).arg(entry.database);
    return QDir::toNativeSeparators(entry.folder);
}

// Creates a button owned by parent and appends it to layout, so the buttons stack in call order.
// accessibleName is the label without the & mnemonic marker.
QPushButton* addButton(QWidget* parent, QLayout* layout, const QString& name, const QString& text,
                       const QString& accessibleName) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    layout->addWidget(button);
    return button;
}
} // namespace

LogbookWindow::LogbookWindow(platform::UserDialogs& dialogs, ServerDialogs& serverDialogs,
                             LogbookSession& session, QString deliveredDir, Opener opener,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_serverDialogs(serverDialogs),
      m_session(session), m_deliveredDir(std::move(deliveredDir)), m_open(std::move(opener)) {
    setObjectName(QStringLiteral("F_Mandanten"));
    setWindowTitle(QStringLiteral("Mandanten"));

    // The table starts with zero rows. fillList sets the row count each time the window is shown
    // or the list changes.
    SGMandanten = new QTableWidget(0, 3, this);
    SGMandanten->setObjectName(QStringLiteral("SGMandanten"));
    SGMandanten->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Ordner / Server"), QStringLiteral("Status")});
    // The table selects one whole row at a time and allows no editing. So the current row is the
    // chosen entry, and the cells show only what fillList wrote.
    SGMandanten->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGMandanten->setSelectionMode(QAbstractItemView::SingleSelection);
    SGMandanten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGMandanten->verticalHeader()->hide();
    SGMandanten->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    SGMandanten->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    SGMandanten->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto* label = new QLabel(QStringLiteral("&Fahrtenbücher"), this);
    // With the table as the label's buddy, Alt+F moves focus to the table.
    label->setBuddy(SGMandanten);

    auto* buttons = new QVBoxLayout;
    BtOeffnen = addButton(this, buttons, QStringLiteral("BtOeffnen"), QStringLiteral("Ö&ffnen"),
                          QStringLiteral("Öffnen"));
    BtNeu = addButton(this, buttons, QStringLiteral("BtNeu"), QStringLiteral("&Neu…"),
                      QStringLiteral("Neu"));
    BtVorhanden = addButton(this, buttons, QStringLiteral("BtVorhanden"),
                            QStringLiteral("&Vorhandenes…"), QStringLiteral("Vorhandenes"));
    BtServer = addButton(this, buttons, QStringLiteral("BtServer"), QStringLiteral("Se&rver…"),
                         QStringLiteral("Server"));
    BtUmbenennen = addButton(this, buttons, QStringLiteral("BtUmbenennen"),
                             QStringLiteral("&Umbenennen…"), QStringLiteral("Umbenennen"));
    BtEntfernen = addButton(this, buttons, QStringLiteral("BtEntfernen"),
                            QStringLiteral("&Entfernen"), QStringLiteral("Entfernen"));
    // The stretch pushes Schließen to the bottom, apart from the buttons that act on the list.
    buttons->addStretch();
    BtSchliessen = addButton(this, buttons, QStringLiteral("BtSchliessen"),
                             QStringLiteral("&Schließen"), QStringLiteral("Schließen"));
    BtNeu->setToolTip(QStringLiteral("Legt in einem leeren Ordner ein neues Fahrtenbuch an."));
    BtVorhanden->setToolTip(
        QStringLiteral("Nimmt ein Fahrtenbuch auf, das schon in einem Ordner liegt."));
    BtServer->setToolTip(QStringLiteral("Nimmt ein Fahrtenbuch auf einem Datenbankserver auf; "
                                        "eine leere Datenbank wird dabei eingerichtet."));
    BtEntfernen->setToolTip(
        QStringLiteral("Entfernt den Eintrag aus der Liste; die Daten bleiben erhalten."));

    connect(BtOeffnen, &QPushButton::clicked, this, guard(this, &LogbookWindow::BtOeffnenClick));
    // A double click opens the entry just as Öffnen does. The lambda drops the row and column and
    // works from selectedIndex.
    connect(SGMandanten, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { BtOeffnenClick(); }); });
    connect(BtNeu, &QPushButton::clicked, this, guard(this, &LogbookWindow::BtNeuClick));
    connect(BtVorhanden, &QPushButton::clicked, this,
            guard(this, &LogbookWindow::BtVorhandenClick));
    connect(BtServer, &QPushButton::clicked, this, guard(this, &LogbookWindow::BtServerClick));
    connect(BtUmbenennen, &QPushButton::clicked, this,
            guard(this, &LogbookWindow::BtUmbenennenClick));
    connect(BtEntfernen, &QPushButton::clicked, this,
            guard(this, &LogbookWindow::BtEntfernenClick));
    // Schließen only closes the window and changes nothing in the session.
    connect(BtSchliessen, &QPushButton::clicked, this, &QWidget::close);

    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(SGMandanten);
    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the table all extra width, while the button column keeps its natural
    // size.
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(720, 320);
}

// The table is rebuilt on every show, since the shared session may have changed while the window
// was hidden. The open entry is then selected, replacing the row fillList restored; with nothing
// open (-1), that row stays selected.
void LogbookWindow::showEvent(QShowEvent* event) {
    centreOverOwner(this);
    fillList();
    select(m_session.openIndex());
    QWidget::showEvent(event);
}

void LogbookWindow::fillList() {
    // The current row is read before the rows are rebuilt and reselected afterwards, so a refresh
    // does not move the selection. If the list shrank, select ignores a row past the end.
    const int selected = selectedIndex();
    const LogbookList& list = m_session.list();
    const int open = m_session.openIndex();
    // The row count follows the list, which drops surplus rows; setItem then replaces the items of
    // the rows that are kept.
    SGMandanten->setRowCount(list.size());
    for (int i = 0; i < list.size(); ++i) {
        const Logbook& entry = list.at(i);
        const QStringList cells{entry.name, placeOf(entry),
                                i == open ? QStringLiteral("geöffnet") : QString()};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // All three cells of the open entry's row are bold, matching its „geöffnet“ status.
            if (i == open) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            SGMandanten->setItem(i, column, item);
        }
    }
    select(selected);
}

int LogbookWindow::selectedIndex() const {
    const int row = SGMandanten->currentRow();
    // Maps "no current row" (-1) and any row beyond the list to -1, which every slot treats as
    // nothing selected.
    return row >= 0 && row < m_session.list().size() ? row : -1;
}

void LogbookWindow::select(int index) {
    // An index out of range, including -1 when nothing is open, leaves the selection as it is.
    if (index >= 0 && index < SGMandanten->rowCount())
        SGMandanten->selectRow(index);
}

// The folder dialog starts in the parent folder of the open logbook, so its sibling folders are
// one step away. With nothing open, or with a server entry open, it starts in the home folder.
// Callers treat an empty result as cancel.
QString LogbookWindow::askFolder(const QString& title) {
    const int open = m_session.openIndex();
    const bool inFolder = open >= 0 && m_session.list().at(open).kind == LogbookKind::LocalFolder;
    const QString start =
        inFolder ? QFileInfo(m_session.list().at(open).folder).path() : QDir::homePath();
    return m_dialogs.existingDirectory(title, start);
}

// Repeats the input dialog until checkName accepts the text or the user cancels. exceptIndex lets
// a rename keep its own name without NameTaken. After a refusal, the dialog reopens with what was
// typed rather than the proposal. The accepted name is returned trimmed.
std::optional<QString> LogbookWindow::askName(const QString& title, const QString& proposal,
                                              int exceptIndex) {
    QString text = proposal;
    for (;;) {
        const std::optional<QString> answer = m_dialogs.inputText(title, kNamePrompt, text);
        if (!answer)
            return std::nullopt;
        const ListError error = m_session.list().checkName(*answer, exceptIndex);
        if (error == ListError::None)
            return answer->trimmed();
        m_dialogs.message(listErrorText(error, *answer), platform::Icon::Warning, title);
        text = *answer;
    }
}

// The Opener reports its own errors, so nothing is shown here. The table is rebuilt either way.
// The selection moves to the open entry only on success; otherwise the user's row stays selected.
void LogbookWindow::openEntry(const Logbook& logbook) {
    const bool opened = m_open(logbook);
    fillList();
    if (opened)
        select(m_session.openIndex());
    Q_EMIT listChanged();
}

void LogbookWindow::BtOeffnenClick() {
    const int index = selectedIndex();
    // Nothing happens when no row is selected or the selected entry is already open.
    if (index < 0 || index == m_session.openIndex())
        return;
    // The entry is taken by value, so it does not depend on the list staying unchanged during the
    // open.
    const Logbook entry = m_session.list().at(index);
    // Only folder entries are checked beforehand; server entries go to the Opener unchecked.
    if (entry.kind == LogbookKind::LocalFolder) {
        if (const QString problem = folderProblemText(entry.folder); !problem.isEmpty()) {
            m_dialogs.message(problem, platform::Icon::Warning);
            return;
        }
    }
    openEntry(entry);
}

void LogbookWindow::BtNeuClick() {
    const QString title = QStringLiteral("Neues Fahrtenbuch");
    const QString folder =
        askFolder(QStringLiteral("Leeren Ordner für das neue Fahrtenbuch wählen"));
    if (folder.isEmpty())
        return;
    LogbookList& list = m_session.list();
    // A folder already in the list is refused before anything is created, and the message names
    // the entry that holds it.
    if (const int holder = list.indexOfFolder(folder); holder >= 0) {
        m_dialogs.message(listErrorText(ListError::AlreadyListed, QString(), list.at(holder).name),
                          platform::Icon::Warning, title);
        return;
    }
    // Only a folder with no database can take a new one. Missing gives the missing-folder text,
    // and every other state, an empty travio.mdb included, gives the HoldsDatabase text.
    if (folderState(folder) != FolderState::NoDatabase) {
        const CreateResult why = folderState(folder) == FolderState::Missing
                                     ? CreateResult::FolderMissing
                                     : CreateResult::HoldsDatabase;
        m_dialogs.message(createErrorText(why, folder, m_deliveredDir), platform::Icon::Warning,
                          title);
        return;
    }
    // The name dialog is prefilled with freeNameFor(folder) and keeps asking until the name is
    // free or the user cancels.
    const std::optional<QString> name = askName(title, list.freeNameFor(folder));
    if (!name)
        return;
    // Any result other than Created (WriteFailed or DeliveredMissing, for example) is shown, and
    // nothing is added to the list.
    if (const CreateResult result = createLogbookIn(folder, m_deliveredDir);
        result != CreateResult::Created) {
        m_dialogs.message(createErrorText(result, folder, m_deliveredDir), platform::Icon::Warning,
                          title);
        return;
    }
    // Listed at once: the new data must not go unlisted, whatever the open does.
    Logbook entry;
    entry.name = *name;
    entry.folder = folder;
    list.add(entry);
    m_session.save();
    openEntry(entry);
}

void LogbookWindow::BtVorhandenClick() {
    const QString title = QStringLiteral("Vorhandenes Fahrtenbuch");
    const QString folder = askFolder(QStringLiteral("Ordner mit der Datei travio.mdb wählen"));
    if (folder.isEmpty())
        return;
    const LogbookList& list = m_session.list();
    if (const int holder = list.indexOfFolder(folder); holder >= 0) {
        m_dialogs.message(listErrorText(ListError::AlreadyListed, QString(), list.at(holder).name),
                          platform::Icon::Warning, title);
        // Selects the entry that already holds the folder, so the user can open it from there.
        select(holder);
        return;
    }
    // A missing folder, a folder without travio.mdb, or one with an empty travio.mdb stops here
    // with folderProblemText's advice.
    if (const QString problem = folderProblemText(folder); !problem.isEmpty()) {
        m_dialogs.message(problem, platform::Icon::Warning, title);
        return;
    }
    const std::optional<QString> name = askName(title, list.freeNameFor(folder));
    if (!name)
        return;
    // Whether the file is a logbook shows only when it is opened; the entry
    // joins the list once it has opened.
    Logbook entry;
    entry.name = *name;
    entry.folder = folder;
    openEntry(entry);
}

// The entry joins the list once it has opened: only then is it known that
// the login works and the database holds a logbook (or has been set up as one).
void LogbookWindow::BtServerClick() {
    const QString title = QStringLiteral("Fahrtenbuch auf einem Server");
    Logbook proposal;
    proposal.kind = LogbookKind::Server;
    // Each round reopens the server dialog with the previous attempt. After a refused name, the
    // host, port and database typed so far are kept.
    for (;;) {
        const std::optional<Logbook> entry = m_serverDialogs.askServerLogbook(proposal);
        if (!entry)
            return;
        const LogbookList& list = m_session.list();
        // If the place is already listed, the loop ends with the listed entry selected, as in
        // BtVorhandenClick.
        if (const int holder = list.indexOfLocation(*entry); holder >= 0) {
            m_dialogs.message(
                listErrorText(ListError::AlreadyListed, QString(), list.at(holder).name),
                platform::Icon::Warning, title);
            select(holder);
            return;
        }
        // No exceptIndex is passed, so every listed name counts as taken.
        const ListError error = list.checkName(entry->name);
        if (error == ListError::None) {
            openEntry(*entry);
            return;
        }
        m_dialogs.message(listErrorText(error, entry->name), platform::Icon::Warning, title);
        // The refused entry becomes the proposal for the next round.
        proposal = *entry;
    }
}

void LogbookWindow::BtUmbenennenClick() {
    const int index = selectedIndex();
    if (index < 0)
        return;
    const std::optional<QString> name =
        askName(QStringLiteral("Fahrtenbuch umbenennen"), m_session.list().at(index).name, index);
    if (!name)
        return;
    // Renamed, saved and redrawn. The row stays selected because fillList restores the current
    // row.
    m_session.list().rename(index, *name);
    m_session.save();
    fillList();
    Q_EMIT listChanged();
}

void LogbookWindow::BtEntfernenClick() {
    const int index = selectedIndex();
    if (index < 0)
        return;
    const Logbook entry = m_session.list().at(index);
    // The open entry cannot be removed. This is shown as information, and no question is asked.
    if (index == m_session.openIndex()) {
        m_dialogs.message(openRemovalText(entry.name), platform::Icon::Information);
        return;
    }
    // Removing changes only the list. The question text says the data stays and how to add the
    // logbook back.
    if (!m_dialogs.question(removeQuestionText(entry), QStringLiteral("Fahrtenbuch entfernen")))
        return;
    m_session.list().remove(index);
    // The list is saved before the table is rebuilt and listChanged goes out.
    m_session.save();
    fillList();
    Q_EMIT listChanged();
}

} // namespace logbooks
