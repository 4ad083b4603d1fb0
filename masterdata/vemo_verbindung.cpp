/*
 * Builds the device connection window, with one radio group for the operating system family, one
 * for the serial port, and buttons to store or close. Each activation that counts reloads the
 * stored settings into the radios through FormActivate. BtOKClick writes the current choice back
 * through the masterdata store. The window centres over its owner only when the program shows it,
 * and the button handlers run through guard.
 */
#include "vemo_verbindung.h"

#include "masterdata/VehicleStore.h"

#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QRadioButton* radio(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The box is created without a parent; adding it to the window's layout later reparents it,
// together with its two radios.
QGroupBox* group(const QString& title, const QString& name, QRadioButton* first,
                 QRadioButton* second) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(first);
    layout->addWidget(second);
    return box;
}

} // namespace

// It stays on top as the vehicle windows that open it do; shown after them it
// comes in front of them.
TF_vemo_Verbindung::TF_vemo_Verbindung(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_vemo_Verbindung"));
    setWindowTitle(QStringLiteral("Vemo Verbindung"));

    Label1 = new QLabel(QStringLiteral("Schliessen Sie das Vemo an Ihren PC an"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("und überprüfen Sie die Anschlusseinstellung"));
    Label2->setObjectName(QStringLiteral("Label2"));

    RB_BS1 = radio(QStringLiteral("Windows 95, 98 oder ME"), QStringLiteral("RB_BS1"), this);
    RB_BS2 = radio(QStringLiteral("Windows NT, 2000 oder XP"), QStringLiteral("RB_BS2"), this);
    GroupBox1 =
        group(QStringLiteral("Betriebssystem"), QStringLiteral("GroupBox1"), RB_BS1, RB_BS2);
    RB_S1 = radio(QStringLiteral("COM 1"), QStringLiteral("RB_S1"), this);
    RB_S2 = radio(QStringLiteral("COM 2"), QStringLiteral("RB_S2"), this);
    GroupBox2 = group(QStringLiteral("Schnittstelle"), QStringLiteral("GroupBox2"), RB_S1, RB_S2);

    BtOK = new QPushButton(QStringLiteral("&weiter"));
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtAbbrechen = new QPushButton(QStringLiteral("&abbrechen"));
    BtAbbrechen->setObjectName(QStringLiteral("BtAbbrechen"));
    // The accessible name is the button text without the mnemonic ampersand, so "&weiter" becomes
    // "weiter".
    for (QPushButton* button : {BtOK, BtAbbrechen})
        button->setAccessibleName(button->text().remove(QLatin1Char('&')));

    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOK);
    buttons->addWidget(BtAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addLayout(groups);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Fixes the window to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtOK, &QPushButton::clicked, this, guard(this, &TF_vemo_Verbindung::BtOKClick));
    connect(BtAbbrechen, &QPushButton::clicked, this,
            guard(this, &TF_vemo_Verbindung::BtAbbrechenClick));
}

bool TF_vemo_Verbindung::event(QEvent* event) {
    // The base class handles the event first, so the window is already active when FormActivate
    // reads the settings; the base result is returned unchanged.
    const bool result = QWidget::event(event);
    if (m_activation.isActivation(event))
        guarded([&] { FormActivate(); });
    return result;
}

void TF_vemo_Verbindung::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; only a show triggered by the program centres the window again.
    if (!event->spontaneous())
        centreOverOwner(this);
}

// Every activation shows the stored settings again.
void TF_vemo_Verbindung::FormActivate() {
    const masterdata::ConnectionSettings settings = masterdata::readConnectionSettings();
    // The second option of each group is checked first and only then replaced. Any stored value
    // other than 0 or 1 therefore shows as NT/COM 2; a stored port of 3, for example, checks COM
    // 2. Radios that share a box are auto-exclusive, so checking RB_BS1 unchecks RB_BS2.
    RB_BS2->setChecked(true);
    RB_S2->setChecked(true);
    if (settings.operatingSystem == 0)
        RB_BS1->setChecked(true);
    if (settings.port == 1)
        RB_S1->setChecked(true);
}

// Stores both settings; the window stays open.
void TF_vemo_Verbindung::BtOKClick() {
    // Maps the radios back to the stored codes: Windows 95/98/ME is stored as 0 and NT as 1; COM 1
    // is stored as 1 and COM 2 as 2.
    masterdata::storeConnectionSettings({RB_BS1->isChecked() ? 0 : 1, RB_S1->isChecked() ? 1 : 2});
}

void TF_vemo_Verbindung::BtAbbrechenClick() {
    close();
}
