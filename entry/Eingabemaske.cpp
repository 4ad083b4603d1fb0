#include "Eingabemaske.h"

#include "entry/ComboTypeAhead.h"
#include "entry/FieldRules.h"
#include "entry/RawTripModel.h"
#include "entry/RawTrips.h"
#include "entry/TripCheck.h"
#include "entry/TripSaver.h"

#include "app/global.h"
#include "db/DateTimeText.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringListModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using entry::kDefaultCategory;
using entry::kNoInformation;

namespace {

const QDate kEarliestDate(2003, 1, 1);

const QString kCaptionClose = QStringLiteral("Schließen");
const QString kCaptionSave = QStringLiteral("Speichern");
const QString kNoRawTrips = QStringLiteral("Keine Daten zum Fahrzeug gefunden");
const QString kDateBefore2003 = QStringLiteral(
    "Das Datum liegt vor dem 01.01.2003 und wird automatisch auf den 01.01.2003 gesetzt. "
    "Bitte geben Sie die tatsächliche Abfahrtszeit ein.");
const QString kCableRemoved = QStringLiteral(
    "Während der Fahrt wurde das Anschlusskabel entfernt. Dadurch konnten Ankunftszeit und "
    "-km nicht erfasst werden. Diese müssen jetzt eingegeben werden. Bei Falscheingabe kann "
    "sich die Fahrt mit der nächsten Fahrt überschneiden.");
const QString kVonHint = QStringLiteral(
    "Bei Fahrtenbuchführung mit Travio können Sie das Feld freilassen. Der Eintrag wird in der "
    "Auswertung vervollständigt.");
const QString kWorkTrip = QStringLiteral("Arbeitsweg");

constexpr int kPrivate = 1;
constexpr int kCommute = 2;
constexpr int kBusiness = 3;

// A masked time field reads "  :  " when empty; the fifth character is the
// last minute digit.
bool timeComplete(const QLineEdit* field) {
    const QString text = field->displayText();
    return text.size() >= 5 && text[4] != QLatin1Char(' ');
}

QString timeOfDay(const QDateTime& value) {
    return value.time().toString(QStringLiteral("hh:mm"));
}

QStringList namesOf(const QString& sql) {
    QStringList names;
    db::Statement rows(*gConnection, sql);
    while (rows.step())
        names.append(rows.value(0).toString());
    return names;
}

// The name boxes keep their items in a string list model: a list of
// thousands of names is handed over without copying it item by item.
QStringListModel* itemModel(const QComboBox* box) {
    return static_cast<QStringListModel*>(box->model());
}

QStringList itemsOf(const QComboBox* box) {
    return itemModel(box)->stringList();
}

void setItems(QComboBox* box, const QStringList& items) {
    itemModel(box)->setStringList(items);
}

QLabel* labelFor(const QString& text, QWidget* buddy, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

// Fusion draws disabled grids pale; the last trip stays readable.
void keepReadableWhenDisabled(QWidget* widget) {
    QPalette palette = widget->palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     palette.color(QPalette::Active, QPalette::Window));
    widget->setPalette(palette);
}

bool isExitReason(Qt::FocusReason reason) {
    // Switching to another window or opening a drop-down list does not leave
    // the field.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason && reason != Qt::NoFocusReason;
}

} // namespace

TF_Eingabe::TF_Eingabe(platform::UserDialogs& dialogs, platform::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("F_Eingabe"));
    setWindowTitle(QStringLiteral("Dateneingabe"));
    buildWidgets();
    buildLayout();
    connectHandlers();
    setTabOrderOfFields();
    resize(789, 585);
}

TF_Eingabe::~TF_Eingabe() = default;

// --- construction ---

