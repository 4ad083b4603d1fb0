/*
 * Builds the vehicle-management window and keeps it in step with the program-wide vehicle arrays,
 * which are read by the combo box position: index i of cbKFZ is entry i of gVehicleNames,
 * gVehicleKm, gVehicleIDs and the rest. Each activation remembers the shown name, refills the list
 * and calls Einlesen, which picks the remembered or first vehicle, copies its values into the
 * fields and lets MerkPunkte show or hide the marked-point grid and set the width. Edits go
 * through Aenderung, which enables saving. Saving and closing write to the database and then
 * Reload reads the arrays again. New vehicles and the card list editor are reached only by
 * signals.
 */
#include "KFZmaske.h"

#include "masterdata/VehicleRules.h"
#include "masterdata/VehicleStore.h"

#include "app/DBAccess.h"
#include "app/ErrorReporter.h"
#include "app/MaskedNumber.h"
#include "app/ReadableWhenDisabled.h"
#include "app/WindowCentring.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <vector>

using namespace masterdata;

namespace {

// The close button reads "Schließen" while nothing is changed and "Abbrechen" once Aenderung has
// run.
const QString kCaptionClose = QStringLiteral("Schließen");
const QString kCaptionCancel = QStringLiteral("Abbrechen");
const QString kReadingTooLow =
    QStringLiteral("Inspektionskilometerstand muß höher als aktueller Kilometerstand sein.");
const QString kReadingNotWhole =
    QStringLiteral("Bitte geben Sie den Inspektionskilometerstand als ganze Zahl ein.");
const QString kDateInPast = QStringLiteral("Das Datum der Inspektion muß in der Zukunft liegen.");
const QString kCloseTitle = QStringLiteral("Achtung");
const QString kCloseQuestion =
    QStringLiteral("Mit einem abgeschlossenen Fahrzeug können keine Fahrten mehr erfasst "
                   "werden. Trotzdem abschließen?");

// The narrow width holds the left column, whose controls end at x 388; the wide one adds the grid,
// which runs from x 404 to 788.
constexpr int kNarrowWidth = 400;
constexpr int kWideWidth = 800;
constexpr int kHeight = 300;

// The buddy lets the &-mnemonic in the label text move the focus to the field.
QLabel* addLabel(QWidget* parent, const QString& text, const QRect& geometry, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setBuddy(buddy);
    return label;
}

QPushButton* addButton(QWidget* parent, const QString& text, const QString& name,
                       const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// Lays the buttons out side by side across the row, each as wide as its
// caption needs plus an equal share of the room that is left.
void placeButtonRow(const std::vector<QPushButton*>& buttons, const QRect& row) {
    // Worked example: four buttons in the 376-pixel row leave three gaps, 24 pixels; if the
    // captions need 280, needed is 304 and each button gets (376 − 304) / 4 = 18 extra. If the
    // captions need more than the row, extra is 0 and the row runs past its right edge. The count
    // is a divisor, so the list must hold at least one button.
    constexpr int kGap = 8;
    int needed = kGap * int(buttons.size() - 1);
    for (QPushButton* button : buttons)
        needed += button->sizeHint().width();
    const int extra = std::max(0, row.width() - needed) / int(buttons.size());
    int x = row.left();
    for (QPushButton* button : buttons) {
        const int width = button->sizeHint().width() + extra;
        button->setGeometry(x, row.top(), width, row.height());
        x += width + kGap;
    }
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent; the fixed size starts narrow
// and MerkPunkte widens it for memory-card vehicles.
TF_KFZ::TF_KFZ(platform::UserDialogs& dialogs, platform::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("F_KFZ"));
    setWindowTitle(QStringLiteral("Fahrzeugverwaltung"));
    buildControls();
    connectHandlers();
    setFixedSize(kNarrowWidth, kHeight);
}

void TF_KFZ::buildControls() {
    cbKFZ = new QComboBox(this);
    cbKFZ->setObjectName(QStringLiteral("cbKFZ"));
    cbKFZ->setGeometry(12, 28, 376, 26);
    addLabel(this, QStringLiteral("&Kennzeichen, Fahrzeug"), QRect(12, 8, 300, 18), cbKFZ);

    eKMStand = new QLineEdit(this);
    eKMStand->setObjectName(QStringLiteral("eKMStand"));
    eKMStand->setGeometry(12, 82, 110, 26);
    eKMStand->setEnabled(false);
    keepReadableWhenDisabled(eKMStand);
    addLabel(this, QStringLiteral("Kilometerstand"), QRect(12, 62, 110, 18), eKMStand);

    cbEingabeart = new QComboBox(this);
    cbEingabeart->setObjectName(QStringLiteral("cbEingabeart"));
    cbEingabeart->addItems(
        {QStringLiteral("manuell"), QStringLiteral("Travio"), QStringLiteral("Vemo")});
    cbEingabeart->setGeometry(134, 82, 120, 26);
    cbEingabeart->setEnabled(false);
    keepReadableWhenDisabled(cbEingabeart);
    addLabel(this, QStringLiteral("Eingabeart"), QRect(134, 62, 120, 18), cbEingabeart);

    EFahrzeug_ID = new QLineEdit(this);
    EFahrzeug_ID->setObjectName(QStringLiteral("EFahrzeug_ID"));
    EFahrzeug_ID->setGeometry(266, 82, 122, 26);
    EFahrzeug_ID->setEnabled(false);
    keepReadableWhenDisabled(EFahrzeug_ID);
    addLabel(this, QStringLiteral("Fahrzeug-ID"), QRect(266, 62, 122, 18), EFahrzeug_ID);

    BtEichen = addButton(this, QStringLiteral("Speicherkarte"), QStringLiteral("BtEichen"),
                         QRect(266, 114, 122, 28));
    BtEichen->setVisible(false);

    GBInspektion = new QGroupBox(QStringLiteral("nächste Inspektion"), this);
    GBInspektion->setObjectName(QStringLiteral("GBInspektion"));
    GBInspektion->setGeometry(12, 150, 376, 92);
    ChBkm = new QCheckBox(QStringLiteral("Kilometer&stand ?"), GBInspektion);
    ChBkm->setObjectName(QStringLiteral("ChBkm"));
    ChBkm->setGeometry(12, 26, 150, 24);
    eInspKM = new QLineEdit(GBInspektion);
    eInspKM->setObjectName(QStringLiteral("eInspKM"));
    // Up to seven optional digits with a blank as fill character, so an unfilled field displays
    // blanks rather than an empty text; the code therefore tests displayText with isNumberEmpty
    // and parseNumber.
    eInspKM->setInputMask(QStringLiteral("9999999; "));
    eInspKM->setMaxLength(7);
    eInspKM->setGeometry(170, 24, 120, 26);
    eInspKM->setAccessibleName(QStringLiteral("Kilometerstand der nächsten Inspektion"));
    ChBDat = new QCheckBox(QStringLiteral("&Datum ?"), GBInspektion);
    ChBDat->setObjectName(QStringLiteral("ChBDat"));
    ChBDat->setGeometry(12, 58, 150, 24);
    // The boxes react where their indicator and text are.
    for (QCheckBox* box : {ChBkm, ChBDat})
        box->resize(box->sizeHint().width(), box->height());
    dtpInspDat = new QDateEdit(GBInspektion);
    dtpInspDat->setObjectName(QStringLiteral("dtpInspDat"));
    dtpInspDat->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpInspDat->setCalendarPopup(true);
    dtpInspDat->setGeometry(170, 56, 120, 26);
    dtpInspDat->setAccessibleName(QStringLiteral("Datum der nächsten Inspektion"));

    LMerkpunkte = new QLabel(QStringLiteral("Merkpunkte des Fahrzeugs:"), this);
    LMerkpunkte->setObjectName(QStringLiteral("LMerkpunkte"));
    LMerkpunkte->setGeometry(404, 8, 384, 18);
    // The grid starts with one row, and MerkPunkte never lets it drop below one, so a vehicle
    // without marked points shows one blank row.
    SGMP = new QTableWidget(1, 4, this);
    SGMP->setObjectName(QStringLiteral("SGMP"));
    SGMP->setGeometry(404, 28, 384, 214);
    SGMP->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("km-Stand"),
                                     QStringLiteral("Fahrer"), QStringLiteral("Bemerkung")});
    SGMP->verticalHeader()->hide();
    SGMP->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    SGMP->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SGMP->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {111, 50, 64, 105};
    for (int c = 0; c < 4; ++c)
        SGMP->setColumnWidth(c, widths[c]);
    // The Datum column shows date and time in full, the others their header.
    SGMP->setColumnWidth(
        0, std::max(widths[0],
                    fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 10));
    // Kilometres and driver widen to their header text; the remark column needs no width of its
    // own because the last section stretches.
    for (int c = 1; c < 3; ++c)
        SGMP->setColumnWidth(c, std::max(widths[c], SGMP->horizontalHeader()->sectionSizeHint(c)));
    SGMP->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGMP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LMerkpunkte->setBuddy(SGMP);
    // Hidden until a memory-card vehicle is shown; MerkPunkte switches both together with the
    // window width.
    LMerkpunkte->setVisible(false);
    SGMP->setVisible(false);

