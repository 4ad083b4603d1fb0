/*
 * Options dialog that loads the stored limits and flags into its controls, and tracks edits
 * through the "Übernehmen" button. Each non-spontaneous showing centres the dialog and calls
 * Reload, which fills the controls with their signals blocked and then disables "Übernehmen". Any
 * user change enables it again. OK saves and closes, "Übernehmen" saves and reloads, and
 * "Abbrechen" closes without saving. Every handler runs through guard or guarded.
 */
#include "OptionenMaske.h"

#include "OptionValues.h"

#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"
#include "app/global.h"
#include "platform/UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

TF_Optionen::TF_Optionen(platform::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("F_Optionen"));
    setWindowTitle(QStringLiteral("Optionen"));
    setModal(true);
    buildWidgets();
    // Has to follow buildWidgets: layout() only exists once the vertical layout has been set on
    // the dialog.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_Optionen::buildWidgets() {
    cbxMusterKFZ = new QCheckBox(QStringLiteral("Musterfahrzeug in Auswertung einbeziehen"), this);
    cbxMusterKFZ->setObjectName(QStringLiteral("cbxMusterKFZ"));
    cbxLKFZ =
        new QCheckBox(QStringLiteral("zuletzt bearbeitetes Fahrzeug beim Start anzeigen"), this);
    cbxLKFZ->setObjectName(QStringLiteral("cbxLKFZ"));

    cbTFahrt = new QComboBox(this);
    cbTFahrt->setObjectName(QStringLiteral("cbTFahrt"));
    cbTFahrt->addItems(admin::hourItems());
    // Before the first stored value is read: the longest duration, as the
    // speed list starts with its highest speed.
    cbTFahrt->setCurrentIndex(cbTFahrt->count() - 1);
    cbV = new QComboBox(this);
    cbV->setObjectName(QStringLiteral("cbV"));
    cbV->addItems(admin::speedItems());
    cbV->setCurrentIndex(admin::kLastSpeedIndex);

    auto* limits = new QFormLayout;
    limits->addRow(QStringLiteral("Maximale &Fahrtdauer pro Fahrt"), cbTFahrt);
    limits->addRow(QStringLiteral("Maximale &Durchschnittsgeschwindigkeit pro Fahrt"), cbV);

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // OK is the only default button, so Enter never applies without closing.
    btOK->setDefault(true);
    btUebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    btUebernehmen->setObjectName(QStringLiteral("btUebernehmen"));
    btUebernehmen->setAutoDefault(false);
    btAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));
    btAbbrechen->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btOK, btUebernehmen, btAbbrechen})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbxMusterKFZ);
    layout->addWidget(cbxLKFZ);
    layout->addSpacing(8);
    layout->addLayout(limits);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(btOK, &QPushButton::clicked, this, guard(this, &TF_Optionen::btOKClick));
    connect(btAbbrechen, &QPushButton::clicked, this, guard(this, &TF_Optionen::btAbbrechenClick));
    connect(btUebernehmen, &QPushButton::clicked, this,
            guard(this, &TF_Optionen::btUebernehmenClick));
    // clicked fires only on a user's click, not on setChecked, so loading the stored flags does
    // not enable "Übernehmen".
    connect(cbxMusterKFZ, &QCheckBox::clicked, this,
            [this](bool) { guarded([&] { cbxMusterKFZClick(); }); });
    connect(cbxLKFZ, &QCheckBox::clicked, this, [this](bool) { guarded([&] { cbxLKFZClick(); }); });
    // currentIndexChanged also fires when the code sets the index, which is why Reload blocks
    // these signals.
    connect(cbTFahrt, &QComboBox::currentIndexChanged, this,
            [this](int) { guarded([&] { cbTFahrtChange(); }); });
    connect(cbV, &QComboBox::currentIndexChanged, this,
            [this](int) { guarded([&] { cbVChange(); }); });
}

int TF_Optionen::exec() {
    if (!m_showWithoutWaiting)
        return QDialog::exec();
    // open() shows the dialog modally and returns at once, so result() is the result held before
    // the user has answered.
    open();
    return result();
}

void TF_Optionen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system showing the dialog again, neither centres it
    // nor reloads, so unsaved edits stay in the controls.
    if (event->spontaneous())
        return;
    centreOverOwner(this);
    guarded([&] { FormShow(); });
}

void TF_Optionen::FormShow() {
    Reload();
}

void TF_Optionen::Reload() {
    const admin::StoredOptions stored = admin::readOptions(*gConnection);
    const admin::LimitSelection limits = admin::selectLimits(stored.hours, stored.speed);
    {
        const QSignalBlocker blockHours(cbTFahrt);
        const QSignalBlocker blockSpeed(cbV);
        cbxLKFZ->setChecked(stored.lastVehicle);
        cbxMusterKFZ->setChecked(stored.sampleVehicle);
        // With no readable hour index, the hour list keeps its current item: index 23 on the first
        // showing, otherwise the last one shown.
        if (limits.hoursIndex)
            cbTFahrt->setCurrentIndex(*limits.hoursIndex);
        cbV->setCurrentIndex(limits.speedIndex);
    }
    // Comes after the blocked updates so that a reload always leaves nothing to apply, even right
    // after an "Übernehmen".
    btUebernehmen->setEnabled(false);
    if (!limits.warning.isEmpty())
        m_dialogs.message(limits.warning, platform::Icon::Warning);
}

void TF_Optionen::Speichern() {
    admin::OptionValues values;
    values.sampleVehicle = cbxMusterKFZ->isChecked();
    values.lastVehicle = cbxLKFZ->isChecked();
    // Indices become numbers: hour index 7 stores 8, and speed index 3 stores 80.
    values.hours = admin::hoursOfItem(cbTFahrt->currentIndex());
    values.speed = admin::speedOfItem(cbV->currentIndex());
    admin::writeOptions(*gConnection, values);
}

void TF_Optionen::btOKClick() {
    Speichern();
    accept();
}

void TF_Optionen::btAbbrechenClick() {
    reject();
}

void TF_Optionen::btUebernehmenClick() {
    Speichern();
    // The reload shows the values as stored and disables "Übernehmen" again.
    Reload();
}

void TF_Optionen::cbxMusterKFZClick() {
    btUebernehmen->setEnabled(true);
}

void TF_Optionen::cbxLKFZClick() {
    btUebernehmen->setEnabled(true);
}

void TF_Optionen::cbTFahrtChange() {
    btUebernehmen->setEnabled(true);
}

void TF_Optionen::cbVChange() {
    btUebernehmen->setEnabled(true);
}
