#include "Eingabemaske.h"

#include "entry/ComboTypeAhead.h"
#include "entry/EingabemaskeShared.h"
#include "entry/FieldRules.h"
#include "entry/RawTripModel.h"
#include "entry/RawTrips.h"
#include "entry/TripCheck.h"
#include "entry/TripSaver.h"

#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"
#include "app/global.h"
#include "db/DateTimeText.h"
#include "db/NameCollation.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>

using namespace eingabemaske;
using entry::kDefaultCategory;
using entry::kNoInformation;

namespace {

const QString kNoRawTrips = QStringLiteral("Keine Daten zum Fahrzeug gefunden");
const QString kDateBefore2003 = QStringLiteral(
    "Das Datum liegt vor dem 01.01.2003 und wird automatisch auf den 01.01.2003 gesetzt. "
    "Bitte geben Sie die tatsächliche Abfahrtszeit ein.");
const QString kCableRemoved = QStringLiteral(
    "Während der Fahrt wurde das Anschlusskabel entfernt. Dadurch konnten Ankunftszeit und "
    "-km nicht erfasst werden. Diese müssen jetzt eingegeben werden. Bei Falscheingabe kann "
    "sich die Fahrt mit der nächsten Fahrt überschneiden.");
const QString kWorkTrip = QStringLiteral("Arbeitsweg");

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

// The names in the order of the name collation, sorted here rather than by
// the engine, which would compare them through the collation callback.
QStringList sortedNamesOf(const QString& sql) {
    QStringList names = namesOf(sql);
    db::sortNames(names);
    return names;
}

bool isExitReason(Qt::FocusReason reason) {
    // Switching to another window or opening a drop-down list does not leave
    // the field.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason && reason != Qt::NoFocusReason;
}

} // namespace

// --- show and close ---

void TF_Eingabe::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // restored from the task bar: nothing to reload
    guarded([this] { FormShow(); });
    centreOverOwner(this);
}

void TF_Eingabe::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    Q_EMIT vehicleSelectorEnabled(true);
}

void TF_Eingabe::FormShow() {
    Q_EMIT vehicleSelectorEnabled(false);
    FCardMode = false;
    db::Recordset vehicle = gConnection->query(
        QStringLiteral("SELECT EingabeArt FROM T_KFZ WHERE ID=?"), {gCurrentVehicleID});
    if (!vehicle.isEmpty() && !vehicle["Eingabeart"].isNull())
        FCardMode = vehicle["Eingabeart"].asInt() == kCardInput;

    // The raw-trip list is only shown for a memory-card vehicle; a manual
    // vehicle gets the shorter window.
    LUnbearbeitet->setVisible(FCardMode);
    StringGrid1->setVisible(FCardMode);
    if (FCardMode) {
        layout()->activate();
        const QSize least = minimumSizeHint().expandedTo(QSize(789, 585));
        setMinimumSize(least);
        resize(size().expandedTo(least));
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
    // Sorting thousands of names by the name collation is the slow part of a
    // reload; places, purposes and categories are added only by a save of
    // this window, so a save that added none leaves them as they are.
    if (!FKeepSortedNameLists) {
        FPlaceNames = sortedNamesOf(QStringLiteral("SELECT Bezeichnung FROM T_Orte"));
        FPurposeNames = sortedNamesOf(QStringLiteral("SELECT Bezeichnung FROM T_Zweck"));
        FCategoryNames = sortedNamesOf(QStringLiteral("SELECT Bezeichnung FROM T_Kategorie"));
    }
    // The drivers may change in the driver window and by a card import
    // meanwhile; in the order of their IDs they are read quickly.
    FDriverNames = namesOf(QStringLiteral("SELECT BEZEICHNUNG FROM T_FAHRER ORDER BY ID"));
}

// Whether every place, purpose and category name of the save is in the lists
// already, so that the save added none. The lists are sorted by the name
// collation, under which the save looks names up.
bool TF_Eingabe::namesAreListed(const entry::TripSnapshot& snapshot) const {
    const auto listed = [](const QStringList& names, const QString& name) {
        return std::binary_search(
            names.begin(), names.end(), name,
            [](const QString& a, const QString& b) { return db::compareNames(a, b) < 0; });
    };
    return listed(FPlaceNames, snapshot.fields.start) &&
           listed(FPlaceNames, snapshot.fields.destination) &&
           listed(FPurposeNames, snapshot.fields.purpose) &&
           listed(FCategoryNames, snapshot.category);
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
    FRawTrips->clear();
    if (const auto key = CardVehicleKeyOf(*gConnection, gCurrentVehicleID))
        FRawTrips->start([key = *key](const entry::RawTrip* after, int limit) {
            return entry::loadRawTripPage(*gConnection, key, after, limit);
        });
    fitRawTripColumns();
    loadOldestRawTrip();
}

void TF_Eingabe::loadOldestRawTrip() {
    if (FRawTrips->rowCount() == 0) {
        FDialogs.message(kNoRawTrips, platform::Icon::Information);
        return;
    }
    selectRawTripRow(0);
    StringGrid1Click();
}

// The card's texts (places, reasons, categories) widen their columns as far
// as the rows in view need; the window grows with them while the screen has room.
void TF_Eingabe::fitRawTripColumns() {
    const QAbstractItemView* view = StringGrid1;
    for (int c = 0; c < FRawTrips->columnCount(); ++c)
        StringGrid1->setColumnWidth(
            c, std::max(StringGrid1->columnWidth(c), view->sizeHintForColumn(c)));
    const QMargins margins = layout()->contentsMargins();
    int wanted = StringGrid1->horizontalHeader()->length() +
                 StringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                 2 * StringGrid1->frameWidth() + margins.left() + margins.right();
    if (const QScreen* s = screen())
        wanted =
            std::min(wanted, s->availableGeometry().width() - (frameGeometry().width() - width()));
    if (wanted > width())
        resize(wanted, height());
}

void TF_Eingabe::rawTripSaved() {
    // Listed anew: on a shared logbook another clerk may have completed
    // trips of the list meanwhile, and a card import may have added trips
    // anywhere in it. The first page comes from the index in list order.
    SGfuellen();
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
        FDialogs.message(kDateBefore2003, platform::Icon::Information);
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
        FDialogs.message(kCableRemoved, platform::Icon::Warning);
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
    } else if (box->view()->isVisible()) {
        box->hidePopup();
    }
}

