/*
 * Runs the window that creates one vehicle: its name, starting odometer reading and date, input
 * method with device vehicle number, and an optional next inspection by reading and date. As focus
 * leaves a field, handlers tidy the input: the name is trimmed, readings are rewritten as plain
 * numbers and the device number is checked. Speichern is enabled once the name and the starting
 * reading are filled. btSpeichernClick then checks the fields in turn and refuses a duplicate name
 * or an unfit device number; otherwise it inserts the vehicle through TDataBase, closes and emits
 * vehicleCreated. m_keepFieldsOnReturn is set before connectionSettingsRequested is emitted, so
 * the next activation keeps the fields instead of resetting them.
 */
#include "KFZNeuMaske.h"

#include "masterdata/VehicleRules.h"
#include "masterdata/VehicleStore.h"

#include "app/DBAccess.h"
#include "app/ErrorReporter.h"
#include "app/MaskedNumber.h"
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
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace masterdata;

namespace {

// Texts for the refusals and questions of btSpeichernClick, EIDExit and deviceNumberOk.
// kDeviceNumberTaken takes the number and then the owning vehicle's name.
const QString kDuplicate = QStringLiteral("Das Fahrzeug ist bereits vorhanden.");
const QString kInspectionKm =
    QStringLiteral("Der Inspektions-Kilometerstand muß größer als der Anfangskilometerstand sein.");
const QString kDateInPast = QStringLiteral("Das Datum der Inspektion muß in der Zukunft liegen.");
const QString kPositionError = QStringLiteral("Fehler an Position: ");
const QString kCalibrate = QStringLiteral("Wollen Sie das Fahrtenbuch jetzt eichen?");
const QString kStartKmNotWhole =
    QStringLiteral("Bitte geben Sie den Kilometerstand als ganze Zahl ein.");
const QString kInspectionKmNotWhole =
    QStringLiteral("Bitte geben Sie den Inspektions-Kilometerstand als ganze Zahl ein.");
const QString kDeviceNumberTaken =
    QStringLiteral("Die Fahrzeug-ID %1 gehört bereits zum Fahrzeug \"%2\". Jedes Fahrzeug mit "
                   "Speicherkarte braucht eine eigene Fahrzeug-ID.");

const QString kDeviceNumberRequired = QStringLiteral(
    "Ein Fahrzeug mit der Eingabeart \"Travio\" braucht seine Fahrzeug-ID: Bitte geben Sie die "
    "Nummer ein, unter der das Gerät im Fahrzeug seine Fahrten auf die Speicherkarte schreibt "
    "(eine ganze Zahl ab 0).");

// Earliest start date the picker accepts; FormShow sets it as the minimum.
const QDate kEarliestStartDate(2003, 1, 1);

// The mask gives seven digit places and shows a blank in each unfilled one. The handlers therefore
// read displayText and leave it to isNumberEmpty and parseNumber to decide what counts as empty or
// whole.
QLineEdit* readingField(const QString& name, const QString& hint) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setInputMask(QStringLiteral("9999999; "));
    field->setMaxLength(7);
    field->setToolTip(hint);
    field->setFixedWidth(110);
    return field;
}

QDateEdit* datePicker(const QString& name, const QString& hint) {
    auto* picker = new QDateEdit;
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    picker->setToolTip(hint);
    picker->setFixedWidth(110);
    return picker;
}

// Not auto-default, so a focused button does not become the default; keyPressEvent decides what
// Return presses.
QPushButton* button(const QString& text, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// A top-level window that stays above other windows; the clock supplies every "today" used for
// defaults and checks.
TF_KFZNeu::TF_KFZNeu(platform::UserDialogs& dialogs, platform::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("F_KFZNeu"));
    setWindowTitle(QStringLiteral("KFZ anlegen"));
    buildControls();
    connectHandlers();
}