    BtNeu = addButton(this, QStringLiteral("Neu"), QStringLiteral("BtNeu"), {});
    BtSpeichern = addButton(this, QStringLiteral("Speichern"), QStringLiteral("BtSpeichern"), {});
    BtSpeichern->setEnabled(false);
    BtAbschliessen =
        addButton(this, QStringLiteral("Abschliessen"), QStringLiteral("BtAbschliessen"), {});
    BtAbschliessen->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    btSchliessen = addButton(this, kCaptionCancel, QStringLiteral("btSchliessen"), {});
    placeButtonRow({BtNeu, BtSpeichern, BtAbschliessen, btSchliessen}, QRect(12, 258, 376, 30));
    btSchliessen->setText(QStringLiteral("abbrechen"));

    // The display-only fields are left out of the chain, and the grid comes last.
    setTabOrder(cbKFZ, BtEichen);
    setTabOrder(BtEichen, ChBkm);
    setTabOrder(ChBkm, eInspKM);
    setTabOrder(eInspKM, ChBDat);
    setTabOrder(ChBDat, dtpInspDat);
    setTabOrder(dtpInspDat, BtNeu);
    setTabOrder(BtNeu, BtSpeichern);
    setTabOrder(BtSpeichern, BtAbschliessen);
    setTabOrder(BtAbschliessen, btSchliessen);
    setTabOrder(btSchliessen, SGMP);
}