void TF_Eingabe::buildWidgets() {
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
    const int lastTripWidths[] = {88, 128, 128, 128, 80, 40};
    for (int c = 0; c < 6; ++c) {
        sgLFahrt->setColumnWidth(c, lastTripWidths[c]);
        sgLFahrt->setItem(0, c, new QTableWidgetItem);
    }
    sgLFahrt->setWordWrap(false);
    sgLFahrt->setTextElideMode(Qt::ElideRight);
    sgLFahrt->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    sgLFahrt->setEnabled(false);
    keepReadableWhenDisabled(sgLFahrt);
    sgLFahrt->setFixedHeight(sgLFahrt->horizontalHeader()->sizeHint().height() +
                             sgLFahrt->verticalHeader()->defaultSectionSize() +
                             2 * sgLFahrt->frameWidth());
    sgLFahrt->setFixedWidth(600);
    LLetzteFahrt =
        labelFor(QStringLiteral("letzte Fahrt"), sgLFahrt, QStringLiteral("LLetzteFahrt"));

    PEingabe = new QFrame(this);
    PEingabe->setObjectName(QStringLiteral("PEingabe"));
    PEingabe->setFrameShape(QFrame::StyledPanel);
    PEingabe->setFrameShadow(QFrame::Sunken);

    auto timeField = [this](const QString& name) {
        auto* field = new QLineEdit(PEingabe);
        field->setObjectName(name);
        field->setInputMask(QStringLiteral("99:99; "));
        field->setMaxLength(5);
        field->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 24);
        return field;
    };
    auto kmField = [this](const QString& name, const QString& mask) {
        auto* field = new QLineEdit(PEingabe);
        field->setObjectName(name);
        field->setInputMask(mask);
        field->setFixedWidth(fontMetrics().horizontalAdvance(mask + QStringLiteral("0")) + 16);
        return field;
    };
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
    cbVon = nameBox(QStringLiteral("cbVon"));
    cbVon->setToolTip(kVonHint);
    Cbnach = nameBox(QStringLiteral("Cbnach"));
    EkmStand = kmField(QStringLiteral("EkmStand"), QStringLiteral("9999999; "));
    Ekm = kmField(QStringLiteral("Ekm"), QStringLiteral("9999; "));
    Cbzweck = nameBox(QStringLiteral("Cbzweck"));
    CbKategorie = nameBox(QStringLiteral("CbKategorie"));
    CbFahrer = nameBox(QStringLiteral("CbFahrer"));

    cbxStammfahrt = new QCheckBox(QStringLiteral("als Stammfahrt festlegen"), PEingabe);
    cbxStammfahrt->setObjectName(QStringLiteral("cbxStammfahrt"));

    RGFahrtart = new QGroupBox(QStringLiteral("Fahrtart:"), PEingabe);
    RGFahrtart->setObjectName(QStringLiteral("RGFahrtart"));
    RGFahrtart->setFlat(true);
    FKindButtons = new QButtonGroup(RGFahrtart);
    auto* kinds = new QHBoxLayout(RGFahrtart);
    kinds->setContentsMargins(8, 2, 8, 2);
    const QStringList kindNames{QStringLiteral("unzugeordnet"), QStringLiteral("privat"),
                                QStringLiteral("Arbeitsweg"), QStringLiteral("geschäftlich")};
    for (int i = 0; i < kindNames.size(); ++i) {
        auto* button = new QRadioButton(kindNames[i], RGFahrtart);
        button->setObjectName(QStringLiteral("RGFahrtart_%1").arg(i));
        FKindButtons->addButton(button, i);
        kinds->addWidget(button);
    }
    kinds->addStretch();

    MBemerkungen = new QPlainTextEdit(PEingabe);
    MBemerkungen->setObjectName(QStringLiteral("MBemerkungen"));
    MBemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MBemerkungen->setTabChangesFocus(true);

    auto button = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, PEingabe);
        b->setObjectName(name);
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        return b;
    };
    btSchliessenSpeichern = button(kCaptionClose, QStringLiteral("btSchliessenSpeichern"));
    Btverwerfen = button(QStringLiteral("Verwerfen"), QStringLiteral("Btverwerfen"));
    btAbbrechen = button(QStringLiteral("Abbrechen"), QStringLiteral("btAbbrechen"));
    btAbbrechen->setVisible(false);
    BtRueckfahrt = button(QStringLiteral("Rückfahrt"), QStringLiteral("BtRueckfahrt"));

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
        labelFor(QStringLiteral("Stammfahrten"), sgStammfahrten, QStringLiteral("LStammfahrten"));
    btUebernehmen = button(QStringLiteral("Übernehmen"), QStringLiteral("btUebernehmen"));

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
    small.setPointSizeF(small.pointSizeF() * 0.85);
    StringGrid1->setFont(small);
    StringGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 4);
    // Wide enough for the texts and the headers of the small font.
    const QFontMetrics smallMetrics(small);
    const QFontMetrics headerMetrics = StringGrid1->horizontalHeader()->fontMetrics();
    const int rawWidths[] = {0, 0, 0, 0, 90, 0, 0, 100, 100, 100};
    const QString rawSamples[] = {QStringLiteral("00.00.0000 00:00:00"), QStringLiteral("0000000"),
                                  QStringLiteral("00.00.0000 00:00:00"), QStringLiteral("0000000")};
    for (int c = 0; c < entry::kRawTripColumns; ++c) {
        const QString sample = c < 4 ? rawSamples[c] : QString();
        StringGrid1->setColumnWidth(
            c, std::max({rawWidths[c], smallMetrics.horizontalAdvance(sample) + 12,
                         headerMetrics.horizontalAdvance(entry::rawTripHeader(c)) + 16}));
    }
    LUnbearbeitet = labelFor(QStringLiteral("unbearbeitete Fahrten:"), StringGrid1,
                             QStringLiteral("LUnbearbeitet"));

    LAbfahrt = labelFor(QStringLiteral("Abfahrt:"), EAbfahrt, QStringLiteral("LAbfahrt"));
    LKalender = labelFor(QStringLiteral("Abfahrtsdatum:"), Kalender, QStringLiteral("LKalender"));
    LAnkunft = labelFor(QStringLiteral("Ankunft:"), EAnkunft, QStringLiteral("LAnkunft"));
    LVon = labelFor(QStringLiteral("von:"), cbVon, QStringLiteral("LVon"));
    LNach = labelFor(QStringLiteral("nach:"), Cbnach, QStringLiteral("LNach"));
    LkmStand = labelFor(QStringLiteral("KM-Ankunft"), EkmStand, QStringLiteral("LkmStand"));
    Lkm = labelFor(QStringLiteral("gefahrene km"), Ekm, QStringLiteral("Lkm"));
    LZweck = labelFor(QStringLiteral("Zweck:"), Cbzweck, QStringLiteral("LZweck"));
    LKategorie = labelFor(QStringLiteral("Kategorie:"), CbKategorie, QStringLiteral("LKategorie"));
    LFahrer = labelFor(QStringLiteral("Fahrer:"), CbFahrer, QStringLiteral("LFahrer"));
    LBemerkungen =
        labelFor(QStringLiteral("Bemerkungen:"), MBemerkungen, QStringLiteral("LBemerkungen"));
}

