/*
 * Builds the window that edits the three card lists (places, reasons, categories) and gives a card
 * its driver. "Einlesen" checks the card file path, copies the file's lists into the card grid of
 * each tab, fills the database grid beside it from the matching table, and looks up the card
 * identifier and its driver. "Speichern" writes the edited grids back to the file named in the
 * path field and only then stores a newly chosen driver. The four buttons of each tab work only on
 * that tab's card grid. "Speichern" stays disabled until a read succeeds, and each activation,
 * each accepted new path and each new read disables it again.
 */
#include "Travio_Datei.h"

#include "CardFormat.h"
#include "CardPathSetting.h"
#include "ImportStore.h"
#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"
#include "app/global.h"
#include "platform/Drives.h"
#include "platform/UserDialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

namespace {

constexpr int kMargin = 8;
constexpr int kListHeight = 352;

// Card list cells take no more characters than a list entry holds.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only a line edit gets the length limit; any other editor the default delegate makes is
    // returned unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(card::format::kMaxEntryLength);
        return editor;
    }
};

// Makes a one-column grid whose single column stretches to the grid width. Callers set the row
// count, the edit triggers and the geometry.
QTableWidget* listGrid(QWidget* parent, const QString& name, const QString& title) {
    auto* grid = new QTableWidget(0, 1, parent);
    grid->setObjectName(name);
    grid->setAccessibleName(title);
    grid->setHorizontalHeaderLabels({title});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6, so a 15 pixel font gives 21 pixel rows
    // whatever the cell contents are.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    return grid;
}

// A row without an item reads as an empty string, so callers can read any row in range without
// checking for a null item.
QString cellText(const QTableWidget* grid, int row) {
    const QTableWidgetItem* item = grid->item(row, 0);
    return item ? item->text() : QString();
}

// Reuses the row's item when it has one and creates it otherwise, so a write never meets a null
// item.
void setCellText(QTableWidget* grid, int row, const QString& text) {
    if (QTableWidgetItem* item = grid->item(row, 0))
        item->setText(text);
    else
        grid->setItem(row, 0, new QTableWidgetItem(text));
}

} // namespace