void TF_KFZ::connectHandlers() {
    // activated and textEdited fire only on user action, so Einlesen and kmFormat can set the list
    // and the text without starting these handlers again. dateChanged also fires on programmatic
    // changes, which is why every programmatic date change here blocks its signals.
    connect(cbKFZ, &QComboBox::activated, this, guard(this, &TF_KFZ::cbKFZChange));
    connect(eInspKM, &QLineEdit::textEdited, this, guard(this, &TF_KFZ::eInspKMChange));
    connect(dtpInspDat, &QDateEdit::dateChanged, this,
            [this](QDate) { guarded([&] { eInspDatChange(); }); });
    connect(ChBkm, &QCheckBox::clicked, this, guard(this, &TF_KFZ::ChBkmClick));
    connect(ChBDat, &QCheckBox::clicked, this, guard(this, &TF_KFZ::ChBDatClick));
    connect(BtNeu, &QPushButton::clicked, this, guard(this, &TF_KFZ::BtNeuClick));
    connect(BtSpeichern, &QPushButton::clicked, this, guard(this, &TF_KFZ::BtSpeichernClick));
    connect(BtAbschliessen, &QPushButton::clicked, this, guard(this, &TF_KFZ::btAbschliessenClick));
    connect(BtEichen, &QPushButton::clicked, this, guard(this, &TF_KFZ::BtEichenClick));
    connect(btSchliessen, &QPushButton::clicked, this, guard(this, &TF_KFZ::btSchliessenClick));
    // Both fields are watched, but a focus-out of either one reformats only the inspection
    // reading.
    for (QWidget* field : {static_cast<QWidget*>(eKMStand), static_cast<QWidget*>(eInspKM)})
        field->installEventFilter(this);
}

// --- activation and closing ---