void TF_Eingabe::buildLayout() {
    // Entry panel: fields on the left, the calendar in the middle, the
    // standard trips on the right; kind, remark and buttons below.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(5);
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
    root->addWidget(StringGrid1, 1);
}

void TF_Eingabe::connectHandlers() {
    for (QLineEdit* field : {EAbfahrt, EAnkunft, EkmStand, Ekm}) {
        // A text set by code counts as a change too.
        connect(field, &QLineEdit::textChanged, this, &TF_Eingabe::markChanged);
        field->installEventFilter(this);
    }
    for (QLineEdit* field : {EAbfahrt, EAnkunft})
        connect(field, &QLineEdit::textEdited, this, [this, field] { timeFieldChange(field); });

    for (QComboBox* box : {cbVon, Cbnach, Cbzweck, CbKategorie, CbFahrer}) {
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box] { comboChange(box); });
        connect(box, &QComboBox::activated, this, &TF_Eingabe::markChanged);
        box->installEventFilter(this);
        box->view()->installEventFilter(this);
    }

    connect(FKindButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RGFahrtartClick();
    });

    connect(btSchliessenSpeichern, &QPushButton::clicked, this,
            &TF_Eingabe::btSchliessenSpeichernClick);
    connect(Btverwerfen, &QPushButton::clicked, this, &TF_Eingabe::BtverwerfenClick);
    connect(btAbbrechen, &QPushButton::clicked, this, &TF_Eingabe::btAbbrechenClick);
    connect(BtRueckfahrt, &QPushButton::clicked, this, &TF_Eingabe::BtRueckfahrtClick);
    connect(btUebernehmen, &QPushButton::clicked, this, &TF_Eingabe::StammfahrtUebernehmen);
    connect(sgStammfahrten, &QTableWidget::cellDoubleClicked, this,
            [this] { StammfahrtUebernehmen(); });

    // A click loads its row even when it is the current one already; moving
    // with the keyboard loads the row it arrives at.
    StringGrid1->viewport()->installEventFilter(this);
    connect(StringGrid1, &QTableView::clicked, this, &TF_Eingabe::StringGrid1Click);
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!FRowChangedByMouse && !FSelectingRowByCode)
            StringGrid1Click();
    });
}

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