// The window stays on top and has a title bar, system menu, minimize and close buttons but no
// maximize button. It is made fixed size after its widgets are built.
TF_Travio_Datei::TF_Travio_Datei(platform::UserDialogs& dialogs, const platform::Drives& drives,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_drives(drives) {
    setObjectName(QStringLiteral("F_Travio_Datei"));
    setWindowTitle(QStringLiteral("Daten der Speicherkarte verwalten"));
    buildWidgets();
    setFixedSize(kClientWidth, kClientHeight);
}

TF_Travio_Datei::~TF_Travio_Datei() = default;

void TF_Travio_Datei::buildWidgets() {
    auto* pathLabel =
        new QLabel(QStringLiteral("Bitte überprüfen Sie den &Pfad zur Datendatei!"), this);
    pathLabel->setGeometry(kMargin, 8, 440, 18);
    EPfad = new QLineEdit(this);
    EPfad->setObjectName(QStringLiteral("EPfad"));
    // The path field is read-only: a path changes only through the file dialog of "Ändern", which
    // checks it first.
    EPfad->setEnabled(false);
    EPfad->setGeometry(kMargin, 28, 446, 24);
    pathLabel->setBuddy(EPfad);

    BtAendern = new QPushButton(QStringLiteral("Ä&ndern"), this);
    BtAendern->setObjectName(QStringLiteral("BtAendern"));
    BtAendern->setGeometry(462, 27, 108, 26);

    BtOK = new QPushButton(QStringLiteral("&Einlesen"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setGeometry(kMargin, 60, 108, 26);

    Btspeichern = new QPushButton(QStringLiteral("&Speichern"), this);
    Btspeichern->setObjectName(QStringLiteral("Btspeichern"));
    Btspeichern->setGeometry(124, 60, 108, 26);
    // Disabled until a read succeeds, so no lists are written before any have been read.
    Btspeichern->setEnabled(false);

    BtAbbruch = new QPushButton(QStringLiteral("Schlie&ssen"), this);
    BtAbbruch->setObjectName(QStringLiteral("BtAbbruch"));
    BtAbbruch->setGeometry(240, 60, 108, 26);

    auto* driverLabel = new QLabel(QStringLiteral("&Fahrer:"), this);
    driverLabel->setGeometry(362, 64, 46, 18);
    CBFahrer = new QComboBox(this);
    CBFahrer->setObjectName(QStringLiteral("CBFahrer"));
    CBFahrer->setEditable(true);
    // With NoInsert a typed name stays edit text and is never added to the list; saveDriver reads
    // it from currentText.
    CBFahrer->setInsertPolicy(QComboBox::NoInsert);
    CBFahrer->setGeometry(410, 60, 160, 26);
    driverLabel->setBuddy(CBFahrer);

    // Hidden field holding the identifier of the card last read. It is empty when none could be
    // read, and saveDriver then stores no driver.
    ECFID = new QLineEdit(this);
    ECFID->setObjectName(QStringLiteral("ECFID"));
    ECFID->setEnabled(false);
    ECFID->hide();

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    // With the 578 x 500 client size the tabs get 562 x 396 pixels below the button row.
    PageControl->setGeometry(kMargin, 96, kClientWidth - 2 * kMargin, kClientHeight - 96 - kMargin);
    // Each entry holds the tab title, the object names of the card grid and the database grid, and
    // the button names in the order take over, up, down, remove.
    static const PageNames kPages[3] = {
        {"&Orte", "SGOrte", "SGOrteDB", {"Btlinks", "Bthoch", "Btrunter", "Btloeschen"}},
        {"&Gründe", "SGGruende", "SGGruendeDB", {"BtlinksG", "BthochG", "BttiefG", "BtloeschenG"}},
        {"&Kategorien",
         "SGKategorien",
         "SGKatDB",
         {"BtlinksK", "BthochK", "BttieferK", "BtloeschenK"}},
    };
    // The pages are built in the order places, reasons, categories: showCardLists and cardLists
    // rely on this order.
    for (int i = 0; i < 3; ++i)
        m_pages[std::size_t(i)] = buildPage(kPages[i]);

    connect(BtAendern, &QPushButton::clicked, this, guard(this, &TF_Travio_Datei::BtAendernClick));
    connect(BtOK, &QPushButton::clicked, this, guard(this, &TF_Travio_Datei::BtOKClick));
    connect(Btspeichern, &QPushButton::clicked, this,
            guard(this, &TF_Travio_Datei::BtspeichernClick));
    connect(BtAbbruch, &QPushButton::clicked, this, guard(this, &TF_Travio_Datei::BtAbbruchClick));
}

// Adds one tab holding a card grid on the left, a column of four buttons in the middle and a
// database grid on the right, and returns the widget pointers. The caller stores the result in
// m_pages.
TF_Travio_Datei::ListPage TF_Travio_Datei::buildPage(const PageNames& names) {
    auto* tab = new QWidget;
    PageControl->addTab(tab, QString::fromUtf8(names.title));
    ListPage page;
    page.cardList = listGrid(tab, QString::fromLatin1(names.cardList),
                             QStringLiteral("Liste auf der Speicherkarte"));
    // The card grid always has exactly kListSize rows, each with an item, so every read and write
    // over that range finds its cell and cardLists yields a full list.
    page.cardList->setRowCount(card::kListSize);
    for (int row = 0; row < card::kListSize; ++row)
        page.cardList->setItem(row, 0, new QTableWidgetItem);
    // The delegate is parented to its grid and is deleted with it.
    page.cardList->setItemDelegate(new EntryDelegate(page.cardList));
    page.cardList->setGeometry(6, 6, 236, kListHeight);

    page.databaseList =
        listGrid(tab, QString::fromLatin1(names.databaseList), QStringLiteral("Datenbank"));
    // The database grid cannot be edited; it only supplies names for "<--".
    page.databaseList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page.databaseList->setSelectionBehavior(QAbstractItemView::SelectRows);
    page.databaseList->verticalHeader()->hide();
    page.databaseList->setGeometry(334, 6, 214, kListHeight);

    static const char* const kCaptions[4] = {"<--", "höher", "tiefer", "löschen"};
    QPushButton** buttons[4] = {&page.takeOver, &page.up, &page.down, &page.remove};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kCaptions[i]), tab);
        button->setObjectName(QString::fromLatin1(names.buttons[i]));
        // The buttons stand 34 pixels apart, at y = 6, 40, 74 and 108.
        button->setGeometry(250, 6 + 34 * i, 76, 26);
        *buttons[i] = button;
    }
    // The handlers find their page by its index: m_pages is filled after this returns.
    const std::size_t index = std::size_t(PageControl->count() - 1);
    // Each handler looks up m_pages[index] at click time, so it sees the stored page and not the
    // local copy returned below.
    connect(page.takeOver, &QPushButton::clicked, this,
            [this, index] { guarded([&] { takeDatabaseName(m_pages[index]); }); });
    connect(page.up, &QPushButton::clicked, this,
            [this, index] { guarded([&] { moveEntry(m_pages[index], -1); }); });
    connect(page.down, &QPushButton::clicked, this,
            [this, index] { guarded([&] { moveEntry(m_pages[index], 1); }); });
    connect(page.remove, &QPushButton::clicked, this,
            [this, index] { guarded([&] { removeEntry(m_pages[index]); }); });
    return page;
}

