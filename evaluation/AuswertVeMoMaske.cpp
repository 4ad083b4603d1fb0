/*
 * Evaluation window with two parts. The filter widgets in GroupBox1 write their choices into
 * m_filter, and a results area is shown by expand(). FormShow fills the lists and clears the
 * filter. Anzeigen checks the km bounds, stores the filter, expands the window and shows the trip
 * list or a driver or vehicle view according to the radio buttons, then widens the window to fit
 * the shown grid. Details, standard trip and CSV work on the current row of the trip list and are
 * enabled only while tripListShown() holds. gEvalView, gDateFromText, gDateToText and gSavedTop
 * are globals outside this window.
 */
#include "AuswertVeMoMaske.h"

#include "Details.h"
#include "FilterLists.h"
#include "GridColumns.h"
#include "ProgressBar.h"
#include "TripCsv.h"
#include "TripListModel.h"
#include "app/ErrorReporter.h"
#include "app/StandardTripStore.h"
#include "app/WindowCentring.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>

using namespace evaluation;

namespace {

// First item of every filter list; chosenId reads index 0 as no filter.
const QString kAlle = QStringLiteral("alle");
const QString kInputError = QStringLiteral("Fehler bei Eingabe");
const QString kAskStandardTrip = QStringLiteral("Die selektierte Fahrt als Stammfahrt festlegen?");
const QString kStandardTripExists = QStringLiteral("Die Stammfahrt ist bereits vorhanden");

// Least width of the collapsed window and of the driver and vehicle views.
constexpr int kCollapsedWidth = 750;
// Least width fitToGrid gives the trip list.
constexpr int kTripListWidth = 988;
constexpr int kNarrowWidth = 800;
constexpr int kExpandedHeight = 556;
// expand moves the window up by this many pixels, or to the top of the screen when it is closer to
// the top than this.
constexpr int kRaiseBy = 178;
// Date a cleared start picker shows. Ticking cbxAbDat takes the picker's date at once, so this
// becomes the start bound unless the user changes it.
const QDate kStartPickerDate(2004, 1, 1);

// Least width fitToGrid gives the one-day driver view.
constexpr int kOneDayWidth = 940;
// Rows measured for the column widths; a long list is not read whole for it.
constexpr int kMeasuredRows = 1000;
// A name longer than this many average characters is cut with "…".
constexpr int kLongestColumnChars = 40;

// Signals are blocked, so refilling the list runs no change handler. "alle" carries no item data;
// every entry carries its id as item data.
void fillList(QComboBox* box, const ListEntries& entries) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(kAlle);
    for (const ListEntry& e : entries)
        box->addItem(e.name, e.id);
    box->setCurrentIndex(0);
}

// Index 0 ("alle"), index -1 (empty list) and an item without data all give nullopt, which means
// no filter on that list.
std::optional<int> chosenId(const QComboBox* box) {
    const QVariant id = box->currentData();
    if (box->currentIndex() <= 0 || !id.isValid())
        return std::nullopt;
    return id.toInt();
}

void selectFirst(QComboBox* box) {
    const QSignalBlocker blocker(box);
    // An empty box gets index -1, because index 0 does not exist.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

} // namespace

QDate TF_AuswertungVeMo::today() const {
    return m_clock.today();
}

// One ID per listed row, in row order; btDetailsClick indexes it by row.
const std::vector<qint32>& TF_AuswertungVeMo::TripIds() const {
    return m_trips->ids();
}

bool TF_AuswertungVeMo::expanded() const {
    return m_expanded;
}

void TF_AuswertungVeMo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They skip FormShow, so the filter and the results are kept.
    if (!event->spontaneous())
        guarded([&] { FormShow(); });
}

void TF_AuswertungVeMo::closeEvent(QCloseEvent* event) {
    guarded([&] { FormClose(); });
    event->accept();
}