// --- show and close ---

void TF_Eingabe::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // restored from the task bar: nothing to reload
    FormShow();
    centreOverMainWindow();
}

void TF_Eingabe::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    Q_EMIT vehicleSelectorEnabled(true);
}

void TF_Eingabe::centreOverMainWindow() {
    QRect area;
    if (QWidget* main = parentWidget())
        area = main->window()->frameGeometry();
    else if (QScreen* s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void TF_Eingabe::FormShow() {
    Q_EMIT vehicleSelectorEnabled(false);
    FCardMode = false;
    db::Recordset vehicle = gConnection->query(
        QStringLiteral("SELECT EingabeArt FROM T_KFZ WHERE ID=?"), {gCurrentVehicleID});
    if (!vehicle.isEmpty() && !vehicle["Eingabeart"].isNull())
        FCardMode = vehicle["Eingabeart"].asInt() == 1;

    // The raw-trip list is only shown for a memory-card vehicle; a manual
    // vehicle gets the shorter window.
    LUnbearbeitet->setVisible(FCardMode);
    StringGrid1->setVisible(FCardMode);
    if (FCardMode) {
        setMinimumSize(789, 585);
        resize(std::max(width(), 789), std::max(height(), 585));
    } else {
        setMinimumSize(789, 0);
        layout()->activate();
        resize(std::max(width(), 789), minimumSizeHint().height());
    }

    Reload();
    if (FCardMode)
        SGfuellen();
    if (FCardMode)
        (EAnkunft->isEnabled() ? static_cast<QWidget*>(EAnkunft) : Cbnach)->setFocus();
    else if (EAbfahrt->isEnabled())
        EAbfahrt->setFocus();
    if (FCardMode)
        BtRueckfahrt->setEnabled(false);
    StammfahrtenLesen(0);
}

// --- loading ---

void TF_Eingabe::loadNameLists() {
    FPlaceNames = namesOf(QStringLiteral(
        "SELECT Bezeichnung FROM T_Orte ORDER BY Bezeichnung COLLATE NOCASE, Bezeichnung"));
    FPurposeNames = namesOf(QStringLiteral(
        "SELECT Bezeichnung FROM T_Zweck ORDER BY Bezeichnung COLLATE NOCASE, Bezeichnung"));
    FCategoryNames = namesOf(QStringLiteral(
        "SELECT Bezeichnung FROM T_Kategorie ORDER BY Bezeichnung COLLATE NOCASE, Bezeichnung"));
    FDriverNames = namesOf(QStringLiteral("SELECT BEZEICHNUNG FROM T_FAHRER ORDER BY ID"));
}

void TF_Eingabe::Reload() {
    for (int c = 0; c < 6; ++c)
        sgLFahrt->item(0, c)->setText(QString());
    BtRueckfahrt->setEnabled(false);
    cbVon->setEnabled(false);
    for (QComboBox* box : {cbVon, Cbnach, Cbzweck, CbKategorie, CbFahrer}) {
        setItems(box, {});
        box->setEditText(QString());
    }

    db::Recordset vehicle = gConnection->query(
        QStringLiteral("SELECT KZuFzg FROM T_KFZ WHERE ID=?"), {gCurrentVehicleID});
    loadNameLists();
    FLastEntries = entry::loadLastEntries(*gConnection, gCurrentVehicleID);

    setWindowTitle(QStringLiteral("Fahrtenbuch für ") +
                   (vehicle.isEmpty() ? QString() : vehicle["KZuFzg"].asString()));

    FLastArrival = QDateTime();
    if (const auto& last = FLastEntries.last) {
        if (last->isOpeningEntry()) {
            sgLFahrt->item(0, 4)->setText(QString::number(last->arrivalKm));
        } else {
            BtRueckfahrt->setEnabled(true);
            sgLFahrt->item(0, 0)->setText(last->arrival.toString(QStringLiteral("dd.MM hh:mm")));
            Kalender->setSelectedDate(last->arrival.date());
            sgLFahrt->item(0, 1)->setText(last->startName);
            sgLFahrt->item(0, 2)->setText(last->destinationName);
            sgLFahrt->item(0, 3)->setText(last->purposeName);
            sgLFahrt->item(0, 4)->setText(QString::number(last->arrivalKm));
            sgLFahrt->item(0, 5)->setText(last->kindAbbreviation);
        }
        FLastArrival = last->arrival;
    }

    setFieldText(Ekm, QString());
    setFieldText(EkmStand, QString());
    setKindIndex(0);

    fillPlaceItems(cbVon);
    fillPlaceItems(Cbnach);
    setItems(Cbzweck, FPurposeNames);
    setItems(CbKategorie, FCategoryNames);
    setItems(CbFahrer, FDriverNames);
    CbFahrer->setEnabled(false);

    db::datetext::setLongTimeFormat(QStringLiteral("hh:mm"));
    Verwerfen();
}

void TF_Eingabe::fillPlaceItems(QComboBox* box) {
    setItems(box, FPlaceNames);
}

void TF_Eingabe::SGfuellen() {
    FRawTrips->setTrips({});
    std::vector<entry::RawTrip> trips;
    if (const auto key = entry::vehicleKeyOf(*gConnection, gCurrentVehicleID))
        trips = entry::loadRawTrips(*gConnection, *key);
    if (trips.empty()) {
        m_dialogs.message(kNoRawTrips, platform::Icon::Information);
        return;
    }
    FRawTrips->setTrips(std::move(trips));
    selectRawTripRow(0);
    StringGrid1Click();
}

void TF_Eingabe::selectRawTripRow(int row) {
    FSelectingRowByCode = true;
    StringGrid1->setCurrentIndex(FRawTrips->index(row, 0));
    FSelectingRowByCode = false;
}

const entry::RawTrip* TF_Eingabe::currentRawTrip() const {
    return FRawTrips->trip(StringGrid1->currentIndex().row());
}

void TF_Eingabe::StringGrid1Click() {
    if (FRawTrips->rowCount() > 0)
        DatInEdit();
}

void TF_Eingabe::DatInEdit() {
    const entry::RawTrip* trip = currentRawTrip();
    if (!trip)
        return;
    EAnkunft->setEnabled(true);

    // A trip without a usable date is completed by hand like one before 2003.
    const std::optional<QDateTime> start = trip->start();
    const std::optional<QDateTime> arrival = trip->arrival();
    if (!start || start->date() < kEarliestDate) {
        m_dialogs.message(kDateBefore2003, platform::Icon::Information);
        Kalender->setSelectedDate(kEarliestDate);
        setFieldText(EAbfahrt, QString());
        Kalender->setEnabled(true);
        EAbfahrt->setEnabled(true);
    } else {
        // A start at exactly midnight still carries its date and the time 00:00.
        Kalender->setSelectedDate(start->date());
        setFieldText(EAbfahrt, timeOfDay(*start));
        Kalender->setEnabled(false);
        EAbfahrt->setEnabled(false);
    }

    setFieldText(EAnkunft, arrival ? timeOfDay(*arrival) : QString());
    setFieldText(EkmStand, QString::number(trip->arrivalKm));

    Cbnach->setEditText(trip->place.isEmpty() ? kNoInformation : trip->place);
    Cbzweck->setEditText(trip->reason.isEmpty() ? kNoInformation : trip->reason);
    CbKategorie->setEditText(trip->category.isEmpty() ? kDefaultCategory : trip->category);
    const QString driver = entry::rawTripCell(*trip, 4);
    CbFahrer->setEditText(driver == entry::kUnknownDriver ? kNoInformation : driver);
    CbFahrer->setEnabled(true);

    setKindIndex(entry::kindIndexOfLetter(trip->kind));
    EAnkunft->setEnabled(entry::isTimeEmpty(EAnkunft->displayText()));

    if (trip->arrivalKm != 0) {
        EkmStand->setEnabled(false);
        setFieldText(Ekm, QString::number(trip->arrivalKm - trip->startKm));
        Ekm->setEnabled(false);
        const QString lastDestination = lastTripCell(2);
        const bool startsWhereLastEnded =
            lastTripCell(4) == QString::number(trip->startKm) && !lastDestination.isEmpty();
        cbVon->setEditText(startsWhereLastEnded ? lastDestination : kNoInformation);
        cbVon->setEnabled(!startsWhereLastEnded);
    } else {
        // The cable was pulled during the trip: arrival time and reading are
        // to be typed; the reading starts at the departure reading.
        m_dialogs.message(kCableRemoved, platform::Icon::Warning);
        setFieldText(EkmStand, QString::number(trip->startKm));
        // A distance left from the previously loaded trip would belong to
        // another trip.
        setFieldText(Ekm, QString());
        EkmStand->setEnabled(true);
        Ekm->setEnabled(true);
    }
}

void TF_Eingabe::Verwerfen() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Kalender, EAbfahrt, EAnkunft, Ekm, EkmStand, Cbnach})
        w->setEnabled(true);
    cbVon->setEnabled(false);

    const QString lastDestination = lastTripCell(2);
    if (lastDestination.isEmpty() || lastDestination == kNoInformation)
        cbVon->setEnabled(true);
    cbVon->setEditText(cbVon->isEnabled() ? kNoInformation : lastDestination);

    Cbnach->setEditText(kNoInformation);
    Cbzweck->setEditText(kNoInformation);
    CbKategorie->setEditText(kDefaultCategory);
    CbFahrer->setEditText(kNoInformation);
    for (QLineEdit* field : {Ekm, EkmStand, EAbfahrt, EAnkunft})
        setFieldText(field, QString());

    setKindIndex(kBusiness);
    cbxStammfahrt->setChecked(false);

    if (FLastEntries.last && FLastEntries.last->arrival.isValid())
        Kalender->setSelectedDate(std::max(FLastEntries.last->arrival.date(), kEarliestDate));

    MBemerkungen->clear();
    btSchliessenSpeichern->setText(kCaptionClose);
    btSchliessenSpeichern->setAccessibleName(kCaptionClose);
    btAbbrechen->setVisible(false);
}

