// Building the trip entry window: its controls, layout, wiring and tab order.
#include "Eingabemaske.h"

#include "app/ErrorReporter.h"
#include "app/ReadableWhenDisabled.h"
#include "app/SingleClick.h"
#include "entry/CalendarTyping.h"
#include "entry/EingabemaskeShared.h"
#include "entry/RawTripModel.h"
#include "entry/RawTrips.h"
#include "platform/UserDialogs.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using namespace eingabemaske;

namespace {

// Tooltip of the start-place box, set in buildWidgets; the text is shown to the user unchanged.
const QString kVonHint = QStringLiteral(
    "Bei Fahrtenbuchführung mit Travio können Sie das Feld freilassen. Der Eintrag wird in der "
    "Auswertung vervollständigt.");

// Number of raw-trip rows that the list's minimum height leaves room for, below its header.
constexpr int kVisibleRawTrips = 10;

// Creates a label whose buddy receives the focus when the letter after the ampersand is pressed
// with Alt, e.g. "&von:" gives Alt+V to cbVon. The label has no parent here; buildLayout adopts
// each one into a layout, which reparents it to the window.
QLabel* labelFor(const QString& text, QWidget* buddy, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// Fusion draws disabled grids pale; the last trip stays readable on the
// window's colour.
void keepGridReadableWhenDisabled(QWidget* widget) {
    // Base is the cell background. Giving its disabled form the active Window colour makes the
    // disabled one-row grid look like part of the window instead of a greyed box.
    QPalette palette = readableWhenDisabled(widget->palette());
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     palette.color(QPalette::Active, QPalette::Window));
    widget->setPalette(palette);
}

} // namespace

// The window flags make this a top-level window that stays above the others even though it has a
// parent. The four build steps must run in this order: the layout, the connections and the tab
// chain all use widgets that buildWidgets creates.
TF_Eingabe::TF_Eingabe(platform::UserDialogs& dialogs, platform::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), FDialogs(dialogs), FClock(clock) {
    setObjectName(QStringLiteral("F_Eingabe"));
    setWindowTitle(QStringLiteral("Dateneingabe"));
    buildWidgets();
    buildLayout();
    connectHandlers();
    setTabOrderOfFields();
    resize(789, 585);
}

TF_Eingabe::~TF_Eingabe() = default;