bool TF_KFZ::event(QEvent* event) {
    // The base class handles the event first, so FormActivate runs after Qt has processed the
    // activation.
    const bool result = QWidget::event(event);
    if (m_activation.isActivation(event))
        guarded([&] { FormActivate(); });
    return result;
}

void TF_KFZ::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a show requested by the program centres the window; a show coming from the window
    // system leaves it where it is.
    if (!event->spontaneous())
        centreOverOwner(this);
}

void TF_KFZ::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    guarded([&] { FormClose(); });
}

bool TF_KFZ::eventFilter(QObject* watched, QEvent* event) {
    // A click into the inspection reading selects it whole, so typing replaces the number; the
    // event still goes on to the field.
    if (watched == eInspKM && event->type() == QEvent::MouseButtonRelease) {
        eInspKM->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        guarded([&] { kmFormat(); });
    }
    return QWidget::eventFilter(watched, event);
}

// Every activation refills the list from the vehicle arrays as they stand and
// shows the vehicle that was shown before, if it is still there.
void TF_KFZ::FormActivate() {
    // The minimum is lowered before Einlesen sets a date, because QDateEdit clamps a date below
    // its minimum and an older stored date would otherwise show as the previous vehicle's minimum.
    lowerEarliestDate();
    // The name is taken before the refill, because fillVehicleList leaves no entry selected and
    // Einlesen then looks for this name.
    if (cbKFZ->currentIndex() >= 0)
        m_rememberedVehicle = cbKFZ->currentText();
    fillVehicleList();
    dtpInspDat->setEnabled(true);
    Einlesen();
    cbKFZChange();
}

// The remembered name is kept, so the next activation refills the list and shows the same vehicle
// again.
void TF_KFZ::FormClose() {
    cbKFZ->clear();
    eKMStand->clear();
    eInspKM->clear();
}

void TF_KFZ::fillVehicleList() {
    cbKFZ->clear();
    // Bounded by both the count and the name list, so a count larger than the list adds only the
    // names present.
    for (int i = 0; i < gVehicleCount && i < gVehicleNames.size(); ++i)
        cbKFZ->addItem(gVehicleNames[i]);
    cbKFZ->setCurrentIndex(-1);
}

// --- showing a vehicle ---

int TF_KFZ::shownIndex() const {
    // A position beyond gVehicleCount counts as no vehicle shown, so callers read the arrays only
    // at a valid index.
    const int i = cbKFZ->currentIndex();
    return i >= 0 && i < gVehicleCount ? i : -1;
}

void TF_KFZ::lowerEarliestDate() {
    const QSignalBlocker block(dtpInspDat);
    dtpInspDat->setMinimumDate(db::datetext::noDate());
}

void TF_KFZ::setInspectionDate(const QDate& date) {
    const QSignalBlocker block(dtpInspDat);
    dtpInspDat->setDate(date);
}