bool TF_AuswertungVeMo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eKMAbf || watched == eKMAnk) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Only moving on to another filter field checks the bound here: a
        // click on a button must reach it ("Verwerfen", "Schliessen"), and
        // "Anzeigen" checks the bounds itself.
        QWidget* next = QApplication::focusWidget();
        // next is the widget that receives the focus. Moving into another window, or to a widget
        // outside GroupBox1, skips the check. isVisible() leaves out focus that is lost while the
        // window hides.
        if (event->type() == QEvent::FocusOut && isVisible() && next && next != edit &&
            GroupBox1->isAncestorOf(next)) {
            guarded([&] {
                if (edit == eKMAbf)
                    kmExit(eKMAbf, m_filter.gFilterKmFrom, kKmFromNone);
                else
                    kmExit(eKMAnk, m_filter.gFilterKmTo, kKmToNone);
            });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A click selects the whole content (eKMAbfClick, eKMAnkClick).
            edit->selectAll();
            // The release is consumed, so the line edit does not handle it itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Return in a filter field runs the evaluation, as a dialog's default button.
void TF_AuswertungVeMo::keyPressEvent(QKeyEvent* event) {
    // Only while the focus is inside the filter area; Return in a grid or on a button goes to the
    // base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        GroupBox1->isAncestorOf(QApplication::focusWidget())) {
        btAnzeigen->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The lists are filled before ClrFilter, which selects their first items. The window collapses and
// its layout is activated before centring, so it is centred at its collapsed size.
void TF_AuswertungVeMo::FormShow() {
    cbxAbDat->setFocus();
    collapse();
    FillComboBox();
    ClrFilter();
    layout()->activate();
    centreOverOwner(this);
}

void TF_AuswertungVeMo::collapse() {
    m_expanded = false;
    m_results->hide();
    sbFahrten->hide();
    btStammfahrt->hide();
    btDetails->hide();
    btExport->hide();
    btCsv->hide();
    layout()->activate();
    // Width is at least kCollapsedWidth: a minimum hint of 700 gives 750, and one of 800 gives
    // 800.
    resize(qMax(kCollapsedWidth, minimumSizeHint().width()), minimumSizeHint().height());
}

void TF_AuswertungVeMo::expand() {
    // A second Anzeigen keeps the window's place, and gSavedTop keeps the top saved by the first
    // expand.
    if (m_expanded)
        return;
    m_expanded = true;
    // FormClose moves the window back to this top.
    gSavedTop = y();
    // For example, y 300 becomes 122, and y 150 becomes 0.
    move(x(), y() <= kRaiseBy ? 0 : y() - kRaiseBy);
    m_results->show();
    // sgFahrten is shown here too, but btAnzeigenClick hides all grids right after and then shows
    // only the grid of the chosen view.
    for (QWidget* w : std::initializer_list<QWidget*>{sgFahrten, btStammfahrt, btDetails, btExport,
                                                      btCsv, sbFahrten})
        w->show();
    resize(width(), kExpandedHeight);
}

// Wider than the screen only where the screen is narrower than the filter
// area; a window that grows stays on the screen.
void TF_AuswertungVeMo::setResultWidth(int w) {
    // Never narrower than the filter area needs, even without a screen.
    w = qMax(w, minimumSizeHint().width());
    const QScreen* screen = this->screen();
    if (!screen) {
        resize(w, height());
        return;
    }
    const QRect free = screen->availableGeometry();
    // Width of the window frame; it counts against the screen's free width.
    const int frame = frameGeometry().width() - width();
    // For example, a free width of 1280, a frame of 16 and w 1400 give 1264. The minimum size hint
    // still wins, which is the only case where the window is wider than the screen.
    w = qMax(minimumSizeHint().width(), qMin(w, free.width() - frame));
    resize(w, height());
    const int right = x() + w + frame;
    // right is one past the frame's right edge, and free.right() is the last free pixel. For
    // example, free 0..1279, x 400, w 1000 and frame 16 give right 1416, and the window moves to x
    // 264, never left of free.left().
    if (right > free.right() + 1)
        move(qMax(free.left(), x() - (right - free.right() - 1)), y());
}

bool TF_AuswertungVeMo::narrowScreen() const {
    const QScreen* screen = this->screen();
    // Screens of 800 pixels or less count as narrow; the trip list then always shows its
    // horizontal scroll bar.
    return screen && screen->availableGeometry().width() <= kNarrowWidth;
}

// Every column as wide as its texts, and the window as wide as its columns
// as far as the screen allows, so that nothing is cut and no column lies
// beyond the window.
void TF_AuswertungVeMo::fitToGrid(QTableView* grid, int leastWidth) {
    fitColumnsToContent(grid, kMeasuredRows,
                        grid->fontMetrics().averageCharWidth() * kLongestColumnChars);
    const QMargins margins = layout()->contentsMargins();
    const int outside = margins.left() + margins.right();
    // leastWidth is 988 for the trip list, 940 for the one-day driver view and 750 otherwise.
    setResultWidth(qMax(leastWidth, widthShowingAllColumns(grid) + outside));
    // Where the screen is too narrow, the longest names are cut instead of
    // columns lying beyond the window.
    const int spare = width() - outside - widthShowingAllColumns(grid);
    // For example, columns needing 1300 while the window leaves only 1200 give a spare of -100,
    // and the widest columns are cut by 100 in total.
    if (spare < 0)
        shrinkWidestColumns(grid, grid->horizontalHeader()->length() + spare);
}

void TF_AuswertungVeMo::FillComboBox() {
    db::Connection& c = *gConnection;
    // Read once and used for both place lists.
    const ListEntries places = PlaceEntries(c);
    fillList(cbVon, places);
    fillList(cbNach, places);

    fillList(cbFahrzeug, VehicleEntries(c, SampleVehicleIncluded(c)));
    // The vehicle of the main window; when the list does not hold it (the
    // sample vehicle left out, no vehicle selected) the list and the filter
    // both say "alle".
    const int current = cbFahrzeug->findData(gCurrentVehicleID);
    {
        const QSignalBlocker blocker(cbFahrzeug);
        // current is 0 for "alle" and -1 when the vehicle is not listed; both select index 0.
        cbFahrzeug->setCurrentIndex(current > 0 ? current : 0);
    }
    // Set directly, because the blocked signals ran no change handler.
    m_filter.gFilterVehicle = chosenId(cbFahrzeug);

    fillList(cbFahrer, DriverEntries(c));
    fillList(cbZweck, PurposeEntries(c));
    fillList(cbKategorie, CategoryEntries(c));
    fillList(cbArt, KindEntries(c));
    const QSignalBlocker blocker(cbBemerkung);
    cbBemerkung->clear();
    // Three fixed choices, which cbBemerkungChange maps by their text.
    cbBemerkung->addItems({kAlle, QStringLiteral("ja"), QStringLiteral("keine")});
    cbBemerkung->setCurrentIndex(0);
}

void TF_AuswertungVeMo::ClrFilter() {
    // ClearFilter resets m_filter. The widgets are then reset with their signals blocked, so their
    // handlers do not overwrite those values. cbFahrzeug is not reset and keeps its vehicle.
    ClearFilter(m_filter, today(), SampleVehicleIncluded(*gConnection));
    {
        const QSignalBlocker from(dtpAbDat), to(dtpAnDat);
        dtpAbDat->setDate(kStartPickerDate);
        dtpAnDat->setDate(today());
    }
    // Each picker stays disabled until its check box is ticked.
    dtpAbDat->setEnabled(false);
    dtpAnDat->setEnabled(false);
    cbxAbDat->setChecked(false);
    cbxAnDat->setChecked(false);
    eKMAbf->clear();
    eKMAnk->clear();
    for (QComboBox* box : {cbVon, cbNach, cbFahrer, cbZweck, cbKategorie, cbArt, cbBemerkung})
        selectFirst(box);
}

void TF_AuswertungVeMo::FormClose() {
    // Emptied on close; FormShow fills them again on the next show.
    for (QComboBox* box :
         {cbVon, cbNach, cbFahrzeug, cbFahrer, cbZweck, cbKategorie, cbArt, cbBemerkung}) {
        const QSignalBlocker blocker(box);
        box->clear();
    }
    // Goes back to the top that expand saved, and only when it saved one.
    if (m_expanded)
        move(x(), gSavedTop);
}

void TF_AuswertungVeMo::comboChange(QComboBox* box, std::optional<int>& fragment) {
    // fragment is the member of m_filter that belongs to box.
    fragment = chosenId(box);
}

void TF_AuswertungVeMo::cbBemerkungChange() {
    const QString text = cbBemerkung->currentText();
    // "ja" means a remark is present; "keine" and any other text mean no remark.
    m_filter.gFilterRemark = text == kAlle                  ? RemarkChoice::Any
                             : text == QStringLiteral("ja") ? RemarkChoice::Present
                                                            : RemarkChoice::Empty;
}

// eKMAbfExit, eKMAnkExit: a bound that is not a whole number is refused and
// the bound keeps its value.
bool TF_AuswertungVeMo::kmExit(QLineEdit* edit, int& bound, int emptyValue) {
    const std::optional<int> value = ParseKmBound(edit->text(), emptyValue);
    // On a refusal the bound keeps its old value and the focus returns to the field, so the user
    // corrects it there.
    if (!value) {
        m_dialogs.beep();
        m_dialogs.message(kInputError, platform::Icon::Error);
        edit->setFocus();
        return false;
    }
    bound = *value;
    return true;
}

void TF_AuswertungVeMo::cbxAbDatClick() {
    if (!cbxAbDat->isChecked()) {
        dtpAbDat->setEnabled(false);
        // An unticked start box means no start date.
        m_filter.gFilterDateFrom = kNoStartDate;
        return;
    }
    dtpAbDat->setEnabled(true);
    // Ticking takes the picker's date at once, limited by the other picker where that one is
    // ticked.
    dtpAbDatCloseUp();
}

void TF_AuswertungVeMo::cbxAnDatClick() {
    if (!cbxAnDat->isChecked()) {
        dtpAnDat->setEnabled(false);
        // An unticked end box means today.
        m_filter.gFilterDateTo = today();
        return;
    }
    dtpAnDat->setEnabled(true);
    dtpAnDatCloseUp();
}

// The picker being changed takes the other one's date when the range would
// run backwards.
void TF_AuswertungVeMo::dtpAbDatCloseUp() {
    // Only a ticked end picker bounds the start. For example, a start of 10.5. and a ticked end of
    // 3.5. set the start to 3.5.
    if (cbxAnDat->isChecked() && dtpAbDat->date() > dtpAnDat->date()) {
        const QSignalBlocker blocker(dtpAbDat);
        dtpAbDat->setDate(dtpAnDat->date());
    }
    m_filter.gFilterDateFrom = dtpAbDat->date();
}

void TF_AuswertungVeMo::dtpAnDatCloseUp() {
    if (cbxAbDat->isChecked() && dtpAnDat->date() < dtpAbDat->date()) {
        const QSignalBlocker blocker(dtpAnDat);
        dtpAnDat->setDate(dtpAbDat->date());
    }
    m_filter.gFilterDateTo = dtpAnDat->date();
}

// RBFahrtenClick, RBFahrerClick, RBFahrzeugClick: the driver views use only
// the driver and the date range; the vehicle table is also limited by the
// vehicle list, which therefore stays enabled and shows what it limits to.
void TF_AuswertungVeMo::viewChosen() {
    // Changing the view disables printing until Anzeigen runs again.
    btExport->setEnabled(false);
    const bool trips = RBFahrten->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cbVon, cbNach, eKMAbf, eKMAnk, cbZweck,
                                                      cbKategorie, cbArt, cbBemerkung})
        w->setEnabled(trips);
    cbFahrzeug->setEnabled(trips || RBFahrzeug->isChecked());
}