void TF_Eingabe::buildWidgets() {
    // One row, six columns, for the last logbook entry. Each cell gets an item at once, so that
    // later code can set the cell texts without ever meeting a null item.
    sgLFahrt = new QTableWidget(1, 6, this);
    sgLFahrt->setObjectName(QStringLiteral("sgLFahrt"));
    sgLFahrt->setHorizontalHeaderLabels({QStringLiteral("Ankunft"), QStringLiteral("von"),
                                         QStringLiteral("nach"), QStringLiteral("Zweck"),
                                         QStringLiteral("KM-Ankunft"), QStringLiteral("Art")});
    sgLFahrt->verticalHeader()->hide();
    sgLFahrt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgLFahrt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgLFahrt->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgLFahrt->horizontalHeader()->setStretchLastSection(true);
    sgLFahrt->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths add up to 88 + 3 × 128 + 80 + 40 = 592 px, which fits the fixed width of 600 set
    // below. The stretching last column takes up the rest.
    const int lastTripWidths[] = {88, 128, 128, 128, 80, 40};
    for (int c = 0; c < 6; ++c) {
        sgLFahrt->setColumnWidth(c, lastTripWidths[c]);
        sgLFahrt->setItem(0, c, new QTableWidgetItem);
    }
    sgLFahrt->setWordWrap(false);
    sgLFahrt->setTextElideMode(Qt::ElideRight);
    sgLFahrt->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // Disabled, so the user can neither select nor edit the last trip. The palette set next keeps
    // it readable all the same.
    sgLFahrt->setEnabled(false);
    keepGridReadableWhenDisabled(sgLFahrt);
    // Exactly the header, one row and the frame on both sides, so the grid has no empty space and
    // needs no scroll bars.
    sgLFahrt->setFixedHeight(sgLFahrt->horizontalHeader()->sizeHint().height() +
                             sgLFahrt->verticalHeader()->defaultSectionSize() +
                             2 * sgLFahrt->frameWidth());
    sgLFahrt->setFixedWidth(600);
    LLetzteFahrt =
        labelFor(QStringLiteral("&letzte Fahrt"), sgLFahrt, QStringLiteral("LLetzteFahrt"));

    PEingabe = new QFrame(this);
    PEingabe->setObjectName(QStringLiteral("PEingabe"));
    PEingabe->setFrameShape(QFrame::StyledPanel);
    PEingabe->setFrameShadow(QFrame::Sunken);

    // In a Qt input mask, "9" is an optional digit and "; " makes the blank a space, so "99:99; "
    // takes times like 07:45 or a partly typed one. The width is that of "00:00" plus 24 px for
    // the frame and margins.
    auto timeField = [this](const QString& name) {
        auto* field = new QLineEdit(PEingabe);
        field->setObjectName(name);
        field->setInputMask(QStringLiteral("99:99; "));
        field->setMaxLength(5);
        field->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 24);
        return field;
    };
    // The width grows with the length of the mask. The seven-digit odometer field therefore comes
    // out wider than the four-digit distance field.
    auto kmField = [this](const QString& name, const QString& mask) {
        auto* field = new QLineEdit(PEingabe);
        field->setObjectName(name);
        field->setInputMask(mask);
        field->setFixedWidth(fontMetrics().horizontalAdvance(mask + QStringLiteral("0")) + 16);
        return field;
    };
    // Editable name box with its own string-list model, owned by the box. No completer is set, and
    // with NoInsert pressing Enter never adds the typed text to the list, so only code fills the
    // items.
    auto nameBox = [this](const QString& name) {
        auto* box = new QComboBox(PEingabe);
        box->setObjectName(name);
        box->setEditable(true);
        box->setModel(new QStringListModel(box));
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(16);
        // Long lists: size from a fixed length instead of measuring every name.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(14);
        // Uniform sizes let the popup list skip measuring every row. The cast guards against a
        // view that is not a QListView.
        if (auto* list = qobject_cast<QListView*>(box->view()))
            list->setUniformItemSizes(true);
        return box;
    };

    EAbfahrt = timeField(QStringLiteral("EAbfahrt"));
    EAnkunft = timeField(QStringLiteral("EAnkunft"));
    Kalender = new QCalendarWidget(PEingabe);
    Kalender->setObjectName(QStringLiteral("Kalender"));
    Kalender->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Kalender->setGridVisible(false);
    Kalender->setFirstDayOfWeek(Qt::Monday);
    Kalender->setMinimumDate(kEarliestDate);
    // Typing into the calendar is handled by CalendarTyping, which gets a callback that beeps
    // through the platform dialogs.
    new entry::CalendarTyping(Kalender, [this] { FDialogs.beep(); });
    cbVon = nameBox(QStringLiteral("cbVon"));
    cbVon->setToolTip(kVonHint);
    Cbnach = nameBox(QStringLiteral("Cbnach"));
    EkmStand = kmField(QStringLiteral("EkmStand"), QStringLiteral("9999999; "));
    Ekm = kmField(QStringLiteral("Ekm"), QStringLiteral("9999; "));
    Cbzweck = nameBox(QStringLiteral("Cbzweck"));
    CbKategorie = nameBox(QStringLiteral("CbKategorie"));
    CbFahrer = nameBox(QStringLiteral("CbFahrer"));

    cbxStammfahrt = new QCheckBox(QStringLiteral("al&s Stammfahrt festlegen"), PEingabe);
    cbxStammfahrt->setObjectName(QStringLiteral("cbxStammfahrt"));

    RGFahrtart = new QGroupBox(QStringLiteral("Fa&hrtart:"), PEingabe);
    RGFahrtart->setObjectName(QStringLiteral("RGFahrtart"));
    RGFahrtart->setFlat(true);
    // Each button's id is its position in kindNames, 0 = unzugeordnet through 3 = geschäftlich, so
    // the group's ids follow that order.
    FKindButtons = new QButtonGroup(RGFahrtart);
    auto* kinds = new QHBoxLayout(RGFahrtart);
    kinds->setContentsMargins(8, 2, 8, 2);
    const QStringList kindNames{QStringLiteral("unzugeordnet"), QStringLiteral("privat"),
                                QStringLiteral("Arbeitsweg"), QStringLiteral("geschäftlich")};
    for (int i = 0; i < kindNames.size(); ++i) {
        auto* button = new QRadioButton(kindNames[i], RGFahrtart);
        button->setObjectName(QStringLiteral("RGFahrtart_%1").arg(i));
        // Click focus only at first; the idToggled handler in connectHandlers gives Tab focus to
        // the checked button alone.
        button->setFocusPolicy(Qt::ClickFocus);
        FKindButtons->addButton(button, i);
        kinds->addWidget(button);
    }
    kinds->addStretch();

    MBemerkungen = new QPlainTextEdit(PEingabe);
    MBemerkungen->setObjectName(QStringLiteral("MBemerkungen"));
    MBemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab then moves on to the next field instead of inserting a tab character into the remarks.
    MBemerkungen->setTabChangesFocus(true);

    // With autoDefault off, pressing Enter in a field does not trigger whichever push button
    // happens to be next in the panel.
    auto button = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, PEingabe);
        b->setObjectName(name);
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        return b;
    };
    btSchliessenSpeichern = button(kCaptionClose, QStringLiteral("btSchliessenSpeichern"));
    // After a save the next raw trip of the card is loaded at once.
    ignoreQuickFollowUpClicks(btSchliessenSpeichern);
    Btverwerfen = button(QStringLiteral("Verwerfen"), QStringLiteral("Btverwerfen"));
    btAbbrechen = button(QStringLiteral("Abbrechen"), QStringLiteral("btAbbrechen"));
    // Hidden at start. It keeps its place in the layout and in the tab chain, and Qt skips it
    // there while it is hidden.
    btAbbrechen->setVisible(false);
    BtRueckfahrt = button(QStringLiteral("Rückfahrt"), QStringLiteral("BtRueckfahrt"));

    // Starts with zero rows; StammfahrtenLesen fills it. The minimum width set below is the sum of
    // the four column widths, 77 + 72 + 76 + 24 = 249 px, plus the frame on both sides.
    sgStammfahrten = new QTableWidget(0, 4, PEingabe);
    sgStammfahrten->setObjectName(QStringLiteral("sgStammfahrten"));
    sgStammfahrten->setHorizontalHeaderLabels({QStringLiteral("von"), QStringLiteral("nach"),
                                               QStringLiteral("Zweck"), QStringLiteral("Art")});
    sgStammfahrten->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sgStammfahrten->verticalHeader()->hide();
    sgStammfahrten->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgStammfahrten->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgStammfahrten->setSelectionMode(QAbstractItemView::SingleSelection);
    sgStammfahrten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgStammfahrten->setWordWrap(false);
    sgStammfahrten->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    const int standardWidths[] = {77, 72, 76, 24};
    for (int c = 0; c < 4; ++c)
        sgStammfahrten->setColumnWidth(c, standardWidths[c]);
    sgStammfahrten->horizontalHeader()->setStretchLastSection(true);
    sgStammfahrten->setMinimumWidth(77 + 72 + 76 + 24 + 2 * sgStammfahrten->frameWidth());
    LStammfahrten =
        labelFor(QStringLiteral("Stammfahrt&en"), sgStammfahrten, QStringLiteral("LStammfahrten"));
    btUebernehmen = button(QStringLiteral("Übernehmen"), QStringLiteral("btUebernehmen"));

    // The window owns the model as its parent; StringGrid1 shows it as the list of unprocessed raw
    // trips.
    FRawTrips = new entry::RawTripModel(this);
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(FRawTrips);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont small = StringGrid1->font();
    // The list uses 85 % of the normal point size, e.g. 10 pt becomes 8.5 pt. The row height is
    // then derived from this smaller font, not from the window's font.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    StringGrid1->setFont(small);
    StringGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 4);
    // Wide enough for the texts and the headers of the small font.
    const QFontMetrics smallMetrics(small);
    const QFontMetrics headerMetrics = StringGrid1->horizontalHeader()->fontMetrics();
    // Each column gets the largest of three widths: its fixed minimum (0 = none), the width of its
    // sample text plus 12, and the width of its header plus 16. Columns 0 to 3 are sized by a
    // date-time sample or a seven-digit sample; column 4, for instance, is at least 90 px wide.
    // The arrays hold ten entries, so kRawTripColumns must not exceed ten.
    const int rawWidths[] = {0, 0, 0, 0, 90, 0, 0, 100, 100, 100};
    const QString rawSamples[] = {QStringLiteral("00.00.0000 00:00:00"), QStringLiteral("0000000"),
                                  QStringLiteral("00.00.0000 00:00:00"), QStringLiteral("0000000")};
    for (int c = 0; c < entry::kRawTripColumns; ++c) {
        const QString sample = c < 4 ? rawSamples[c] : QString();
        StringGrid1->setColumnWidth(
            c, std::max({rawWidths[c], smallMetrics.horizontalAdvance(sample) + 12,
                         headerMetrics.horizontalAdvance(entry::rawTripHeader(c)) + 16}));
    }
    // The list shows its columns without scrolling sideways and a good number
    // of waiting trips; the window's extra height goes to it as well.
    StringGrid1->setMinimumWidth(StringGrid1->horizontalHeader()->length() +
                                 StringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                 2 * StringGrid1->frameWidth());
    // Header, kVisibleRawTrips rows and the frame on both sides: with 16 px rows that is the
    // header plus 160 px plus the frame.
    StringGrid1->setMinimumHeight(StringGrid1->horizontalHeader()->sizeHint().height() +
                                  kVisibleRawTrips *
                                      StringGrid1->verticalHeader()->defaultSectionSize() +
                                  2 * StringGrid1->frameWidth());
    LUnbearbeitet = labelFor(QStringLiteral("&unbearbeitete Fahrten:"), StringGrid1,
                             QStringLiteral("LUnbearbeitet"));

    // Each label's ampersand letter is the Alt shortcut to its field. The letters in these
    // captions and in the captions above are all different.
    LAbfahrt = labelFor(QStringLiteral("A&bfahrt:"), EAbfahrt, QStringLiteral("LAbfahrt"));
    LKalender = labelFor(QStringLiteral("Abfahrts&datum:"), Kalender, QStringLiteral("LKalender"));
    LAnkunft = labelFor(QStringLiteral("A&nkunft:"), EAnkunft, QStringLiteral("LAnkunft"));
    LVon = labelFor(QStringLiteral("&von:"), cbVon, QStringLiteral("LVon"));
    LNach = labelFor(QStringLiteral("n&ach:"), Cbnach, QStringLiteral("LNach"));
    LkmStand = labelFor(QStringLiteral("&KM-Ankunft"), EkmStand, QStringLiteral("LkmStand"));
    Lkm = labelFor(QStringLiteral("&gefahrene km"), Ekm, QStringLiteral("Lkm"));
    LZweck = labelFor(QStringLiteral("&Zweck:"), Cbzweck, QStringLiteral("LZweck"));
    LKategorie = labelFor(QStringLiteral("Ka&tegorie:"), CbKategorie, QStringLiteral("LKategorie"));
    LFahrer = labelFor(QStringLiteral("&Fahrer:"), CbFahrer, QStringLiteral("LFahrer"));
    LBemerkungen =
        labelFor(QStringLiteral("Be&merkungen:"), MBemerkungen, QStringLiteral("LBemerkungen"));
}