void TF_KFZNeu::buildControls() {
    eKFZ = new QLineEdit;
    eKFZ->setObjectName(QStringLiteral("eKFZ"));
    eKFZ->setToolTip(QStringLiteral("nach dem Prinzip AB-CD 1234, Mercedes 500SL"));
    eKFZ->setMinimumWidth(260);
    eAnfKM = readingField(QStringLiteral("eAnfKM"),
                          QStringLiteral("Fahrzeugkilometerstand zum Zeitpunkt der Anlegung des "
                                         "Fahrzeugs"));
    dtpStartDat = datePicker(
        QStringLiteral("dtpStartDat"),
        QStringLiteral("Erwerb des Fahrzeugs bzw. Beginn der Fahrtenbuchaufzeichnungen"));
    cbEingabeart = new QComboBox;
    cbEingabeart->setObjectName(QStringLiteral("cbEingabeart"));
    cbEingabeart->addItems(
        {QStringLiteral("manuell"), QStringLiteral("Travio"), QStringLiteral("Vemo")});
    cbEingabeart->setFixedWidth(110);
    EID = new QLineEdit;
    EID->setObjectName(QStringLiteral("EID"));
    EID->setFixedWidth(110);
    BtID_lesen = button(QStringLiteral("Fahrzeug-ID lesen"), QStringLiteral("BtID_lesen"));
    eInspKM = readingField(QStringLiteral("eInspKM"),
                           QStringLiteral("Kilometerstand der nächsten Inspektion (kann frei "
                                          "bleiben)"));
    ChBDat = new QCheckBox(QStringLiteral("Datum ?"));
    ChBDat->setObjectName(QStringLiteral("ChBDat"));
    ChBDat->setToolTip(QStringLiteral("Datum der nächsten Inspektion festlegen"));
    dtpInspDat = datePicker(QStringLiteral("dtpInspDat"),
                            QStringLiteral("Datum der nächsten Inspektion (kann frei bleiben)"));
    dtpInspDat->setAccessibleName(QStringLiteral("Datum der nächsten Inspektion"));

    BtSpeichern = button(QStringLiteral("&Speichern"), QStringLiteral("BtSpeichern"));
    // Starts disabled; eKFZChange enables it once the name and the starting reading are filled. As
    // the default button, it is also the one keyPressEvent presses from a field.
    BtSpeichern->setEnabled(false);
    BtSpeichern->setDefault(true);
    btVerwerfen = button(QStringLiteral("&Verwerfen"), QStringLiteral("btVerwerfen"));
    btAbbrechen = button(QStringLiteral("Abbrechen"), QStringLiteral("btAbbrechen"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    auto addRow = [form](const QString& text, QWidget* field, QLayout* row = nullptr) {
        auto* label = new QLabel(text);
        label->setBuddy(field);
        if (row)
            form->addRow(label, row);
        else
            form->addRow(label, field);
    };
    addRow(QStringLiteral("&Kennzeichen, Fahrzeug"), eKFZ);
    addRow(QStringLiteral("Kilome&terstand"), eAnfKM);
    addRow(QStringLiteral("&Beginn des Fahrtenbuchs"), dtpStartDat);
    addRow(QStringLiteral("&Eingabeart:"), cbEingabeart);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(EID);
    idRow->addWidget(BtID_lesen);
    idRow->addStretch();
    // The label's mnemonic leads to EID, while the row holds both the field and the read button.
    addRow(QStringLiteral("Fahrzeug - &ID"), EID, idRow);
    addRow(QStringLiteral("Nächste Inspektion bei Kilometerstan&d"), eInspKM);
    auto* inspectionDateRow = new QHBoxLayout;
    inspectionDateRow->addWidget(ChBDat);
    inspectionDateRow->addWidget(dtpInspDat);
    inspectionDateRow->addStretch();
    addRow(QStringLiteral("Nächste Inspektion a&m"), ChBDat, inspectionDateRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtSpeichern);
    buttons->addWidget(btVerwerfen);
    buttons->addWidget(btAbbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_KFZNeu::connectHandlers() {
    connect(BtSpeichern, &QPushButton::clicked, this, guard(this, &TF_KFZNeu::btSpeichernClick));
    connect(btVerwerfen, &QPushButton::clicked, this, guard(this, &TF_KFZNeu::btVerwerfenClick));
    connect(btAbbrechen, &QPushButton::clicked, this, guard(this, &TF_KFZNeu::btAbbrechenClick));
    connect(BtID_lesen, &QPushButton::clicked, this, guard(this, &TF_KFZNeu::BtID_lesenClick));
    // The name and the starting reading share one handler, because Speichern depends on both.
    connect(eKFZ, &QLineEdit::textChanged, this, guard(this, &TF_KFZNeu::eKFZChange));
    connect(eAnfKM, &QLineEdit::textChanged, this, guard(this, &TF_KFZNeu::eKFZChange));
    // activated fires only on a user's choice, so setCurrentIndex in btVerwerfenClick does not run
    // cbEingabeartChange and sets EID's state itself.
    connect(cbEingabeart, &QComboBox::activated, this, guard(this, &TF_KFZNeu::cbEingabeartChange));
    // clicked, unlike toggled, does not fire for setChecked, so chooseInspectionDate does not call
    // itself back.
    connect(ChBDat, &QCheckBox::clicked, this, guard(this, &TF_KFZNeu::ChBDatClick));
    // This window filters these fields' events to act on mouse release and on focus leaving.
    for (QWidget* field : {eKFZ, eAnfKM, eInspKM, EID})
        field->installEventFilter(this);
}

// --- activation, show and close ---

bool TF_KFZNeu::event(QEvent* event) {
    // The base handling runs before FormActivate.
    const bool result = QWidget::event(event);
    if (m_activation.isActivation(event))
        guarded([&] { FormActivate(); });
    return result;
}

void TF_KFZNeu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Only program shows reset the fields and recentre; spontaneous shows from the window system
    // leave both as they are.
    guarded([&] { FormShow(); });
    centreOverOwner(this);
}

// Return works as in a dialog: on a button it presses that button, in a
// field it saves, once saving is possible.
void TF_KFZNeu::keyPressEvent(QKeyEvent* event) {
    // Keys other than Return and Enter get the default handling.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    // A focused button inside this window takes the Return. Any other focus, a field included,
    // presses Speichern, which does nothing while disabled.
    QAbstractButton* target = focused && isAncestorOf(focused) ? focused : BtSpeichern;
    if (target->isEnabled())
        target->click();
}

void TF_KFZNeu::closeEvent(QCloseEvent* event) {
    // The base handling accepts the close; FormClose then empties the fields.
    QWidget::closeEvent(event);
    guarded([&] { FormClose(); });
}

bool TF_KFZNeu::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release in a reading field selects its whole content, so typing replaces the number.
    if (event->type() == QEvent::MouseButtonRelease && (watched == eAnfKM || watched == eInspKM)) {
        static_cast<QLineEdit*>(watched)->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == eKFZ)
            guarded([&] { eKFZExit(); });
        else if (watched == eAnfKM || watched == eInspKM)
            guarded([&] { kmFormat(); });
        else if (watched == EID && EID->isEnabled())
            guarded([&] { EIDExit(); });
    }
    // The filter never consumes an event; each one goes on to the field.
    return QWidget::eventFilter(watched, event);
}

void TF_KFZNeu::FormShow() {
    const QDate today = m_clock.today();
    // Every program show sets the start date back to today.
    dtpStartDat->setMinimumDate(kEarliestStartDate);
    dtpStartDat->setDate(today);
    eKFZ->setFocus(); // not the field the last vehicle was saved from
}

void TF_KFZNeu::FormActivate() {
    // A return from the connection settings keeps the typed fields; the flag is used up once.
    if (m_keepFieldsOnReturn) {
        m_keepFieldsOnReturn = false;
        return;
    }
    // Any other activation resets the fields as Verwerfen does.
    btVerwerfenClick();
}

void TF_KFZNeu::FormClose() {
    // Clears the flag as well, so the next showing starts from empty fields.
    m_keepFieldsOnReturn = false;
    clearFields();
}

void TF_KFZNeu::clearFields() {
    eKFZ->clear();
    eAnfKM->clear();
    eInspKM->clear();
    chooseInspectionDate(false);
}

void TF_KFZNeu::chooseInspectionDate(bool dated) {
    ChBDat->setChecked(dated);
    dtpInspDat->setEnabled(dated);
    if (dated) {
        const QDate today = m_clock.today();
        dtpInspDat->setSpecialValueText(QString()); // today, the minimum, shows as a date
        dtpInspDat->setMinimumDate(today);
        dtpInspDat->setDate(today);
    } else {
        // Without a date the field shows nothing rather than a date nobody
        // chose: the special value, at the minimum, is a blank.
        dtpInspDat->setSpecialValueText(QStringLiteral(" "));
        // With the minimum at noDate and the date set to it, the picker shows the blank special
        // value.
        dtpInspDat->setMinimumDate(db::datetext::noDate());
        dtpInspDat->setDate(db::datetext::noDate());
    }
}

void TF_KFZNeu::ChBDatClick() {
    // Checking the box also moves focus to the date, whose minimum is now today.
    chooseInspectionDate(ChBDat->isChecked());
    if (ChBDat->isChecked())
        dtpInspDat->setFocus();
}

// Resets the fields; the device vehicle number keeps its text.
void TF_KFZNeu::btVerwerfenClick() {
    clearFields();
    EID->setEnabled(false);
    BtID_lesen->setEnabled(false);
    // setCurrentIndex does not emit activated, which is why the lines above disable EID and its
    // button directly.
    cbEingabeart->setCurrentIndex(kManualInput);
    cbEingabeart->setEnabled(true);
}

// --- fields ---

void TF_KFZNeu::eKFZChange() {
    // Only the name and a non-empty starting reading are needed; every other check waits for the
    // save.
    BtSpeichern->setEnabled(!eKFZ->text().isEmpty() && !isNumberEmpty(eAnfKM->displayText()));
}

void TF_KFZNeu::eKFZExit() {
    const QString trimmed = trimNameEnd(eKFZ->text());
    // The field is rewritten only when trimming changed something, so an unchanged name does not
    // emit textChanged again.
    if (trimmed != eKFZ->text())
        eKFZ->setText(trimmed);
}

void TF_KFZNeu::kmFormat() {
    for (QLineEdit* field : {eAnfKM, eInspKM}) {
        // Empty readings stay as they are; a reading that parses is rewritten in the plain form
        // QString::number gives, and one that does not is left for btSpeichernClick to refuse.
        if (isNumberEmpty(field->displayText()))
            continue;
        if (const auto value = parseNumber(field->displayText()))
            field->setText(QString::number(*value));
    }
}

void TF_KFZNeu::cbEingabeartChange() {
    // Any method other than manual takes a device number and may read it.
    const bool device = cbEingabeart->currentIndex() != kManualInput;
    if (!device)
        EID->clear();
    EID->setEnabled(device);
    BtID_lesen->setEnabled(device);
}

void TF_KFZNeu::EIDExit() {
    // An unreadable number reports its error position and keeps focus in the field; a readable one
    // is rewritten in plain form.
    const NumberResult number = parseDeviceNumber(EID->text());
    if (!number.value) {
        m_dialogs.message(kPositionError + QString::number(number.errorPosition),
                          platform::Icon::Warning);
        EID->setFocus();
        return;
    }
    EID->setText(QString::number(*number.value));
}

// --- buttons ---

void TF_KFZNeu::BtID_lesenClick() {
    // Set before the signal, so the activation on the way back keeps the typed fields.
    m_keepFieldsOnReturn = true;
    Q_EMIT connectionSettingsRequested();
}

void TF_KFZNeu::btAbbrechenClick() {
    // Closing empties the fields; the signal then asks for the vehicle management.
    close();
    Q_EMIT vehicleManagementRequested();
}

// Shows an error, optionally with a beep, and puts the focus on the field to correct.
void TF_KFZNeu::refuse(const QString& text, QWidget* field, bool beep) {
    if (beep)
        m_dialogs.beep();
    m_dialogs.message(text, platform::Icon::Error);
    field->setFocus();
}

void TF_KFZNeu::btSpeichernClick() {
    // The name as leaving its field leaves it, also when Return saves at once.
    eKFZExit();
    const QString name = eKFZ->text();
    if (name.isEmpty()) {
        eKFZ->setFocus(); // nothing but characters that the name may not end in
        return;
    }
    // The starting reading is required and must parse as a whole number.
    const auto startKm = parseNumber(eAnfKM->displayText());
    if (!startKm) {
        refuse(kStartKmNotWhole, eAnfKM);
        return;
    }
    const QString startDate = db::datetext::dateText(dtpStartDat->date());
    const int inputMethod = cbEingabeart->currentIndex();
    // -1 stands for a blank device number field; deviceNumberOk treats any negative value as
    // missing.
    int deviceNumber = -1;
    if (!EID->text().trimmed().isEmpty()) {
        const NumberResult number = parseDeviceNumber(EID->text());
        if (!number.value) {
            m_dialogs.message(kPositionError + QString::number(number.errorPosition),
                              platform::Icon::Warning);
            // The field is enabled so the number can be corrected, even where the manual method
            // had disabled it while keeping its text.
            EID->setEnabled(true);
            EID->setFocus();
            return;
        }
        deviceNumber = *number.value;
    }
    // 0 means no inspection reading was given.
    int inspectionKm = 0;
    if (!isNumberEmpty(eInspKM->displayText())) {
        const auto value = parseNumber(eInspKM->displayText());
        if (!value) {
            refuse(kInspectionKmNotWhole, eInspKM);
            return;
        }
        inspectionKm = *value;
    }

    // With a start of 50000, an inspection reading of 0 or 60000 passes and 50000 is refused. A
    // date before today is refused first, and the reading refusal comes without a beep.
    const bool readingOk = inspectionKm == 0 || inspectionKm > *startKm;
    const bool dated = ChBDat->isChecked();
    const bool dateOk = !dated || dtpInspDat->date() >= m_clock.today();
    if (!dateOk) {
        refuse(kDateInPast, dtpInspDat);
        return;
    }
    if (!readingOk) {
        refuse(kInspectionKm, eInspKM, false);
        return;
    }
    // Without a date the stored text is noDateText.
    const QString inspectionDate =
        dated ? db::datetext::dateText(dtpInspDat->date()) : db::datetext::noDateText();

    // A taken name refuses the save, keeps the window open and puts the focus on the name.
    if (vehicleNameExists(name)) {
        refuse(kDuplicate, eKFZ);
    } else {
        // Only after the name passes is the device number checked; on refusal the window stays
        // open without the calibration question.
        if (!deviceNumberOk(inputMethod, deviceNumber))
            return;
        TDataBase(m_clock).InsertVehicle(name, startDate, *startKm, inspectionKm, inspectionDate,
                                         inputMethod, deviceNumber);
        close();
        Q_EMIT vehicleCreated(name);
    }
    // Cable input offers calibration after both outcomes. m_keepFieldsOnReturn becomes true only
    // while the window is still visible, that is after the duplicate refusal, since a successful
    // save has closed it.
    if (inputMethod == kCableInput && m_dialogs.question(kCalibrate)) {
        m_keepFieldsOnReturn = isVisible(); // after the duplicate message
        Q_EMIT connectionSettingsRequested();
    }
}

bool TF_KFZNeu::deviceNumberOk(int inputMethod, int deviceNumber) {
    // Only kCardInput needs a device number; every other method passes.
    if (inputMethod != kCardInput)
        return true;
    // The card's "no vehicle" is negative and matches no vehicle.
    if (deviceNumber < 0) {
        refuse(kDeviceNumberRequired, EID);
        return false;
    }
    // An empty owner name means no vehicle found by openCardVehicleWithDeviceNumber has that
    // number.
    const QString owner = openCardVehicleWithDeviceNumber(deviceNumber);
    if (!owner.isEmpty()) {
        refuse(kDeviceNumberTaken.arg(deviceNumber).arg(owner), EID);
        return false;
    }
    return true;
}