// Only a show started by the program centres the window and resets it.
void TF_Travio_Datei::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // restored from the task bar: keep what is shown
    centreOverOwner(this);
    guarded([&] { FormActivate(); });
}

// Reloads the stored path. "Speichern" is disabled because the grids may still hold lists of an
// earlier file.
void TF_Travio_Datei::FormActivate() {
    Btspeichern->setEnabled(false);
    EPfad->setText(card::StoredCardPath());
}

// The file dialog starts at the current path, or at the default file name when the path field is
// empty.
void TF_Travio_Datei::BtAendernClick() {
    const QString start = EPfad->text().isEmpty() ? card::kCardFileDefaultName : EPfad->text();
    const QString chosen =
        m_dialogs.openFileName(QStringLiteral("Öffnen"), start, card::kCardFileFilter);
    if (chosen.isEmpty())
        return; // cancelled: everything stays as it was
    // A file that passes the check is stored as the card path and enables "Einlesen". A rejected
    // file disables "Einlesen" and leaves the previous path in the field.
    const bool accepted = card::CheckCardFile(chosen, m_dialogs);
    if (accepted)
        card::StoreCardPath(chosen);
    BtOK->setEnabled(accepted);
    if (!accepted)
        return;
    EPfad->setText(chosen);
    // The lists shown belong to the file read before: they are written only
    // to the file they were read from, so "Speichern" waits for "Einlesen".
    Btspeichern->setEnabled(false);
}

// Order of a read: check and store the path, read the lists, fill both grids of every tab, set the
// current cells, then look up the card identifier and its driver.
void TF_Travio_Datei::BtOKClick() {
    Btspeichern->setEnabled(false);
    const QString path = EPfad->text();
    // A path that fails the check ends the read with "Speichern" disabled and the grids unchanged.
    if (!card::CheckCardFile(path, m_dialogs))
        return;
    card::StoreCardPath(path);
    card::CardLists lists;
    try {
        // On a read error the warning is shown and the grids keep what they showed before.
        lists = card::ReadCardLists(path);
    } catch (const card::CardFileError& error) {
        m_dialogs.message(error.message(), platform::Icon::Warning);
        return;
    }
    showCardLists(lists);
    // The database names are loaded again on every read, so names added since the last read
    // appear.
    loadDatabaseLists();
    // "<--" takes the chosen database name into the chosen card entry: both
    // start at their first row, so that it works before any row is clicked.
    for (const ListPage& page : m_pages) {
        page.cardList->setCurrentCell(0, 0);
        // An empty database grid gets no current cell; "<--" then does nothing.
        if (page.databaseList->rowCount() > 0)
            page.databaseList->setCurrentCell(0, 0);
    }

    // A card whose identifier cannot be read gets no driver here: keeping
    // the identifier of the previous card would assign the driver to it.
    ECFID->clear();
    CBFahrer->clear();
    // The driver box stays disabled unless FahrerLesen offers the free choice.
    CBFahrer->setEnabled(false);
    if (const std::optional<QString> cardId = card::CardIdOfDrive(path, m_drives)) {
        ECFID->setText(*cardId);
        // False means the card has no entry in T_CF: the box is then refilled with every driver
        // for a free choice. A card that has an entry keeps its fixed driver.
        if (!FahrerLesen(*cardId))
            FahrerLesen(QString());
    }
    // Saving is enabled even without a card identifier: the lists can still be written, and
    // saveDriver then skips the driver.
    Btspeichern->setEnabled(true);
}