void TF_Eingabe::buildLayout() {
    // Entry panel: fields on the left, the calendar in the middle, the
    // standard trips on the right; kind, remark and buttons below.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(5);
    // Label in column 0, field in column 1. The line edits have a fixed width and sit at the left
    // of the stretching column, while the combo boxes fill it.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {LAbfahrt, EAbfahrt}, {LAnkunft, EAnkunft},      {LVon, cbVon},
        {LNach, Cbnach},      {LkmStand, EkmStand},      {Lkm, Ekm},
        {LZweck, Cbzweck},    {LKategorie, CbKategorie}, {LFahrer, CbFahrer}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        fields->addWidget(label, row, 0);
        if (qobject_cast<QLineEdit*>(field))
            fields->addWidget(field, row, 1, Qt::AlignLeft);
        else
            fields->addWidget(field, row, 1);
        ++row;
    }
    fields->setColumnStretch(1, 1);
    // The empty row after the last field takes any extra height, so the fields stay packed at the
    // top of the grid.
    fields->setRowStretch(row, 1);

    auto* calendar = new QVBoxLayout;
    calendar->setSpacing(3);
    calendar->addWidget(LKalender);
    calendar->addWidget(Kalender);
    calendar->addSpacing(4);
    calendar->addWidget(cbxStammfahrt);
    calendar->addStretch();

    auto* upper = new QHBoxLayout;
    upper->addLayout(fields, 1);
    upper->addSpacing(10);
    upper->addLayout(calendar);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btSchliessenSpeichern);
    buttons->addWidget(Btverwerfen);
    buttons->addWidget(btAbbrechen);
    buttons->addStretch();
    buttons->addWidget(BtRueckfahrt);

    auto* remark = new QHBoxLayout;
    remark->addWidget(LBemerkungen, 0, Qt::AlignTop);
    remark->addWidget(MBemerkungen, 1);
    // Two text lines plus 12 px for the frame and margins.
    MBemerkungen->setFixedHeight(fontMetrics().lineSpacing() * 2 + 12);

    auto* left = new QVBoxLayout;
    left->setSpacing(5);
    left->addLayout(upper);
    left->addWidget(RGFahrtart);
    left->addLayout(remark);
    left->addLayout(buttons);

    auto* standard = new QVBoxLayout;
    standard->setSpacing(3);
    standard->addWidget(LStammfahrten);
    standard->addWidget(sgStammfahrten, 1);
    standard->addSpacing(2);
    standard->addWidget(btUebernehmen, 0, Qt::AlignRight);

    auto* panel = new QHBoxLayout(PEingabe);
    panel->setContentsMargins(8, 6, 8, 8);
    // The left part takes the extra width; the standard-trip column keeps its minimum width.
    panel->addLayout(left, 1);
    panel->addSpacing(10);
    panel->addLayout(standard);

    auto* lastTrip = new QVBoxLayout;
    lastTrip->setSpacing(2);
    lastTrip->addWidget(LLetzteFahrt);
    lastTrip->addWidget(sgLFahrt);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    root->addLayout(lastTrip);
    root->addWidget(PEingabe);
    root->addWidget(LUnbearbeitet);
    // Stretch 1 gives the raw-trip list every pixel of extra window height.
    root->addWidget(StringGrid1, 1);
}