void TF_KFZ::Einlesen() {
    // Example: if the remembered "HH-AB 12" is no longer in the list, findText gives −1 and the
    // first vehicle is shown; an empty list leaves nothing selected.
    if (cbKFZ->currentIndex() < 0 && cbKFZ->count() > 0) {
        const int remembered = m_rememberedVehicle.isEmpty()
                                   ? -1
                                   : cbKFZ->findText(m_rememberedVehicle, Qt::MatchExactly);
        cbKFZ->setCurrentIndex(remembered >= 0 ? remembered : 0);
    }
    const int i = shownIndex();
    // With nothing shown, the fields are emptied, saving and closing are disabled and the window
    // goes back to its narrow width.
    if (i < 0) {
        eKMStand->clear();
        EFahrzeug_ID->clear();
        eInspKM->clear();
        BtEichen->setVisible(false);
        BtSpeichern->setEnabled(false);
        BtAbschliessen->setEnabled(false);
        btSchliessen->setText(kCaptionClose);
        setFixedWidth(kNarrowWidth);
        return;
    }
    const int method = gVehicleInputMethods[i];
    eKMStand->setText(QString::number(gVehicleKm[i]));
    cbEingabeart->setCurrentIndex(method);
    // The card list editor button needs both a memory-card vehicle and enableCardListEditor having
    // run.
    BtEichen->setVisible(method == kCardInput && m_cardListEditor);
    // A negative device number or the manual method shows an empty field.
    EFahrzeug_ID->setText(gVehicleDeviceIDs[i] < 0 || method == kManualInput
                              ? QString()
                              : QString::number(gVehicleDeviceIDs[i]));

    // A stored inspection reading of 0 means none: the field is emptied and disabled and the box
    // is cleared.
    const bool hasKm = gVehicleInspKm[i] != 0;
    eInspKM->setEnabled(hasKm);
    eInspKM->setText(hasKm ? QString::number(gVehicleInspKm[i]) : QString());
    ChBkm->setChecked(hasKm);

    const bool hasDate = gVehicleInspDates[i] != db::datetext::noDateText();
    dtpInspDat->setEnabled(hasDate);
    // Without a date the disabled picker shows today, not the last vehicle's date.
    const auto stored = db::datetext::parseDisplay(gVehicleInspDates[i]);
    // An undated vehicle, or a date text that parseDisplay cannot read, shows today in the
    // disabled picker.
    setInspectionDate(hasDate && stored ? stored->date() : m_clock.today());
    ChBDat->setChecked(hasDate);

    BtNeu->setEnabled(true);
    BtSpeichern->setEnabled(false);
    btSchliessen->setText(kCaptionClose);

    // Example with today 10.05: a stored, enabled date of 01.05 becomes the minimum, so the past
    // date stays visible unclamped; otherwise the minimum is today. Saving still refuses any date
    // before today.
    const QDate today = m_clock.today();
    {
        const QSignalBlocker block(dtpInspDat);
        dtpInspDat->setMinimumDate(
            dtpInspDat->isEnabled() && dtpInspDat->date() < today ? dtpInspDat->date() : today);
    }

    // Closing needs at least one open vehicle, this vehicle not already closed, a visible name,
    // and anything but the sample vehicle.
    BtAbschliessen->setEnabled(openVehicleCount() >= 1 && !gVehicleClosed[i] &&
                               !cbKFZ->currentText().isEmpty() &&
                               gVehicleIDs[i] != kSampleVehicleId);
    MerkPunkte();
}