void TF_AuswertungVeMo::btAnzeigenClick() {
    // Checks the user can correct come before any database work.
    if (!kmExit(eKMAbf, m_filter.gFilterKmFrom, kKmFromNone) ||
        !kmExit(eKMAnk, m_filter.gFilterKmTo, kKmToNone))
        return;
    // Read again here, so an unticked end bound is the day of the click.
    if (!cbxAnDat->isChecked())
        m_filter.gFilterDateTo = today();
    // Enabled when a print handler exists; updateTripButtons disables it again for an empty trip
    // list.
    btExport->setEnabled(bool(m_printPreview));
    // These texts go into the stored filter and the CSV file name. Without a start date, noDate()
    // is written as d.M.yyyy.
    gDateFromText = cbxAbDat->isChecked()
                        ? db::datetext::dateText(dtpAbDat->date())
                        : db::datetext::noDate().toString(QStringLiteral("d.M.yyyy"));
    gDateToText = db::datetext::dateText(cbxAnDat->isChecked() ? dtpAnDat->date() : today());
    storeFilter();

    expand();
    // All grids are hidden here, and each view shows only its own grid. The fit loop below
    // therefore sizes the window for that grid.
    sgFahrten->hide();
    SGFahrer->hide();
    SGFahrerTab->hide();
    if (RBFahrten->isChecked()) {
        showTripList();
    } else {
        // Driver and vehicle views start from the collapsed width; fitToGrid widens the window
        // afterwards.
        setResultWidth(kCollapsedWidth);
        sbFahrten->hide();
        if (RBFahrer->isChecked())
            showDriverView();
        else if (m_driverViews)
            showVehicleView();
    }
    for (QTableView* grid : std::initializer_list<QTableView*>{sgFahrten, SGFahrer, SGFahrerTab})
        if (!grid->isHidden())
            fitToGrid(grid, gEvalView == TripList       ? kTripListWidth
                            : gEvalView == DriverOneDay ? kOneDayWidth
                                                        : kCollapsedWidth);
    updateTripButtons();
    raise();
    activateWindow();
}