void TF_Eingabe::kmFormat() {
    auto rewrite = [this](QLineEdit* field, QString (*format)(int)) {
        const QString text = field->displayText();
        if (entry::isNumberEmpty(text))
            setFieldText(field, format(0));
        else if (const auto value = entry::parseNumber(text))
            setFieldText(field, format(*value));
    };
    rewrite(Ekm, &entry::formatKm);
    rewrite(EkmStand, &entry::formatKmStand);
}

// --- field handlers ---

void TF_Eingabe::markChanged() {
    btSchliessenSpeichern->setText(kCaptionSave);
    btSchliessenSpeichern->setAccessibleName(kCaptionSave);
    btAbbrechen->setVisible(true);
}

int TF_Eingabe::kindIndex() const {
    return FKindButtons->checkedId();
}

void TF_Eingabe::setKindIndex(int index) {
    if (QAbstractButton* button = FKindButtons->button(index); button && !button->isChecked())
        button->setChecked(true); // runs RGFahrtartClick
}

QString TF_Eingabe::lastTripCell(int column) const {
    return sgLFahrt->item(0, column)->text();
}

int TF_Eingabe::referenceKm() const {
    return lastTripCell(4).toInt();
}

void TF_Eingabe::setFieldText(QLineEdit* field, const QString& text) {
    if (field->displayText() == text)
        return;
    field->setText(text);
    // Typing starts at the first position, as in a fresh masked field.
    field->setCursorPosition(0);
}