void TF_Eingabe::connectHandlers() {
    for (QLineEdit* field : {EAbfahrt, EAnkunft, EkmStand, Ekm}) {
        // A text set by code counts as a change too (loading a raw trip),
        // but not the rewrite of a field that the focus merely passed.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!FRewritingOnExit)
                markChanged();
        });
        // Key and focus events of these four fields go through eventFilter.
        field->installEventFilter(this);
    }
    // textEdited fires only for typing, never for setText, so timeFieldChange sees the user's
    // edits alone. Each handler here runs inside guarded or guard.
    for (QLineEdit* field : {EAbfahrt, EAnkunft})
        connect(field, &QLineEdit::textEdited, this,
                [this, field] { guarded([&] { timeFieldChange(field); }); });

    for (QComboBox* box : {cbVon, Cbnach, Cbzweck, CbKategorie, CbFahrer}) {
        // Typing in the box's line edit runs comboChange. Picking an item from the list emits
        // activated, which only marks the entry as changed.
        connect(box->lineEdit(), &QLineEdit::textEdited, this,
                [this, box] { guarded([&] { comboChange(box); }); });
        connect(box, &QComboBox::activated, this, guard(this, &TF_Eingabe::markChanged));
        box->installEventFilter(this);
        // The popup list gets the filter as well, so its events also reach eventFilter.
        box->view()->installEventFilter(this);
    }

    // idToggled fires twice per change: once for the button that is unchecked and once for the one
    // that is checked. RGFahrtartClick therefore runs once, for the checked button. Qt emits it
    // for setChecked from code too.
    connect(FKindButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Tab stops at the checked kind only; the arrow keys move between kinds.
        FKindButtons->button(id)->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        if (checked)
            guarded([this] { RGFahrtartClick(); });
    });

    connect(btSchliessenSpeichern, &QPushButton::clicked, this,
            guard(this, &TF_Eingabe::btSchliessenSpeichernClick));
    connect(Btverwerfen, &QPushButton::clicked, this, guard(this, &TF_Eingabe::BtverwerfenClick));
    connect(btAbbrechen, &QPushButton::clicked, this, guard(this, &TF_Eingabe::btAbbrechenClick));
    connect(BtRueckfahrt, &QPushButton::clicked, this, guard(this, &TF_Eingabe::BtRueckfahrtClick));
    connect(btUebernehmen, &QPushButton::clicked, this,
            guard(this, &TF_Eingabe::StammfahrtUebernehmen));
    // A double-click on a standard trip takes it over, just as the Übernehmen button does.
    connect(sgStammfahrten, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { StammfahrtUebernehmen(); }); });

    // A click loads its row even when it is the current one already; moving
    // with the keyboard loads the row it arrives at.
    StringGrid1->viewport()->installEventFilter(this);
    // clicked fires even when the clicked row is already the current one, so a click always
    // reloads that row.
    connect(StringGrid1, &QTableView::clicked, this, guard(this, &TF_Eingabe::StringGrid1Click));
    // When either flag is set, the row change loads nothing here. A row changed by the mouse is
    // left to the clicked signal, so it loads once, and a row set by code is not loaded through
    // this path.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!FRowChangedByMouse && !FSelectingRowByCode)
            guarded([this] { StringGrid1Click(); });
    });
}

// Each widget is chained to the one after it, so Tab goes from departure time to the date before
// the arrival time. All four kind buttons are in the chain, but only the checked one has Tab
// focus, so Tab stops there alone.
void TF_Eingabe::setTabOrderOfFields() {
    QList<QWidget*> order{EAbfahrt, Kalender, EAnkunft,    cbVon,    Cbnach,       EkmStand,
                          Ekm,      Cbzweck,  CbKategorie, CbFahrer, cbxStammfahrt};
    for (QAbstractButton* b : FKindButtons->buttons())
        order.append(b);
    order << MBemerkungen << btSchliessenSpeichern << Btverwerfen << btAbbrechen << BtRueckfahrt
          << sgStammfahrten << btUebernehmen << StringGrid1;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}