// Uses the T_CF row with the lowest ID for the card. When that row names a driver missing from
// T_Fahrer the box stays empty and disabled, and the result is still true.
bool TF_Travio_Datei::FahrerLesen(const QString& cardId) {
    CBFahrer->clear();
    if (!cardId.isEmpty()) {
        db::Recordset assignment = gConnection->query(
            QStringLiteral("SELECT Fahrer FROM T_CF WHERE CF=? ORDER BY ID LIMIT 1"), {cardId});
        if (assignment.isEmpty())
            return false;
        db::Recordset driver =
            gConnection->query(QStringLiteral("SELECT Bezeichnung FROM T_Fahrer WHERE ID=?"),
                               {assignment["Fahrer"].value()});
        if (!driver.isEmpty())
            CBFahrer->addItem(driver["Bezeichnung"].asString());
        // Selects the single driver found (index 0), or clears the selection (index -1) when none
        // was found.
        CBFahrer->setCurrentIndex(CBFahrer->count() - 1);
        CBFahrer->setEnabled(false); // the card's driver is fixed
        return true;
    }
    // Sorts by the case-insensitive collation first and by the exact name for ties, so names that
    // differ only in case keep a fixed order.
    db::Recordset drivers =
        gConnection->query(QStringLiteral("SELECT Bezeichnung FROM T_Fahrer ORDER BY Bezeichnung "
                                          "COLLATE GERMAN_NOCASE, Bezeichnung"));
    for (drivers.moveFirst(); !drivers.eof(); drivers.moveNext())
        CBFahrer->addItem(drivers["Bezeichnung"].asString());
    // No driver is preselected and the edit text is empty, so saveDriver stores nothing until one
    // is picked or typed.
    CBFahrer->setCurrentIndex(-1);
    CBFahrer->setEditText(QString());
    CBFahrer->setEnabled(true);
    return false;
}

// Page p receives sources[p]. Every row is overwritten, empty entries included, so nothing from an
// earlier file remains in the grid.
void TF_Travio_Datei::showCardLists(const card::CardLists& lists) {
    const std::array<const std::array<QString, card::kListSize>*, 3> sources = {
        &lists.places, &lists.reasons, &lists.categories};
    for (std::size_t p = 0; p < m_pages.size(); ++p) {
        for (int row = 0; row < card::kListSize; ++row)
            setCellText(m_pages[p].cardList, row, (*sources[p])[std::size_t(row)]);
    }
}

// Reads every row of every card grid and trims it; an empty or whitespace-only cell becomes an
// empty entry.
card::CardLists TF_Travio_Datei::cardLists() const {
    card::CardLists lists;
    const std::array<std::array<QString, card::kListSize>*, 3> targets = {
        &lists.places, &lists.reasons, &lists.categories};
    for (std::size_t p = 0; p < m_pages.size(); ++p) {
        for (int row = 0; row < card::kListSize; ++row)
            (*targets[p])[std::size_t(row)] = cellText(m_pages[p].cardList, row).trimmed();
    }
    return lists;
}

// For each page, runs the statement of the same index, clears the database grid, sizes it to the
// result and fills its rows in result order.
void TF_Travio_Datei::loadDatabaseLists() {
    static const char* const kStatements[3] = {
        "SELECT Bezeichnung FROM T_Orte ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung",
        "SELECT Bezeichnung FROM T_Zweck ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung",
        "SELECT Bezeichnung FROM T_Kategorie ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, "
        "Bezeichnung",
    };
    for (std::size_t p = 0; p < m_pages.size(); ++p) {
        db::Recordset names = gConnection->query(QString::fromLatin1(kStatements[p]));
        QTableWidget* grid = m_pages[p].databaseList;
        grid->clearContents();
        grid->setRowCount(names.rowCount());
        int row = 0;
        for (names.moveFirst(); !names.eof(); names.moveNext())
            grid->setItem(row++, 0, new QTableWidgetItem(names["Bezeichnung"].asString()));
    }
}