QString TF_Eingabe::comboDefault(const QComboBox* box) const {
    return box == CbKategorie ? kDefaultCategory : kNoInformation;
}

void TF_Eingabe::RGFahrtartClick() {
    const int kind = kindIndex();
    const QString lastDestination = lastTripCell(2);
    const QString from = cbVon->currentText();
    if (kind == kPrivate && from != kNoInformation) {
        if (!lastDestination.isEmpty()) {
            // A private trip may start at the last destination or nowhere in
            // particular.
            setItems(cbVon, {kNoInformation, from});
            cbVon->setCurrentIndex(1);
        }
        cbVon->setEnabled(true);
        return;
    }
    fillPlaceItems(cbVon);
    if (!lastDestination.isEmpty() && lastDestination != kNoInformation) {
        cbVon->setEnabled(false);
        cbVon->setEditText(lastDestination);
    } else {
        cbVon->setEditText(from);
    }
    if (kind == kCommute)
        Cbzweck->setEditText(kWorkTrip);
}

void TF_Eingabe::comboChange(QComboBox* box) {
    markChanged();
    QLineEdit* edit = box->lineEdit();
    const entry::TypeAheadResult result =
        entry::completeTypeAhead(edit->text(), edit->cursorPosition(), itemsOf(box));
    edit->setText(result.text);
    edit->setCursorPosition(result.caret);
    if (result.openList) {
        if (!box->view()->isVisible())
            box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(result.matchIndex, box->modelColumn()));
    } else {
        box->hidePopup();
    }
}