void TF_AuswertungVeMo::storeFilter() {
    StoredFilter stored;
    stored.dateFrom = gDateFromText;
    stored.dateTo = gDateToText;
    stored.from = cbVon->currentText();
    stored.to = cbNach->currentText();
    const QString kmFrom = eKMAbf->text().trimmed(), kmTo = eKMAnk->text().trimmed();
    // An empty field is stored as its none value.
    stored.kmFrom = kmFrom.isEmpty() ? QString::number(kKmFromNone) : kmFrom;
    stored.kmTo = kmTo.isEmpty() ? QString::number(kKmToNone) : kmTo;
    stored.vehicle = cbFahrzeug->currentText();
    stored.driver = cbFahrer->currentText();
    stored.purpose = cbZweck->currentText();
    stored.category = cbKategorie->currentText();
    stored.kind = cbArt->currentText();
    stored.remark = cbBemerkung->currentText();
    StoreFilter(*gConnection, stored);
}

void TF_AuswertungVeMo::showTripList() {
    gEvalView = TripList;
    // The model is set only when it changes, so the current view of the list is not reset.
    if (sgFahrten->model() != m_trips)
        sgFahrten->setModel(m_trips);
    sgFahrten->show();
    sbFahrten->show();
    sgFahrten->setHorizontalScrollBarPolicy(narrowScreen() ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAsNeeded);
    TabFahrten();
}