// Needs a current row in both grids; the chosen database name then replaces the whole text of the
// chosen card entry.
void TF_Travio_Datei::takeDatabaseName(ListPage& page) {
    const int source = page.databaseList->currentRow();
    const int target = page.cardList->currentRow();
    if (source < 0 || target < 0)
        return;
    setCellText(page.cardList, target, cellText(page.databaseList, source));
}

// Swaps the current entry with the one step rows away (-1 up, +1 down). Moving row 0 up or the
// last row down does nothing, and the selection follows the moved entry.
void TF_Travio_Datei::moveEntry(ListPage& page, int step) {
    const int row = page.cardList->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= card::kListSize)
        return;
    const QString text = cellText(page.cardList, row);
    setCellText(page.cardList, row, cellText(page.cardList, other));
    setCellText(page.cardList, other, text);
    page.cardList->setCurrentCell(other, 0);
    page.cardList->scrollToItem(page.cardList->item(other, 0));
}

// Removing row r moves each entry from r+1 to the end up one row and empties the last row, so the
// list keeps kListSize entries with the gap closed at the bottom.
void TF_Travio_Datei::removeEntry(ListPage& page) {
    const int row = page.cardList->currentRow();
    if (row < 0)
        return;
    for (int r = row; r + 1 < card::kListSize; ++r)
        setCellText(page.cardList, r, cellText(page.cardList, r + 1));
    setCellText(page.cardList, card::kListSize - 1, QString());
}

// Writes the lists first and stores the driver only after the write succeeded, so a failed write
// leaves both unchanged, as the warning says.
void TF_Travio_Datei::BtspeichernClick() {
    // A cell still being edited counts with what was typed.
    for (const ListPage& page : m_pages) {
        QTableWidget* grid = page.cardList;
        const QModelIndex index = grid->currentIndex();
        if (QWidget* editor = grid->indexWidget(index))
            grid->itemDelegate()->setModelData(editor, grid->model(), index);
    }
    try {
        // The path field still names the file the lists were read from: an accepted new path
        // disables this button until the next read.
        card::WriteCardLists(EPfad->text(), cardLists());
    } catch (const card::CardFileError& error) {
        m_dialogs.message(error.message() +
                              QStringLiteral("\n\nEs wurde nichts gesichert: weder die Listen "
                                             "noch der Fahrer der Karte."),
                          platform::Icon::Warning);
        return;
    }
    // An exception from saveDriver passes this point, so the success message appears only when
    // both steps succeeded.
    saveDriver();
    m_dialogs.message(QStringLiteral("Daten wurden gesichert"), platform::Icon::Information);
}

// Stores a driver only when the card identifier is known, a name is entered and the box is
// enabled. A fixed driver shown in a disabled box is never stored again.
void TF_Travio_Datei::saveDriver() {
    const QString cardId = ECFID->text();
    const QString name = CBFahrer->currentText().trimmed();
    if (cardId.isEmpty() || name.isEmpty() || !CBFahrer->isEnabled())
        return;
    try {
        // The exception is thrown again with a message saying that the lists were written but the
        // driver was not assigned.
        card::AssignCardDriver(cardId, name);
    } catch (const db::DbError& error) {
        throw db::DbError(QStringLiteral("Die Listen wurden auf die Speicherkarte geschrieben, "
                                         "der Fahrer konnte der Karte aber nicht zugeordnet "
                                         "werden.\n\n") +
                          error.message());
    }
    // From now on the card has its driver: shown fixed, as after a read.
    FahrerLesen(cardId);
}

// Closing stores nothing; unsaved edits in the grids are dropped.
void TF_Travio_Datei::BtAbbruchClick() {
    close();
}