void TF_KFZ::MerkPunkte() {
    const int i = shownIndex();
    const bool card = i >= 0 && gVehicleInputMethods[i] == kCardInput;
    LMerkpunkte->setVisible(card);
    SGMP->setVisible(card);
    if (!card) {
        setFixedWidth(kNarrowWidth);
        return;
    }
    setFixedWidth(kWideWidth);
    // Old cells are cleared and the grid drops back to one row before the new points are counted.
    SGMP->clearContents();
    SGMP->setRowCount(1);
    const auto points = markedPoints(CardVehicleKey(gVehicleDeviceIDs[i], gVehicleNames[i]));
    // The row count follows the number of points, with a minimum of one.
    SGMP->setRowCount(std::max<int>(1, int(points.size())));
    int row = 0;
    for (const MarkedPoint& point : points) {
        const QString cells[] = {point.time, point.km, point.driver, point.remark};
        for (int c = 0; c < 4; ++c)
            SGMP->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
}

void TF_KFZ::Reload() {
    lowerEarliestDate();
    // The database object lives only for this reload; its vehicle sets are closed after the list
    // and fields have been refilled.
    TDataBase data(m_clock);
    LoadVehicleArrays(data);
    fillVehicleList();
    Einlesen();
    data.CloseVehicleSets();
}

void TF_KFZ::Aenderung() {
    BtSpeichern->setEnabled(true);
    btSchliessen->setText(kCaptionCancel);
}

// Example: "0012000" becomes "12000". Blank input and text that parseNumber rejects are left as
// they stand.
void TF_KFZ::kmFormat() {
    if (isNumberEmpty(eInspKM->displayText()))
        return;
    if (const auto value = parseNumber(eInspKM->displayText()))
        eInspKM->setText(QString::number(*value));
}

// This can run while the window is open, so the button is updated for the vehicle shown now and
// not only at the next Einlesen.
void TF_KFZ::enableCardListEditor() {
    m_cardListEditor = true;
    const int i = shownIndex();
    BtEichen->setVisible(i >= 0 && gVehicleInputMethods[i] == kCardInput);
}

void TF_KFZ::vehicleCreated(const QString& name) {
    if (!isVisible())
        return; // the next activation after the main window's reload shows it
    // The name makes Reload's Einlesen select the new vehicle, because fillVehicleList leaves no
    // entry selected.
    m_rememberedVehicle = name;
    Reload();
}

// --- field handlers ---

void TF_KFZ::cbKFZChange() {
    // The minimum is lowered first because Einlesen sets the date of the newly chosen vehicle.
    lowerEarliestDate();
    Einlesen();
}

void TF_KFZ::eInspKMChange() {
    // The field and its box follow the typed text only while a vehicle is shown; the window counts
    // as changed in either case.
    if (shownIndex() >= 0) {
        const bool filled = !isNumberEmpty(eInspKM->displayText());
        eInspKM->setEnabled(filled);
        ChBkm->setChecked(filled);
    }
    Aenderung();
}

void TF_KFZ::eInspDatChange() {
    if (shownIndex() >= 0) {
        const bool dated = dtpInspDat->date() != db::datetext::noDate();
        dtpInspDat->setEnabled(dated);
        ChBDat->setChecked(dated);
    }
    Aenderung();
}

// Ticking or clearing a box changes what a save writes, so it counts as a
// change of the inspection data.
void TF_KFZ::ChBkmClick() {
    eInspKM->setEnabled(ChBkm->isChecked());
    if (ChBkm->isChecked())
        eInspKM->setFocus();
    Aenderung();
}

// Ticking the box resets the picker to today, the earliest date a save accepts.
void TF_KFZ::ChBDatClick() {
    dtpInspDat->setEnabled(ChBDat->isChecked());
    if (ChBDat->isChecked()) {
        setInspectionDate(m_clock.today());
        dtpInspDat->setFocus();
    }
    Aenderung();
}

// --- buttons ---

void TF_KFZ::BtNeuClick() {
    Q_EMIT newVehicleRequested();
}

void TF_KFZ::BtEichenClick() {
    Q_EMIT cardListEditorRequested();
}

void TF_KFZ::btSchliessenClick() {
    close();
}

void TF_KFZ::BtSpeichernClick() {
    const int i = shownIndex();
    if (i < 0)
        return;
    // A disabled field saves 0 and a disabled picker saves noDateText: the same "none" values that
    // Einlesen reads back.
    int inspectionKm = 0;
    if (eInspKM->isEnabled()) {
        const auto value = parseNumber(eInspKM->displayText());
        // Example: with a current reading of 45000, an inspection reading of 45000 is refused as
        // too low; enabled but blank or unparseable text is refused as not a whole number. An
        // unreadable current reading counts as 0.
        if (!value || *value <= parseNumber(eKMStand->text()).value_or(0)) {
            m_dialogs.beep();
            m_dialogs.message(value ? kReadingTooLow : kReadingNotWhole, platform::Icon::Error);
            eInspKM->setFocus();
            return;
        }
        inspectionKm = *value;
    }
    QString inspectionDate = db::datetext::noDateText();
    if (dtpInspDat->isEnabled()) {
        if (dtpInspDat->date() < m_clock.today()) {
            m_dialogs.beep();
            m_dialogs.message(kDateInPast, platform::Icon::Error);
            dtpInspDat->setFocus();
            return;
        }
        inspectionDate = db::datetext::dateText(dtpInspDat->date());
    }
    TDataBase(m_clock).UpdateInspection(gVehicleIDs[i], inspectionKm, inspectionDate);
    // The name is remembered before Reload clears the list, so the same vehicle is shown after
    // saving.
    m_rememberedVehicle = cbKFZ->currentText();
    Reload();
}

void TF_KFZ::btAbschliessenClick() {
    const int i = shownIndex();
    // The button state is checked again here: with no vehicle shown, or with the sample vehicle,
    // nothing happens.
    if (i < 0 || gVehicleIDs[i] == kSampleVehicleId)
        return;
    if (!m_dialogs.question(kCloseQuestion, kCloseTitle, platform::Icon::Warning, true))
        return;
    closeVehicle(gVehicleIDs[i]);
    Reload();
}