void TF_AuswertungVeMo::showDriverView() {
    if (!m_driverViews)
        return;
    if (cbFahrer->currentIndex() <= 0) {
        gEvalView = AllDrivers;
        SGFahrer->show();
        m_driverViews->TabFahrer(*this);
    } else if (cbxAbDat->isChecked() && cbxAnDat->isChecked() &&
               m_filter.gFilterDateFrom == m_filter.gFilterDateTo) {
        gEvalView = DriverOneDay;
        sgFahrten->show();
        m_driverViews->TabTagFahrer(*this);
    } else {
        gEvalView = DriverByDays;
        SGFahrerTab->show();
        m_driverViews->Tab1Fahrer(*this);
    }
}

void TF_AuswertungVeMo::showVehicleView() {
    gEvalView = Vehicles;
    setResultWidth(kCollapsedWidth);
    sgFahrten->show();
    m_driverViews->TabFahrzeuge(*this);
}

void TF_AuswertungVeMo::TabFahrten() {
    // The query text is set from the same filter before the list is filled.
    gTripSql = TripReportQuery(m_filter);
    TF_ProgressBar progress(this);
    progress.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including the rethrow below.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    try {
        m_trips->fill(*gConnection, m_filter,
                      [&](qint64 rows, qint64 total) { progress.setProgress(rows, total); });
    } catch (...) {
        // The rows read so far stay listed and counted.
        FillStatusBar();
        updateTripButtons();
        throw;
    }
    FillStatusBar();
    // The first row becomes current, so the row buttons have a row to act on; an empty list gets
    // no current index.
    if (m_trips->rowCount() > 0)
        sgFahrten->selectRow(0);
    else
        sgFahrten->setCurrentIndex(QModelIndex());
}