void TF_Eingabe::comboExit(QComboBox* box) {
    const QString text = entry::trimOnExit(box->currentText(), comboDefault(box));
    if (text != box->currentText())
        box->setEditText(text);
}

void TF_Eingabe::timeFieldChange(QLineEdit* field) {
    if (timeComplete(field))
        focusNextChild();
}

void TF_Eingabe::timeFieldExit(QLineEdit* field) {
    setFieldText(field, entry::normaliseTimeText(field->displayText()));
}

entry::KmFields TF_Eingabe::kmFields() const {
    entry::KmFields fields;
    fields.kmStand = EkmStand->displayText();
    fields.km = Ekm->displayText();
    fields.kmStandEnabled = EkmStand->isEnabled();
    fields.kmEnabled = Ekm->isEnabled();
    fields.referenceKm = referenceKm();
    fields.cardMode = FCardMode;
    if (const entry::RawTrip* trip = currentRawTrip(); FCardMode && trip)
        fields.rawStartKm = trip->startKm;
    return fields;
}

void TF_Eingabe::applyKmExit(const entry::KmExitResult& result) {
    if (result.error) {
        m_dialogs.beep();
        m_dialogs.message(entry::kInputError, platform::Icon::Error);
        focusField(result.errorField);
        return;
    }
    setFieldText(EkmStand, result.kmStand);
    setFieldText(Ekm, result.km);
}

void TF_Eingabe::EkmStandExit() {
    applyKmExit(entry::EkmStandExit(kmFields()));
}

void TF_Eingabe::EkmExit() {
    applyKmExit(entry::EkmExit(kmFields()));
}

void TF_Eingabe::focusField(const QString& objectName) {
    auto* field = objectName.isEmpty() ? nullptr : findChild<QWidget*>(objectName);
    if (!field)
        return;
    // Sending the user back to a field is no leaving of the field that the
    // focus was about to enter.
    FRefocusing = true;
    field->setFocus(Qt::OtherFocusReason);
    FRefocusing = false;
}