void TF_Eingabe::comboExit(QComboBox* box) {
    const QString text = entry::trimOnExit(box->currentText(), comboDefault(box));
    if (text != box->currentText())
        box->setEditText(text);
}

// A name box that loses the focus while it stands on another item than its
// text names takes that item as chosen by the user (QComboBox reports it as
// activated), so that merely passing the box would count as a change. The box
// is put on the item of its text first; a typed text of no item stays as it
// is.
void TF_Eingabe::selectItemOfText(QComboBox* box) {
    const int item =
        box->findText(box->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (item < 0)
        return;
    if (box->currentIndex() != item)
        box->setCurrentIndex(item);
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
    fields.arrivalKm = EkmStand->displayText();
    fields.distance = Ekm->displayText();
    fields.arrivalKmEnabled = EkmStand->isEnabled();
    fields.distanceEnabled = Ekm->isEnabled();
    fields.referenceKm = referenceKm();
    fields.cardMode = FCardMode;
    if (const entry::RawTrip* trip = currentRawTrip(); FCardMode && trip)
        fields.rawDepartureKm = trip->startKm;
    return fields;
}

void TF_Eingabe::applyKmExit(const entry::KmExitResult& result) {
    if (result.error) {
        FDialogs.beep();
        FDialogs.message(result.errorText.isEmpty() ? entry::kInputError : result.errorText,
                         platform::Icon::Error);
        focusField(result.errorField);
        return;
    }
    setFieldText(EkmStand, result.arrivalKm);
    setFieldText(Ekm, result.distance);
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
        if (widget && !FRefocusing && isExitReason(reason) && widget->isEnabled() && isVisible()) {
            const QScopedValueRollback rewriting(FRewritingOnExit, true);
            guarded([&] {
                if (watched == EAbfahrt || watched == EAnkunft)
                    timeFieldExit(static_cast<QLineEdit*>(watched));
                else if (watched == EkmStand)
                    EkmStandExit();
                else if (watched == Ekm)
                    EkmExit();
                else if (auto* box = qobject_cast<QComboBox*>(watched))
                    comboExit(box);
            });
        }
        if (auto* box = qobject_cast<QComboBox*>(watched))
            selectItemOfText(box);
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
    f.departureTime = EAbfahrt->displayText();
    f.date = Kalender->selectedDate();
    f.arrivalTime = EAnkunft->displayText();
    f.arrivalTimeEnabled = EAnkunft->isEnabled();
    f.start = cbVon->currentText();
    f.destination = Cbnach->currentText();
    f.arrivalKm = EkmStand->displayText();
    f.distance = Ekm->displayText();
    f.purpose = Cbzweck->currentText();
    f.kind = static_cast<entry::TripKind>(std::max(0, kindIndex()));
    f.cardMode = FCardMode;
    snapshot.category = CbKategorie->currentText();
    snapshot.driver = CbFahrer->currentText();
    snapshot.remark = MBemerkungen->toPlainText();
    snapshot.standardTrip = cbxStammfahrt->isChecked();
    if (const entry::RawTrip* trip = currentRawTrip(); FCardMode && trip)
        snapshot.rawTrip =
            entry::RawTripRef{trip->id, trip->startKm, trip->start().value_or(QDateTime())};
    snapshot.lastArrival = FLastArrival;
    snapshot.referenceKm = referenceKm();
    snapshot.vehicleId = gCurrentVehicleID;

    const bool namesListed = namesAreListed(snapshot);
    const entry::SaveOutcome outcome = entry::saveTrip(*gConnection, FDialogs, snapshot);
    if (!outcome.saved) {
        focusField(outcome.focusField);
        return;
    }
    {
        const QScopedValueRollback keepLists(FKeepSortedNameLists, namesListed);
        Reload();
    }
    StammfahrtenLesen(0);
    if (FCardMode)
        rawTripSaved();
}

void TF_Eingabe::BtverwerfenClick() {
    Verwerfen();
}

void TF_Eingabe::btAbbrechenClick() {
    close();
}