void TF_AuswertungVeMo::FillStatusBar() {
    sbAnzahl->setText(QStringLiteral("Anzahl Fahrten: %1").arg(m_trips->rowCount()));
    sbKilometer->setText(QStringLiteral("Kilometer: %1").arg(m_trips->kmTotal()));
}

bool TF_AuswertungVeMo::tripListShown() const {
    // Any change of view sets gEvalView to another value, and that alone disables the row buttons.
    return gEvalView == TripList && m_expanded && !sgFahrten->isHidden() &&
           sgFahrten->model() == m_trips && m_trips->rowCount() > 0;
}

// Details, standard trip and CSV act on a listed entry: they are enabled only
// while the trip list holds one. The print preview also needs a trip list
// that is not empty; the driver views print without it.
void TF_AuswertungVeMo::updateTripButtons() {
    const bool entries = tripListShown();
    btDetails->setEnabled(entries);
    btStammfahrt->setEnabled(entries);
    btCsv->setEnabled(entries);
    // Driver and vehicle views keep printing enabled.
    if (gEvalView == TripList && !entries)
        btExport->setEnabled(false);
}

int TF_AuswertungVeMo::currentTripRow() const {
    if (!tripListShown())
        return -1;
    const int row = sgFahrten->currentIndex().row();
    // No current index counts as row 0, because tripListShown() has ensured at least one row.
    return row >= 0 ? row : 0;
}

void TF_AuswertungVeMo::btStammfahrtClick() {
    const int row = currentTripRow();
    if (row < 0)
        return;
    if (!m_dialogs.question(kAskStandardTrip))
        return;
    // Built from the listed row; a standard trip that already exists gets a warning, and nothing
    // is inserted.
    const StandardTrip trip = m_trips->standardTrip(row);
    if (StammfahrtVorhanden(*gConnection, trip)) {
        m_dialogs.beep();
        m_dialogs.message(kStandardTripExists, platform::Icon::Warning);
        return;
    }
    insertStandardTrip(*gConnection, trip);
}

void TF_AuswertungVeMo::btDetailsClick() {
    const int row = currentTripRow();
    if (row < 0)
        return;
    // The row's texts and its ID both come from the same row index.
    m_details->showTrip(m_trips->rowTexts(row), TripIds()[size_t(row)]);
}

void TF_AuswertungVeMo::sgFahrtenDblClick() {
    // The one-day driver and vehicle views also use sgFahrten; a double-click there does nothing.
    if (gEvalView == TripList)
        btDetailsClick();
}

void TF_AuswertungVeMo::btExportClick() {
    // "nach Fahrzeugen" prints only once its table is built.
    if (!m_printPreview || (RBFahrzeug->isChecked() && gEvalView != Vehicles))
        return;
    // Disabled while the report runs, and enabled again however it ends.
    btExport->setEnabled(false);
    // The guard re-enables the button even when the report throws.
    const auto enableAgain = qScopeGuard([this] { btExport->setEnabled(true); });
    m_printPreview(*this);
}

void TF_AuswertungVeMo::btCsvClick() {
    if (!tripListShown())
        return;
    // The first export proposes the home folder; later ones propose the folder last chosen, kept
    // for the lifetime of the window.
    if (m_csvDir.isEmpty())
        m_csvDir = QDir::homePath();
    const QString proposal = QDir(m_csvDir).filePath(TripCsvFileName(gDateFromText, gDateToText));
    const QString path = m_dialogs.saveFileName(QStringLiteral("Als CSV speichern"), proposal,
                                                QStringLiteral("CSV-Dateien (*.csv)"));
    if (path.isEmpty())
        return;
    m_csvDir = QFileInfo(path).absolutePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = SaveTripCsv(*m_trips, path);
    QApplication::restoreOverrideCursor();
    // A non-empty text means the file was not written; the message names the path, not the error
    // text.
    if (!error.isEmpty())
        m_dialogs.message(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden. "
                                         "Bitte prüfen Sie, ob der Ordner besteht, beschreibbar "
                                         "ist und genug Platz bietet.")
                              .arg(QDir::toNativeSeparators(path)),
                          platform::Icon::Error);
}

void TF_AuswertungVeMo::btVerwerfenClick() {
    // Resets the filter only; the lists keep their entries, and the results stay as shown.
    ClrFilter();
}

void TF_AuswertungVeMo::btSchliessenClick() {
    close();
}
