// Building the evaluation window: its controls, layout and wiring.
#include "AuswertVeMoMaske.h"

#include "Details.h"
#include "TripListModel.h"
#include "TypedDateEdit.h"
#include "app/ErrorReporter.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kNotAvailable = QStringLiteral("noch nicht verfügbar");

// Builds a label whose & mnemonic moves focus to the buddy field; the object name lets the label
// be found by name later, and the label gets its parent only when a layout takes it.
QLabel* labelFor(const QString& text, QWidget* buddy, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// Shared setup for the eight filter lists, so they all size and scroll alike.
QComboBox* dropDownList(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMaxVisibleItems(20);
    // Long lists: size from a fixed length instead of measuring every name.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The closed box is sized for 9 characters, whatever its entries hold.
    box->setMinimumContentsLength(9);
    // The open list is wider than the closed box, so that names are read whole.
    box->view()->setMinimumWidth(box->fontMetrics().averageCharWidth() * 36);
    // With uniform item sizes the list view measures one row instead of each entry; this is
    // applied only when the box's view is a QListView.
    if (auto* list = qobject_cast<QListView*>(box->view()))
        list->setUniformItemSizes(true);
    return box;
}

// Shared setup for the two driver tables: 6 columns for SGFahrer and 7 for SGFahrerTab, one row at
// start, read-only, one whole row selectable, and hidden until shown.
QTableWidget* driverGrid(QWidget* parent, const QString& name, int columns) {
    auto* grid = new QTableWidget(1, columns, parent);
    grid->setObjectName(name);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    // One line of text per row, as in the trip list.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the text height plus 6 pixels, the same formula the trip list uses.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->hide();
    return grid;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent.
TF_AuswertungVeMo::TF_AuswertungVeMo(platform::UserDialogs& dialogs, platform::Clock& clock,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("F_AuswertungVeMo"));
    setWindowTitle(QStringLiteral("Fahrtenauswertung"));
    // The model and details must exist before buildWidgets, which hands m_trips to sgFahrten.
    m_trips = new evaluation::TripListModel(this);
    m_details = new TF_Details(this);
    buildWidgets();
    buildLayout();
    connectHandlers();
    // Both setters touch RBFahrer and btExport, so they run after buildWidgets; with null they
    // leave "nach Fahrern" and the print preview disabled with the "noch nicht verfügbar" tip
    // until real ones are set.
    setDriverTimeViews(nullptr);
    setPrintPreview(nullptr);
    // collapse runs last, once the widgets, layout and connections are in place.
    collapse();
}

TF_AuswertungVeMo::~TF_AuswertungVeMo() = default;

void TF_AuswertungVeMo::buildWidgets() {
    GroupBox1 = new QGroupBox(QStringLiteral("Filter"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    // Each box is announced by the name of the check box beside it.
    auto datePicker = [this](const QString& name, const QString& accessibleName) {
        // The picker calls back into m_dialogs to beep.
        auto* picker = new TypedDateEdit([this] { m_dialogs.beep(); }, GroupBox1);
        picker->setObjectName(name);
        picker->setAccessibleName(accessibleName);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Dates before 1 January 2003 cannot be picked.
        picker->setMinimumDate(QDate(2003, 1, 1));
        // Each picker starts disabled, like its unchecked check box.
        picker->setEnabled(false);
        return picker;
    };
    cbxAbDat = new QCheckBox(QStringLiteral("A&bfahrt"), GroupBox1);
    cbxAbDat->setObjectName(QStringLiteral("cbxAbDat"));
    dtpAbDat = datePicker(QStringLiteral("dtpAbDat"), QStringLiteral("Abfahrt"));
    cbxAnDat = new QCheckBox(QStringLiteral("A&nkunft"), GroupBox1);
    cbxAnDat->setObjectName(QStringLiteral("cbxAnDat"));
    dtpAnDat = datePicker(QStringLiteral("dtpAnDat"), QStringLiteral("Ankunft"));

    // Up to seven digits; blanks are let through as in a masked edit and
    // refused when the field is left.
    auto kmEdit = [this](const QString& name) {
        auto* edit = new QLineEdit(GroupBox1);
        edit->setObjectName(name);
        edit->setMaxLength(7);
        // The pattern takes 0 to 7 digits or blanks, so "12 4" passes while typing.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9 ]{0,7}")), edit));
        // Width fits seven zero digits plus 14 pixels of frame and margin.
        edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 14);
        // The window's eventFilter sees each key and focus event of the edit before the edit does.
        edit->installEventFilter(this);
        return edit;
    };
    eKMAbf = kmEdit(QStringLiteral("eKMAbf"));
    eKMAnk = kmEdit(QStringLiteral("eKMAnk"));

    cbVon = dropDownList(GroupBox1, QStringLiteral("cbVon"));
    cbNach = dropDownList(GroupBox1, QStringLiteral("cbNach"));
    cbFahrzeug = dropDownList(GroupBox1, QStringLiteral("cbFahrzeug"));
    cbFahrer = dropDownList(GroupBox1, QStringLiteral("cbFahrer"));
    cbZweck = dropDownList(GroupBox1, QStringLiteral("cbZweck"));
    cbKategorie = dropDownList(GroupBox1, QStringLiteral("cbKategorie"));
    cbArt = dropDownList(GroupBox1, QStringLiteral("cbArt"));
    cbBemerkung = dropDownList(GroupBox1, QStringLiteral("cbBemerkung"));

    RBFahrten = new QRadioButton(QStringLiteral("nach Fa&hrten"), this);
    RBFahrten->setObjectName(QStringLiteral("RBFahrten"));
    // The trip list is the view chosen at start.
    RBFahrten->setChecked(true);
    RBFahrer = new QRadioButton(QStringLiteral("nach Fah&rern"), this);
    RBFahrer->setObjectName(QStringLiteral("RBFahrer"));
    RBFahrzeug = new QRadioButton(QStringLiteral("nach Fahr&zeugen"), this);
    RBFahrzeug->setObjectName(QStringLiteral("RBFahrzeug"));

    auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // The accessible name drops the mnemonic marker: "Als S&tammfahrt" is announced as "Als
        // Stammfahrt".
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        return b;
    };
    btAnzeigen = button(QStringLiteral("&Anzeigen"), QStringLiteral("btAnzeigen"));
    // Enter pressed elsewhere in the window triggers Anzeigen.
    btAnzeigen->setDefault(true);
    btVerwerfen = button(QStringLiteral("&Verwerfen"), QStringLiteral("btVerwerfen"));
    btSchliessen = button(QStringLiteral("&Schliessen"), QStringLiteral("btSchliessen"));
    btStammfahrt = button(QStringLiteral("Als S&tammfahrt"), QStringLiteral("btStammfahrt"));
    btDetails = button(QStringLiteral("&Details"), QStringLiteral("btDetails"));
    btExport = button(QStringLiteral("Druck&vorschau"), QStringLiteral("btExport"));
    btCsv = button(QStringLiteral("Als &CSV speichern"), QStringLiteral("btCsv"));

    sgFahrten = new QTableView(this);
    sgFahrten->setObjectName(QStringLiteral("sgFahrten"));
    sgFahrten->setModel(m_trips);
    sgFahrten->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFahrten->setSelectionMode(QAbstractItemView::SingleSelection);
    sgFahrten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgFahrten->setWordWrap(false);
    sgFahrten->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical bar is always present, so the usable width does not jump when the rows begin to
    // overflow.
    sgFahrten->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A million rows: every row the same height, no per-row header work.
    sgFahrten->verticalHeader()->hide();
    // Fixed section sizes let the view place rows by arithmetic instead of asking each row's
    // height.
    sgFahrten->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgFahrten->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    sgFahrten->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sgFahrten->horizontalHeader()->setHighlightSections(false);

    SGFahrer = driverGrid(this, QStringLiteral("SGFahrer"), 6);
    SGFahrerTab = driverGrid(this, QStringLiteral("SGFahrerTab"), 7);

    sbFahrten = new QStatusBar(this);
    sbFahrten->setObjectName(QStringLiteral("sbFahrten"));
    sbFahrten->setSizeGripEnabled(false);
    sbAnzahl = new QLabel(sbFahrten);
    sbAnzahl->setObjectName(QStringLiteral("sbAnzahl"));
    // The count panel is at least 484 pixels wide; the kilometre panel gets stretch 1 and takes
    // the rest of the bar.
    sbAnzahl->setMinimumWidth(484);
    sbKilometer = new QLabel(sbFahrten);
    sbKilometer->setObjectName(QStringLiteral("sbKilometer"));
    sbFahrten->addWidget(sbAnzahl);
    sbFahrten->addWidget(sbKilometer, 1);
}

void TF_AuswertungVeMo::buildLayout() {
    auto* filterGrid = new QGridLayout(GroupBox1);
    // Pair p puts its label in column 2p and its field in 2p+1; pair 2 uses columns 4 and 5. Line
    // edits keep their fixed width at the left of the cell, while the other fields fill it.
    auto place = [filterGrid](int row, int pair, QLabel* label, QWidget* field) {
        filterGrid->addWidget(label, row, 2 * pair);
        filterGrid->addWidget(field, row, 2 * pair + 1,
                              qobject_cast<QLineEdit*>(field) ? Qt::AlignLeft : Qt::Alignment());
    };
    // The check boxes serve as the date labels, so row 0 places them directly in columns 0 to 3.
    filterGrid->addWidget(cbxAbDat, 0, 0);
    filterGrid->addWidget(dtpAbDat, 0, 1);
    filterGrid->addWidget(cbxAnDat, 0, 2);
    filterGrid->addWidget(dtpAnDat, 0, 3);
    place(0, 2, labelFor(QStringLiteral("K&M-Abf."), eKMAbf, QStringLiteral("LKMAbf")), eKMAbf);
    place(1, 0, labelFor(QStringLiteral("v&on"), cbVon, QStringLiteral("LVon")), cbVon);
    place(1, 1, labelFor(QStringLiteral("na&ch"), cbNach, QStringLiteral("LNach")), cbNach);
    place(1, 2, labelFor(QStringLiteral("&Fahrzeug"), cbFahrzeug, QStringLiteral("LFahrzeug")),
          cbFahrzeug);
    place(2, 0, labelFor(QStringLiteral("Fahr&er"), cbFahrer, QStringLiteral("LFahrer")), cbFahrer);
    place(2, 1, labelFor(QStringLiteral("&Zweck"), cbZweck, QStringLiteral("LZweck")), cbZweck);
    place(2, 2, labelFor(QStringLiteral("Kate&gorie"), cbKategorie, QStringLiteral("LKategorie")),
          cbKategorie);
    place(3, 0, labelFor(QStringLiteral("A&rt"), cbArt, QStringLiteral("LArt")), cbArt);
    place(3, 1, labelFor(QStringLiteral("Be&m."), cbBemerkung, QStringLiteral("LBemerkung")),
          cbBemerkung);
    place(3, 2, labelFor(QStringLiteral("KM-An&k."), eKMAnk, QStringLiteral("LKMAnk")), eKMAnk);
    // Only the field columns stretch, so spare width goes to the fields and the labels stay
    // narrow.
    for (int column : {1, 3, 5})
        filterGrid->setColumnStretch(column, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(RBFahrten);
    side->addWidget(RBFahrer);
    side->addWidget(RBFahrzeug);
    // The stretch pushes the three buttons to the bottom of the side column.
    side->addStretch();
    side->addWidget(btAnzeigen);
    side->addWidget(btVerwerfen);
    side->addWidget(btSchliessen);

    auto* top = new QHBoxLayout;
    top->addWidget(GroupBox1, 1);
    top->addLayout(side);

    // The three grids and the trip buttons share one margin-less container that takes the window's
    // spare height.
    m_results = new QWidget(this);
    m_results->setObjectName(QStringLiteral("Ergebnis"));
    auto* results = new QVBoxLayout(m_results);
    results->setContentsMargins(0, 0, 0, 0);
    results->addWidget(sgFahrten, 1);
    results->addWidget(SGFahrer, 1);
    results->addWidget(SGFahrerTab, 1);
    auto* tripButtons = new QHBoxLayout;
    tripButtons->addWidget(btStammfahrt);
    tripButtons->addWidget(btDetails);
    tripButtons->addStretch();
    tripButtons->addWidget(btCsv);
    tripButtons->addWidget(btExport);
    results->addLayout(tripButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addWidget(sbFahrten);

    // Tab order runs through both kilometre edits right after the dates, although KM-Ank. sits
    // last in the grid, and ends at the first radio button.
    setTabOrder(cbxAbDat, dtpAbDat);
    setTabOrder(dtpAbDat, cbxAnDat);
    setTabOrder(cbxAnDat, dtpAnDat);
    setTabOrder(dtpAnDat, eKMAbf);
    setTabOrder(eKMAbf, eKMAnk);
    setTabOrder(eKMAnk, cbVon);
    setTabOrder(cbVon, cbNach);
    setTabOrder(cbNach, cbFahrzeug);
    setTabOrder(cbFahrzeug, cbFahrer);
    setTabOrder(cbFahrer, cbZweck);
    setTabOrder(cbZweck, cbKategorie);
    setTabOrder(cbKategorie, cbArt);
    setTabOrder(cbArt, cbBemerkung);
    setTabOrder(cbBemerkung, RBFahrten);
}

void TF_AuswertungVeMo::connectHandlers() {
    // The fragment is a reference to the m_filter member itself, so comboChange writes straight
    // into the filter. The connection's context is this window, so it ends with the window and
    // that member.
    auto onChange = [this](QComboBox* box, std::optional<int>& fragment) {
        // currentIndexChanged is emitted for index changes made by code as well as by the user.
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box, &fragment](int) { guarded([&] { comboChange(box, fragment); }); });
    };
    onChange(cbVon, m_filter.gFilterFrom);
    onChange(cbNach, m_filter.gFilterTo);
    onChange(cbFahrzeug, m_filter.gFilterVehicle);
    onChange(cbFahrer, m_filter.gFilterDriver);
    onChange(cbZweck, m_filter.gFilterPurpose);
    onChange(cbKategorie, m_filter.gFilterCategory);
    onChange(cbArt, m_filter.gFilterKind);
    // The remark list has its own handler instead of the shared comboChange.
    connect(cbBemerkung, &QComboBox::currentIndexChanged, this,
            [this](int) { guarded([&] { cbBemerkungChange(); }); });

    // clicked is emitted only for user clicks, not for setChecked from code.
    connect(cbxAbDat, &QCheckBox::clicked, this,
            [this](bool) { guarded([&] { cbxAbDatClick(); }); });
    connect(cbxAnDat, &QCheckBox::clicked, this,
            [this](bool) { guarded([&] { cbxAnDatClick(); }); });
    // dateChanged is emitted for each change, whether typed, picked in the calendar or set by
    // code.
    connect(dtpAbDat, &QDateEdit::dateChanged, this,
            [this](QDate) { guarded([&] { dtpAbDatCloseUp(); }); });
    connect(dtpAnDat, &QDateEdit::dateChanged, this,
            [this](QDate) { guarded([&] { dtpAnDatCloseUp(); }); });

    // All three view choices go to one handler.
    for (QRadioButton* view : {RBFahrten, RBFahrer, RBFahrzeug})
        connect(view, &QRadioButton::clicked, this,
                [this](bool) { guarded([&] { viewChosen(); }); });

    // The member-function pointer is captured by value, so one lambda shape serves each button.
    auto onClick = [this](QPushButton* b, void (TF_AuswertungVeMo::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler](bool) { guarded([&] { (this->*handler)(); }); });
    };
    onClick(btAnzeigen, &TF_AuswertungVeMo::btAnzeigenClick);
    onClick(btVerwerfen, &TF_AuswertungVeMo::btVerwerfenClick);
    onClick(btSchliessen, &TF_AuswertungVeMo::btSchliessenClick);
    onClick(btStammfahrt, &TF_AuswertungVeMo::btStammfahrtClick);
    onClick(btDetails, &TF_AuswertungVeMo::btDetailsClick);
    onClick(btExport, &TF_AuswertungVeMo::btExportClick);
    onClick(btCsv, &TF_AuswertungVeMo::btCsvClick);

    connect(sgFahrten, &QTableView::doubleClicked, this,
            [this](const QModelIndex&) { guarded([&] { sgFahrtenDblClick(); }); });
    // A double click in either driver table runs the same handler as the trip list.
    for (QTableWidget* grid : {SGFahrer, SGFahrerTab})
        connect(grid, &QTableWidget::cellDoubleClicked, this,
                [this](int, int) { guarded([&] { sgFahrtenDblClick(); }); });
}

// The window takes ownership of the builder; passing null drops any earlier one and disables "nach
// Fahrern".
void TF_AuswertungVeMo::setDriverTimeViews(std::unique_ptr<DriverTimeViews> views) {
    m_driverViews = std::move(views);
    RBFahrer->setEnabled(m_driverViews != nullptr);
    RBFahrer->setToolTip(m_driverViews ? QString() : kNotAvailable);
}

// An empty preview disables the button; a non-empty one only clears the tip and leaves the
// button's enabled state as it is.
void TF_AuswertungVeMo::setPrintPreview(PrintPreview preview) {
    m_printPreview = std::move(preview);
    btExport->setToolTip(m_printPreview ? QString() : kNotAvailable);
    if (!m_printPreview)
        btExport->setEnabled(false);
}