bool TF_Eingabe::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || FRefocusing || !isExitReason(reason) || !widget->isEnabled() || !isVisible())
            break;
        if (watched == EAbfahrt || watched == EAnkunft)
            timeFieldExit(static_cast<QLineEdit*>(watched));
        else if (watched == EkmStand)
            EkmStandExit();
        else if (watched == Ekm)
            EkmExit();
        else if (auto* box = qobject_cast<QComboBox*>(watched))
            comboExit(box);
        break;
    }
    case QEvent::MouseButtonRelease:
        // A click into a masked field selects all of it, ready to be overtyped.
        if (auto* field = qobject_cast<QLineEdit*>(watched)) {
            field->selectAll();
        } else if (watched == StringGrid1->viewport()) {
            FRowChangedByMouse = false;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == StringGrid1->viewport())
            FRowChangedByMouse = true;
        break;
    case QEvent::KeyPress: {
        // While a name box's list is open it holds the keyboard; typing goes on
        // in the box's text.
        auto* key = static_cast<QKeyEvent*>(event);
        for (QComboBox* box : {cbVon, Cbnach, Cbzweck, CbKategorie, CbFahrer}) {
            if (watched != box->view())
                continue;
            const bool editing = !key->text().isEmpty() && key->text().at(0).isPrint();
            const bool moving = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                                key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                                key->key() == Qt::Key_Home || key->key() == Qt::Key_End;
            if (editing || moving) {
                QApplication::sendEvent(box->lineEdit(), event);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- buttons ---

void TF_Eingabe::btSchliessenSpeichernClick() {
    if (btSchliessenSpeichern->text() != kCaptionSave) {
        close();
        return;
    }
    entry::TripSnapshot snapshot;
    entry::TripFields& f = snapshot.fields;
    f.abfahrt = EAbfahrt->displayText();
    f.kalender = Kalender->selectedDate();
    f.ankunft = EAnkunft->displayText();
    f.ankunftEnabled = EAnkunft->isEnabled();
    f.von = cbVon->currentText();
    f.nach = Cbnach->currentText();
    f.kmStand = EkmStand->displayText();
    f.km = Ekm->displayText();
    f.zweck = Cbzweck->currentText();
    f.kind = static_cast<entry::TripKind>(std::max(0, kindIndex()));
    f.cardMode = FCardMode;
    snapshot.kategorie = CbKategorie->currentText();
    snapshot.fahrer = CbFahrer->currentText();
    snapshot.bemerkung = MBemerkungen->toPlainText();
    snapshot.stammfahrt = cbxStammfahrt->isChecked();
    if (const entry::RawTrip* trip = currentRawTrip(); FCardMode && trip)
        snapshot.rawTrip =
            entry::RawTripRef{trip->id, trip->startKm, trip->start().value_or(QDateTime())};
    snapshot.lastArrival = FLastArrival;
    snapshot.referenceKm = referenceKm();
    snapshot.vehicleId = gCurrentVehicleID;

    const entry::SaveOutcome outcome = entry::saveTrip(*gConnection, m_dialogs, snapshot);
    if (!outcome.saved) {
        focusField(outcome.focusField);
        return;
    }
    Reload();
    StammfahrtenLesen(0);
    if (FCardMode)
        SGfuellen();
}

void TF_Eingabe::BtverwerfenClick() {
    Verwerfen();
}

void TF_Eingabe::btAbbrechenClick() {
    close();
}

void TF_Eingabe::BtRueckfahrtClick() {
    const auto& last = FLastEntries.last;
    if (!last || last->isOpeningEntry())
        return;
    Cbnach->setEditText(lastTripCell(1));
    const int distance =
        FLastEntries.previous ? last->arrivalKm - FLastEntries.previous->arrivalKm : 0;
    setFieldText(EkmStand, entry::formatKmStand(last->arrivalKm + distance));
    setFieldText(Ekm, entry::formatKm(distance));
    Cbzweck->setEditText(lastTripCell(3));
    CbKategorie->setEditText(last->categoryName);
    CbFahrer->setEditText(last->driverName);
    setKindIndex(last->kind - 1);
    // Entries saved without times carry 1 January 2002; the calendar keeps
    // dates from 2003 on.
    const QDate arrival = last->arrival.date();
    Kalender->setSelectedDate(arrival == db::datetext::noInspectionDate()
                                  ? m_clock.today()
                                  : std::max(arrival, kEarliestDate));
    EAbfahrt->setFocus(Qt::OtherFocusReason);
}

// --- standard trips ---

void TF_Eingabe::StammfahrtenLesen(int) {
    sgStammfahrten->setRowCount(0);
    FStandardTrips.clear();
    std::optional<int> from;
    if (cbVon->currentText() != kNoInformation) {
        from = entry::placeIdOfName(*gConnection, cbVon->currentText());
        if (!from) {
            m_dialogs.beep();
            return;
        }
    }
    FStandardTrips = entry::readStandardTrips(*gConnection, from);
    sgStammfahrten->setRowCount(int(FStandardTrips.size()));
    for (int r = 0; r < int(FStandardTrips.size()); ++r) {
        const entry::StandardTripRow& trip = FStandardTrips[size_t(r)];
        const QString cells[] = {trip.vonName, trip.nachName, trip.zweckName, trip.artAbbreviation};
        for (int c = 0; c < 4; ++c)
            sgStammfahrten->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (FStandardTrips.empty())
        m_dialogs.beep();
}

void TF_Eingabe::StammfahrtUebernehmen() {
    const int row = sgStammfahrten->currentRow();
    if (row < 0 || row >= int(FStandardTrips.size()))
        return;
    // The grid line stands for one row of the table, so two standard trips
    // that show alike are still told apart by distance and category.
    const entry::StandardTripRow trip = FStandardTrips[size_t(row)];
    if (!FCardMode) {
        cbVon->setEditText(trip.vonName);
        setFieldText(Ekm, entry::formatKm(trip.km));
        setFieldText(EkmStand, entry::formatKmStand(referenceKm() + trip.km));
    }
    Cbnach->setEditText(trip.nachName);
    Cbzweck->setEditText(trip.zweckName);
    CbKategorie->setEditText(trip.kategorieName);
    if (trip.art >= 1 && trip.art <= 4)
        setKindIndex(trip.art - 1);
    markChanged();
    (EAnkunft->isEnabled() ? static_cast<QWidget*>(EAnkunft) : Cbnach)
        ->setFocus(Qt::OtherFocusReason);
}
