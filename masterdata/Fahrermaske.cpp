/*
 * Builds and runs the driver management window: a table of all drivers above a name field, a
 * remark field and a column of buttons. Each window activation that is not a return from a dialog
 * calls NeuLaden, which fetches the rows through loadDriverList, refills the table, empties the
 * fields and goes back to new-entry mode. Each row keeps the driver's ID and his full remark in
 * its items. Selecting a row copies its name and remark into the fields and switches to edit mode
 * with m_selectedId set. Anlegen, Speichern and Löschen call the store and hand its DriverChange
 * to finish, which reports a refusal and reloads the list after every result but a name to
 * correct.
 */
#include "Fahrermaske.h"

#include "DriverStore.h"

#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"
#include "app/global.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Texts that finish and BtLoeschenClick show for the DriverChange results, and the delete question
// with its title kAttention.
const QString kNameTaken = QStringLiteral("Fahrer ist bereits vorhanden");
const QString kNameEmpty = QStringLiteral("Bitte geben Sie einen Namen ein.");
const QString kHasEntries =
    QStringLiteral("Der Fahrer hat Fahrten im Fahrtenbuch und wird nicht gelöscht.");
const QString kGone = QStringLiteral("Der Fahrer ist nicht mehr vorhanden.");
const QString kAskDelete = QStringLiteral("Wollen Sie den Fahrer wirklich löschen?");
const QString kAttention = QStringLiteral("Achtung");

// The delete question, which says when card assignments end with the driver.
QString deleteQuestion(int cards) {
    // Without cards only the plain question is asked. One card and several cards get their own
    // wording, and the plural fills in the count: 3 gives "Der Fahrer ist 3 Speicherkarten
    // zugeordnet…".
    if (cards == 0)
        return kAskDelete;
    const QString assignment =
        cards == 1
            ? QStringLiteral("Der Fahrer ist einer Speicherkarte zugeordnet. Diese Zuordnung "
                             "wird mit ihm gelöscht; beim nächsten Einlesen der Karte werden Sie "
                             "nach ihrem Fahrer gefragt.")
            : QStringLiteral("Der Fahrer ist %1 Speicherkarten zugeordnet. Diese Zuordnungen "
                             "werden mit ihm gelöscht; beim nächsten Einlesen einer dieser Karten "
                             "werden Sie nach ihrem Fahrer gefragt.")
                  .arg(cards);
    // The card note follows the question after a blank line.
    return kAskDelete + QStringLiteral("\n\n") + assignment;
}

// Name and remark get room for common texts; the count, the arrival and the
// vehicle are as wide as their header and a full value in this font.
constexpr int kNameWidth = 170;
constexpr int kRemarkWidth = 188;
constexpr int kVehicleWidth = 168;
// Minimum row height; buildWidgets raises it to the font height plus 4 when the font is taller.
constexpr int kRowHeight = 18;

// A remark of several lines shows on one line of the list; the cell keeps
// the whole text for the fields.
QString oneLine(const QString& remark) {
    // Line ends are unified first so that "\r\n" gives one break, not two: "a\r\nb\rc" becomes
    // "a\nb\nc" and then "a ¶ b ¶ c".
    QString text = remark;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), '\n');
    return text.split(QLatin1Char('\n')).join(QStringLiteral(" ¶ "));
}

// The vertical centring is added to whatever horizontal alignment is passed. The table owns the
// item once setItem has placed it.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

// A top-level window that stays above other windows. It is resized only after buildWidgets has set
// the column widths: to their sum plus 40 for frame and margins, but at least 760 wide.
TF_Fahrer::TF_Fahrer(platform::UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("F_Fahrer"));
    setWindowTitle(QStringLiteral("Fahrerverwaltung"));
    buildWidgets();
    connectHandlers();
    resize(std::max(760, SGFahrer->horizontalHeader()->length() + 40), 480);
}

