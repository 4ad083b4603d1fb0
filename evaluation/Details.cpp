/*
 * Shows one trip of the evaluation's list in a modal dialog whose fields are all disabled or
 * read-only. The constructor builds and lays out the widgets once. showTrip stores the row's
 * cells, FormShow copies them into the fields, looks up the trip kind in T_ART and reads the
 * remark by trip ID, and m_run then shows the dialog. Because one dialog can be shown for several
 * trips, FormShow first undoes what an earlier call may have changed: the driver list, the remark,
 * the time masks and the hidden calendar.
 */
#include "Details.h"

#include "app/ErrorReporter.h"
#include "app/ReadableWhenDisabled.h"
#include "app/global.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Positions of the cells in a trip list row; cBem is the last, index 11, so a complete row has
// twelve cells.
enum Cell {
    cAbfahrt,
    cAnkunft,
    cVon,
    cNach,
    cKmAbf,
    cKmAnk,
    cFahrzeug,
    cFahrer,
    cZweck,
    cKategorie,
    cArt,
    cBem
};

// Qt input mask of two required digits, a colon and two required digits, with blanks shown as
// underscores.
const QString kTimeMask = QStringLiteral("99:99;_");

// The label is created without a parent and is adopted by the widget whose layout it is added to;
// the buddy ties it to its field.
QLabel* labelFor(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TF_Details::TF_Details(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Details"));
    setWindowTitle(QStringLiteral("Details"));
    setModal(true);
    // Blocks until the dialog is closed; setModalRunner replaces it.
    m_run = [](QDialog& dialog) { dialog.exec(); };
    buildWidgets();
}

void TF_Details::buildWidgets() {
    auto timeField = [this](const QString& name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        // Wide enough for the text "00:00" plus a fixed 24 pixels.
        field->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 24);
        return field;
    };
    auto textBox = [this](const QString& name, bool editable) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        // Editable combos show their text through setEditText; the one non-editable combo,
        // CbFahrer, instead gets the text as its single item in FormShow.
        box->setEditable(editable);
        box->setMinimumContentsLength(22);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return box;
    };
    auto kmField = [this](const QString& name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        field->setAlignment(Qt::AlignRight);
        // Wide enough for eight digits, right-aligned like numbers.
        field->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
        return field;
    };

    EAbfahrt = timeField(QStringLiteral("EAbfahrt"));
    EAnkunft = timeField(QStringLiteral("EAnkunft"));
    Kalender = new QCalendarWidget(this);
    Kalender->setObjectName(QStringLiteral("Kalender"));
    Kalender->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Kalender->setFirstDayOfWeek(Qt::Monday);
    cbVon = textBox(QStringLiteral("cbVon"), true);
    Cbnach = textBox(QStringLiteral("Cbnach"), true);
    EkmStand = kmField(QStringLiteral("EkmStand"));
    Ekm = kmField(QStringLiteral("Ekm"));
    Cbzweck = textBox(QStringLiteral("Cbzweck"), true);
    CbKategorie = textBox(QStringLiteral("CbKategorie"), true);
    CbFahrer = textBox(QStringLiteral("CbFahrer"), false);

    RGFahrtart = new QGroupBox(QStringLiteral("Fahrtart:"), this);
    RGFahrtart->setObjectName(QStringLiteral("RGFahrtart"));
    m_kinds = new QButtonGroup(this);
    auto* kindRow = new QHBoxLayout(RGFahrtart);
    const QStringList kinds = {QStringLiteral("unzugeordnet"), QStringLiteral("privat"),
                               QStringLiteral("Arbeitsweg"), QStringLiteral("geschäftlich")};
    // The button IDs are the list positions 0 to 3, which kindIndex returns and setKindIndex
    // matches against.
    for (int i = 0; i < kinds.size(); ++i) {
        auto* button = new QRadioButton(kinds[i], RGFahrtart);
        button->setObjectName(QStringLiteral("RGFahrtart_%1").arg(i));
        m_kinds->addButton(button, i);
        kindRow->addWidget(button);
    }

    MBemerkungen = new QPlainTextEdit(this);
    MBemerkungen->setObjectName(QStringLiteral("MBemerkungen"));
    // Read-only rather than disabled, so the remark can still be scrolled and selected; the fixed
    // height fits four lines of text.
    MBemerkungen->setReadOnly(true);
    MBemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MBemerkungen->setFixedHeight(fontMetrics().height() * 4 + 12);

    btAbbrechen = new QPushButton(QStringLiteral("&Schliessen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    // As the default button it is triggered by Enter.
    btAbbrechen->setDefault(true);
    connect(btAbbrechen, &QPushButton::clicked, this, guard(this, &TF_Details::btAbbrechenClick));

    // Every input except the remark is disabled; the close button stays usable.
    for (QWidget* field :
         std::initializer_list<QWidget*>{EAbfahrt, EAnkunft, Kalender, cbVon, Cbnach, EkmStand, Ekm,
                                         Cbzweck, CbKategorie, CbFahrer, RGFahrtart}) {
        field->setEnabled(false);
        keepReadableWhenDisabled(field);
    }

    LDatum = labelFor(QStringLiteral("Abfahrtsdatum:"), Kalender);
    LDatum->setObjectName(QStringLiteral("LDatum"));

    // Four columns holding a label and a field twice per row; row advances on the last widget of
    // each row, giving rows 0 to 7, the last three spanning all four columns.
    auto* fields = new QGridLayout;
    int row = 0;
    fields->addWidget(labelFor(QStringLiteral("Abfahrt:"), EAbfahrt), row, 0);
    fields->addWidget(EAbfahrt, row, 1, Qt::AlignLeft);
    fields->addWidget(labelFor(QStringLiteral("Ankunft:"), EAnkunft), row, 2);
    fields->addWidget(EAnkunft, row++, 3, Qt::AlignLeft);
    fields->addWidget(labelFor(QStringLiteral("von:"), cbVon), row, 0);
    fields->addWidget(cbVon, row, 1);
    fields->addWidget(labelFor(QStringLiteral("nach:"), Cbnach), row, 2);
    fields->addWidget(Cbnach, row++, 3);
    // The km reading shown in EkmStand is the arrival reading, cell cKmAnk.
    fields->addWidget(labelFor(QStringLiteral("KM-Ankunft"), EkmStand), row, 0);
    fields->addWidget(EkmStand, row, 1, Qt::AlignLeft);
    fields->addWidget(labelFor(QStringLiteral("gefahrene km"), Ekm), row, 2);
    fields->addWidget(Ekm, row++, 3, Qt::AlignLeft);
    fields->addWidget(labelFor(QStringLiteral("Zweck:"), Cbzweck), row, 0);
    fields->addWidget(Cbzweck, row, 1);
    fields->addWidget(labelFor(QStringLiteral("Kategorie:"), CbKategorie), row, 2);
    fields->addWidget(CbKategorie, row++, 3);
    fields->addWidget(labelFor(QStringLiteral("Fahrer:"), CbFahrer), row, 0);
    fields->addWidget(CbFahrer, row++, 1);
    fields->addWidget(RGFahrtart, row++, 0, 1, 4);
    fields->addWidget(labelFor(QStringLiteral("Bemerkungen:"), MBemerkungen), row++, 0, 1, 4);
    fields->addWidget(MBemerkungen, row++, 0, 1, 4);

    auto* calendar = new QVBoxLayout;
    calendar->addWidget(LDatum);
    calendar->addWidget(Kalender);
    calendar->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(calendar);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btAbbrechen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The dialog takes its size hint and cannot be resized, so hiding the calendar makes it
    // narrower.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_Details::showTrip(const QStringList& cells, int tripId) {
    m_cells = cells;
    // Pads short rows with empty strings up to index cBem, so FormShow can index every cell;
    // longer rows are kept as they are.
    while (m_cells.size() <= cBem)
        m_cells << QString();
    m_tripId = tripId;
    FormShow();
    // Runs only after every field is filled, so the dialog never appears half filled.
    m_run(*this);
}

void TF_Details::FormShow() {
    // addItem below appends, so without this clear the drivers of earlier trips would pile up in
    // the list.
    CbFahrer->clear();
    MBemerkungen->clear();
    // An earlier trip without times may have hidden these and removed the masks; they are restored
    // here.
    LDatum->show();
    Kalender->show();
    EAbfahrt->setInputMask(kTimeMask);
    EAnkunft->setInputMask(kTimeMask);

    const QString departure = m_cells[cAbfahrt];
    if (!departure.isEmpty()) {
        // The departure cell is read as "dd.MM.yyyy hh:mm": the date is its first ten characters
        // and the time the five from index 11; the arrival cell holds the time at its start.
        EAbfahrt->setText(departure.mid(11, 5));
        EAnkunft->setText(m_cells[cAnkunft].left(5));
        Kalender->setSelectedDate(
            QDate::fromString(departure.left(10), QStringLiteral("dd.MM.yyyy")));
    } else {
        // An entry saved without times.
        for (QLineEdit* field : {EAbfahrt, EAnkunft}) {
            // The mask comes off before clearing, since a masked field would still show its colon
            // and blanks.
            field->setInputMask(QString());
            field->clear();
        }
        LDatum->hide();
        Kalender->hide();
    }

    cbVon->setEditText(m_cells[cVon]);
    Cbnach->setEditText(m_cells[cNach]);
    EkmStand->setText(m_cells[cKmAnk]);
    bool departureOk = false, arrivalOk = false;
    const int departureKm = m_cells[cKmAbf].toInt(&departureOk);
    const int arrivalKm = m_cells[cKmAnk].toInt(&arrivalOk);
    // Distance is the arrival reading minus the departure reading, e.g. 12000 and 12150 give 150;
    // if either cell is not an integer the field stays empty.
    Ekm->setText(departureOk && arrivalOk ? QString::number(arrivalKm - departureKm) : QString());
    Cbzweck->setEditText(m_cells[cZweck]);
    CbKategorie->setEditText(m_cells[cKategorie]);
    CbFahrer->addItem(m_cells[cFahrer]);
    CbFahrer->setCurrentIndex(0);

    // Trip kind: the first T_ART row with the shown abbreviation; kinds 1 to 4.
    setKindIndex(-1);
    db::Recordset kinds =
        gConnection->query(QStringLiteral("SELECT ID, Abkuerzung FROM T_ART ORDER BY ID"));
    // The kind was reset to none just before, so a missing match leaves no button checked rather
    // than the previous trip's kind.
    for (kinds.moveFirst(); !kinds.eof(); kinds.moveNext()) {
        if (kinds["Abkuerzung"].asString() == m_cells[cArt]) {
            // T_ART IDs 1 to 4 become buttons 0 to 3; an ID outside that range matches no button,
            // so none is checked.
            setKindIndex(kinds["ID"].asInt() - 1);
            break;
        }
    }

    db::Recordset remark = gConnection->query(
        QStringLiteral("SELECT ID, Bemerkung FROM T_VEMO WHERE ID=?"), {m_tripId});
    // Without a matching T_VEMO row the remark stays empty from the clear at the start.
    if (!remark.isEmpty())
        MBemerkungen->setPlainText(remark["Bemerkung"].asString());
    btAbbrechen->setFocus();
}

int TF_Details::kindIndex() const {
    return m_kinds->checkedId();
}

void TF_Details::setKindIndex(int index) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off while
    // the states are set; this is what lets -1 clear all four.
    m_kinds->setExclusive(false);
    for (QAbstractButton* button : m_kinds->buttons())
        button->setChecked(m_kinds->id(button) == index);
    m_kinds->setExclusive(true);
}

void TF_Details::btAbbrechenClick() {
    // Closing ends the modal exec, so showTrip returns.
    close();
}