void TF_Fahrer::buildWidgets() {
    SGFahrer = new QTableWidget(0, ColumnCount, this);
    SGFahrer->setObjectName(QStringLiteral("SGFahrer"));
    SGFahrer->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Bemerkung"), QStringLiteral("Fahrtanzahl"),
         QStringLiteral("letzte Fahrt Ankunft"), QStringLiteral("letztes Fahrzeug")});
    // Whole rows are selected, one at a time, and cells are not edited in place; changes go
    // through the fields below the table.
    SGFahrer->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGFahrer->setSelectionMode(QAbstractItemView::SingleSelection);
    SGFahrer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGFahrer->setWordWrap(false);
    SGFahrer->verticalHeader()->hide();
    SGFahrer->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SGFahrer->verticalHeader()->setDefaultSectionSize(
        std::max(kRowHeight, SGFahrer->fontMetrics().height() + 4));
    SGFahrer->horizontalHeader()->setHighlightSections(false);
    SGFahrer->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics cells = SGFahrer->fontMetrics();
    const QFontMetrics headers = SGFahrer->horizontalHeader()->fontMetrics();
    // Width that fits both a column's header and a sample of its widest value, plus 20 for
    // padding. The count column, for example, takes whichever is wider: "Fahrtanzahl" or six
    // digits.
    const auto fitting = [&](int column, const QString& sample) {
        const QString header = SGFahrer->horizontalHeaderItem(column)->text();
        return std::max(headers.horizontalAdvance(header), cells.horizontalAdvance(sample)) + 20;
    };
    SGFahrer->setColumnWidth(ColName, kNameWidth);
    SGFahrer->setColumnWidth(ColRemark, kRemarkWidth);
    SGFahrer->setColumnWidth(ColCount, fitting(ColCount, QStringLiteral("888888")));
    SGFahrer->setColumnWidth(ColArrival,
                             fitting(ColArrival, QStringLiteral("88.88.8888 88:88:88")));
    SGFahrer->setColumnWidth(ColVehicle, kVehicleWidth);

    EName = new QLineEdit(this);
    EName->setObjectName(QStringLiteral("EName"));
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(EName);

    mBemerkung = new QPlainTextEdit(this);
    mBemerkung->setObjectName(QStringLiteral("mBemerkung"));
    mBemerkung->setTabChangesFocus(true);
    // Room for four lines of text plus 12 for the frame.
    mBemerkung->setFixedHeight(4 * mBemerkung->fontMetrics().lineSpacing() + 12);
    auto* remarkLabel = new QLabel(QStringLiteral("&Bemerkung:"), this);
    remarkLabel->setBuddy(mBemerkung);

    // setAutoDefault(false) keeps a button from turning into the default button when it takes
    // focus.
    auto button = [this](QPushButton*& member, const char* name, const QString& text) {
        member = new QPushButton(text, this);
        member->setObjectName(QString::fromLatin1(name));
        member->setAutoDefault(false);
    };
    button(BtNeu, "BtNeu", QStringLiteral("Anlegen"));
    button(BtSpeichern, "BtSpeichern", QStringLiteral("Speichern"));
    button(BtVerwerfen, "BtVerwerfen", QStringLiteral("Verwerfen"));
    button(BtLoeschen, "BtLoeschen", QStringLiteral("Löschen"));
    button(BtSchliessen, "BtSchliessen", QStringLiteral("Schliessen"));

    auto* fields = new QGridLayout;
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(EName, 0, 1);
    fields->addWidget(remarkLabel, 1, 0, Qt::AlignTop);
    fields->addWidget(mBemerkung, 1, 1);

    auto* buttons = new QVBoxLayout;
    // The close button sits alone at the bottom, below a stretch.
    for (QPushButton* b : {BtNeu, BtSpeichern, BtVerwerfen, BtLoeschen})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtSchliessen);

    auto* lower = new QHBoxLayout;
    lower->addLayout(fields, 1);
    lower->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SGFahrer, 1);
    layout->addLayout(lower);

    setTabOrder(SGFahrer, EName);
    setTabOrder(EName, mBemerkung);
    setTabOrder(mBemerkung, BtNeu);
}

void TF_Fahrer::connectHandlers() {
    connect(SGFahrer, &QTableWidget::cellClicked, this,
            [this](int row, int) { guarded([&] { SGFahrerClick(row); }); });
    // Moving through the list with the keyboard selects as a click does.
    connect(SGFahrer, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                // currentCellChanged also fires on moves within a row. Only a change of row
                // reloads the fields, because SGFahrerClick overwrites them and would discard
                // edits on a sideways move.
                if (row != previousRow)
                    guarded([&] { SGFahrerClick(row); });
            });
    // textEdited fires only for the user's own edits, so a program-set name does not change the
    // buttons.
    connect(EName, &QLineEdit::textEdited, this, guard(this, &TF_Fahrer::ENameChange));
    connect(mBemerkung, &QPlainTextEdit::textChanged, this,
            guard(this, &TF_Fahrer::mBemerkungChange));
    connect(BtNeu, &QPushButton::clicked, this, guard(this, &TF_Fahrer::BtNeuClick));
    connect(BtSpeichern, &QPushButton::clicked, this, guard(this, &TF_Fahrer::BtSpeichernClick));
    connect(BtVerwerfen, &QPushButton::clicked, this, guard(this, &TF_Fahrer::BtVerwerfenClick));
    connect(BtLoeschen, &QPushButton::clicked, this, guard(this, &TF_Fahrer::BtLoeschenClick));
    connect(BtSchliessen, &QPushButton::clicked, this, guard(this, &TF_Fahrer::BtSchliessenClick));
    // Escape closes the window just as the close button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, guard(this, &TF_Fahrer::BtSchliessenClick));
}

bool TF_Fahrer::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate: {
        // The base handling runs first; the reload follows.
        const bool result = QWidget::event(event);
        // Coming back from a message box or question is no new activation:
        // the fields stay as they are.
        if (m_leftForDialog)
            m_leftForDialog = false;
        else
            guarded([&] { FormActivate(); });
        return result;
    }
    case QEvent::WindowDeactivate:
        // Checked at deactivation: when the window taking over is a QDialog, the next activation
        // counts as a return from it.
        m_leftForDialog = qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr;
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

void TF_Fahrer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows requested by the program recentre the window over its owner; spontaneous shows
    // from the window system leave it where it is.
    if (!event->spontaneous())
        centreOverOwner(this);
}

void TF_Fahrer::FormActivate() {
    NeuLaden();
}

void TF_Fahrer::NeuLaden() {
    const std::vector<masterdata::DriverRow> drivers = masterdata::loadDriverList(*gConnection);
    {
        // Signals are blocked while the table is rebuilt, so the row changes and setCurrentCell
        // below do not run SGFahrerClick.
        const QSignalBlocker blocker(SGFahrer);
        SGFahrer->clearContents();
        SGFahrer->setRowCount(int(drivers.size()));
        for (int r = 0; r < int(drivers.size()); ++r) {
            const masterdata::DriverRow& d = drivers[size_t(r)];
            QTableWidgetItem* name = cell(d.name);
            // The ID travels in the name item and the full remark in the remark item;
            // SGFahrerClick reads both from there.
            name->setData(Qt::UserRole, d.id);
            SGFahrer->setItem(r, ColName, name);
            QTableWidgetItem* remark = cell(oneLine(d.remark));
            remark->setData(Qt::UserRole, d.remark);
            // A tooltip is added only for a remark of several lines, because the cell shows it
            // joined into one line.
            if (d.remark.contains(QLatin1Char('\n')) || d.remark.contains(QLatin1Char('\r')))
                remark->setToolTip(d.remark);
            SGFahrer->setItem(r, ColRemark, remark);
            SGFahrer->setItem(r, ColCount, cell(QString::number(d.tripCount), Qt::AlignRight));
            SGFahrer->setItem(r, ColArrival, cell(d.lastArrival));
            SGFahrer->setItem(r, ColVehicle, cell(d.lastVehicle));
        }
        // Nothing is current or selected after a reload, so the first click or keyboard move
        // selects a row.
        SGFahrer->setCurrentCell(-1, -1);
        SGFahrer->clearSelection();
    }
    setFieldsQuietly(QString(), QString());
    for (QWidget* w : {static_cast<QWidget*>(BtNeu), static_cast<QWidget*>(SGFahrer),
                       static_cast<QWidget*>(EName), static_cast<QWidget*>(mBemerkung)})
        w->setEnabled(true);
    for (QPushButton* b : {BtSpeichern, BtVerwerfen, BtLoeschen})
        b->setEnabled(false);
    // The fields now describe a new driver, so no ID is held.
    m_selectedId = 0;
    m_newMode = true;
}

// The blocked signals keep mBemerkungChange from running, so filling the fields does not enable
// Speichern or Verwerfen.
void TF_Fahrer::setFieldsQuietly(const QString& name, const QString& remark) {
    const QSignalBlocker nameBlocker(EName);
    const QSignalBlocker remarkBlocker(mBemerkung);
    EName->setText(name);
    mBemerkung->setPlainText(remark);
}

void TF_Fahrer::SGFahrerClick(int row) {
    // Rows outside the table, such as -1 when no row is current, and rows without items are
    // ignored.
    if (row < 0 || row >= SGFahrer->rowCount() || !SGFahrer->item(row, ColName))
        return;
    setFieldsQuietly(SGFahrer->item(row, ColName)->text(),
                     SGFahrer->item(row, ColRemark)->data(Qt::UserRole).toString());
    m_selectedId = SGFahrer->item(row, ColName)->data(Qt::UserRole).toInt();
    mBemerkung->setEnabled(true);
    BtVerwerfen->setEnabled(true);
    BtNeu->setEnabled(true);
    BtSpeichern->setEnabled(false);
    BtLoeschen->setEnabled(false);
    // Delete is offered only when the count column reads "0"; deleteDriver checks for entries
    // again in its transaction.
    if (SGFahrer->item(row, ColCount)->text() == QStringLiteral("0")) {
        BtLoeschen->setEnabled(true);
        EName->setEnabled(true);
    }
    // From now on, edits to the fields enable Speichern.
    m_newMode = false;
}

void TF_Fahrer::ENameChange() {
    BtVerwerfen->setEnabled(true);
    BtNeu->setEnabled(true);
    BtLoeschen->setEnabled(false);
    // Any name edit turns delete off. Speichern is offered only while a selected driver is being
    // edited; in new-entry mode Anlegen saves.
    BtSpeichern->setEnabled(!m_newMode);
}

void TF_Fahrer::mBemerkungChange() {
    BtVerwerfen->setEnabled(true);
    BtSpeichern->setEnabled(!m_newMode);
}

void TF_Fahrer::BtVerwerfenClick() {
    // Back to new-entry mode without reloading the list.
    setFieldsQuietly(QString(), QString());
    for (QPushButton* b : {BtVerwerfen, BtSpeichern, BtLoeschen})
        b->setEnabled(false);
    BtNeu->setEnabled(true);
    SGFahrer->clearSelection();
    m_selectedId = 0;
    m_newMode = true;
}

// Shows why a change was refused. A name to correct keeps the fields and
// puts the focus on the name; otherwise the list is reloaded.
void TF_Fahrer::finish(masterdata::DriverChange result) {
    switch (result) {
    case masterdata::DriverChange::EmptyName:
    case masterdata::DriverChange::NameTaken:
        // An empty or taken name keeps the typed fields and returns without a reload, so the name
        // can be corrected.
        m_dialogs.beep();
        m_dialogs.message(result == masterdata::DriverChange::EmptyName ? kNameEmpty : kNameTaken,
                          platform::Icon::Error);
        EName->setFocus();
        EName->selectAll();
        return;
    case masterdata::DriverChange::HasEntries:
        m_dialogs.message(kHasEntries, platform::Icon::Warning);
        break;
    case masterdata::DriverChange::NotFound:
        m_dialogs.message(kGone, platform::Icon::Warning);
        break;
    case masterdata::DriverChange::Done:
        break;
    }
    // Done, HasEntries and NotFound all end with a reload, which empties the fields.
    NeuLaden();
}

void TF_Fahrer::BtNeuClick() {
    // Works in either mode: with a row selected, it creates a new driver from the fields.
    // insertDriver refuses an empty or taken name.
    finish(masterdata::insertDriver(*gConnection, EName->text(), mBemerkung->toPlainText()));
}

void TF_Fahrer::BtSpeichernClick() {
    // Without a selected driver there is nothing to update. The button is disabled then, and the
    // handler checks as well.
    if (m_newMode || m_selectedId == 0)
        return;
    finish(masterdata::updateDriver(*gConnection, m_selectedId, EName->text(),
                                    mBemerkung->toPlainText()));
}

void TF_Fahrer::BtLoeschenClick() {
    if (m_newMode || m_selectedId == 0)
        return;
    // The card count is read before asking, so the question can say how many assignments end with
    // the driver.
    const QString question = deleteQuestion(masterdata::cardCountOf(*gConnection, m_selectedId));
    // A declined question leaves the list and the fields as they are.
    if (!m_dialogs.question(question, kAttention, platform::Icon::Warning, true))
        return;
    finish(masterdata::deleteDriver(*gConnection, m_selectedId));
}

void TF_Fahrer::BtSchliessenClick() {
    // Closing hides the window; the activation when it is shown again reloads it.
    close();
}
