/*
 * Builds and runs the main window: a vehicle chooser with its readings, an assistant offering card
 * import, trip entry and evaluation, and menus that open windows handed in as MainWindowTargets.
 * The first Show opens the database. Each activation reloads the open vehicles through TDataBase
 * into the program-wide arrays, fills the chooser and details, and queues a journal check when
 * another logbook has been opened. updateAssistant decides which task OK may run.
 * m_busyWithJournal and m_leftForSeamDialog keep progress windows and message boxes from
 * triggering reloads or position stores.
 */
#include "Hauptfenster.h"

#include "DBAccess.h"
#include "ErrorReporter.h"
#include "JournalCheckWindow.h"
#include "JournalProgressWindow.h"
#include "JournalWarning.h"
#include "ReadableWhenDisabled.h"
#include "VehicleOverview.h"
#include "app/users/UsersWindow.h"
#include "global.h"
#include "platform/Clock.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("Travio Fahrtenbuchsoftware");
const QString kNoDatabase = QStringLiteral(
    "Datenbank nicht gefunden. Sie können jetzt eine bestehende Datensicherung zurücksichern.");
const QString kNoRawTrips =
    QStringLiteral("Für dieses Fahrzeug liegen keine Daten zur Bearbeitung vor.");
const QString kNoHelp = QStringLiteral("Die Hilfefunktion ist noch nicht implementiert.");
const QString kGuideNotOpened = QStringLiteral(
    "Das Benutzerhandbuch konnte nicht im Browser geöffnet werden. Sie finden es hier:\n%1");
const QString kNotAvailable = QStringLiteral("noch nicht verfügbar");
const QString kNoOpenVehicle = QStringLiteral("kein offenes Fahrzeug vorhanden");
const QString kUsersOnServerOnly =
    QStringLiteral("Benutzer werden nur bei Fahrtenbüchern auf einem Datenbankserver verwaltet.");
const QString kPreparingJournal =
    QStringLiteral("Das Fahrtenbuch wird für die Prüfung vorbereitet. Das geschieht nur beim "
                   "ersten Öffnen mit dieser Version und kann bei vielen Fahrten eine halbe "
                   "Minute dauern …");
const QString kCheckingJournal = QStringLiteral("Das Fahrtenbuch wird geprüft …");

const QString kHintStart =
    QStringLiteral("Um Fahrten zu erfassen, wählen Sie Ihr\nFahrzeug aus und drücken OK.");
const QString kHintErfassen = QStringLiteral(
    "Um Fahrten zu erfassen, wählen Sie Ihr Fahrzeug aus und drücken OK. Falls das Fahrzeug auf "
    "Travio eingestellt ist, werden Ihnen alle unbearbeiteten, von der Speicherkarte "
    "eingelesenen, Fahrten angezeigt.");
const QString kHintAuswerten =
    QStringLiteral("Hier können Sie Ihre Fahrten filtern, anzeigen und drucken.");
const QString kHintCFlesen = QStringLiteral(
    "Legen Sie die Speicherkarte in Ihr Laufwerk und klicken OK. Die Daten werden in die "
    "Datenbank übernommen und können nach Auswahl des Fahrzeugs mit der Option \"Fahrten "
    "erfassen\" übernommen werden.");
const QString kHintNothingAvailable =
    QStringLiteral("Im Moment steht keine dieser Aufgaben zur Verfügung.");

// Layout of the client area at the default font. setHint adds the same extra height to the hint,
// the group box, the OK and end buttons and the client area.
constexpr QSize kClientSize(680, 388);
// The hint's place in the assistant at the window's default size; a hint
// that needs more room at a larger font pushes OK and the end button down.
constexpr QRect kHintArea(14, 102, 316, 66);
constexpr int kOkTop = 176;
constexpr int kAssistantHeight = 214;
constexpr int kEndeTop = 348;

QLabel* addLabel(QWidget* parent, const QString& text, const QRect& geometry, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    // The buddy lets the label's & shortcut move the focus to its field.
    label->setBuddy(buddy);
    return label;
}

// Disabled fields only show data: their text stays as dark as in an active field.
QPalette readablePalette(const QWidget* widget) {
    return readableWhenDisabled(QApplication::palette(widget));
}

QLineEdit* addDisplayEdit(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setReadOnly(true);
    // Read-only and disabled, so the field can neither be typed into nor take the focus; the
    // palette set after it keeps the text readable.
    edit->setEnabled(false);
    edit->setPalette(readablePalette(edit));
    return edit;
}

void showDue(QLineEdit* edit, bool due) {
    // Starts from the plain readable palette each time, so a field that is no longer due loses its
    // yellow.
    QPalette palette = readablePalette(edit);
    if (due)
        palette.setColor(QPalette::Base, Qt::yellow);
    edit->setPalette(palette);
}

// Set while a job runs, whichever way it ends.
class BusyFlag {
public:
    // Used around journal work so that m_busyWithJournal is cleared even when that work throws.
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

void setAvailable(QAction* action, bool hasTarget, bool usable) {
    // A missing window disables the entry and explains why in the tooltip; a missing database only
    // disables it.
    action->setEnabled(hasTarget && usable);
    action->setToolTip(hasTarget ? QString() : kNotAvailable);
}

} // namespace

// The window flags leave out the maximise button and ask for a fixed-size frame. Controls and
// menus must exist before setTargets, because it ends in applyTargets and updateAssistant, which
// touch both.
THauptform::THauptform(platform::UserDialogs& dialogs, platform::Clock& clock,
                       MainWindowTargets targets, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("Hauptform"));
    setWindowTitle(kCaption);
    buildControls();
    buildMenus();
    // With a fixed-size constraint the window follows the client area, which setHint resizes when
    // a hint needs more lines.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    // Centred on the desktop until the stored position is applied.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setTargets(targets);
}

void THauptform::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(kClientSize);
    setCentralWidget(client);

    CbKFZ = new QComboBox(client);
    CbKFZ->setObjectName(QStringLiteral("CbKFZ"));
    CbKFZ->setEditable(false);
    CbKFZ->setGeometry(12, 30, 420, 26);
    CbKFZ->setEnabled(false);
    addLabel(client, QStringLiteral("&Fahrzeug"), QRect(12, 10, 200, 18), CbKFZ);
    // activated fires only on a user's choice, not on setCurrentIndex, so Reload does not store
    // the selection it restores.
    connect(CbKFZ, &QComboBox::activated, this, guard(this, &THauptform::CbKFZChange));

    eKmStand = addDisplayEdit(client, QStringLiteral("eKmStand"), QRect(12, 86, 124, 26));
    addLabel(client, QStringLiteral("Kilometerstand"), QRect(12, 66, 130, 18), eKmStand);
    eInspKm = addDisplayEdit(client, QStringLiteral("eInspKm"), QRect(148, 86, 124, 26));
    addLabel(client, QStringLiteral("Inspektion in km"), QRect(148, 66, 130, 18), eInspKm);
    eInspDat = addDisplayEdit(client, QStringLiteral("eInspDat"), QRect(284, 86, 124, 26));
    addLabel(client, QStringLiteral("Inspektion am"), QRect(284, 66, 130, 18), eInspDat);
    EFahrten = addDisplayEdit(client, QStringLiteral("EFahrten"), QRect(420, 86, 124, 26));
    addLabel(client, QStringLiteral("unbearbeite Fahrten:"), QRect(420, 66, 150, 18), EFahrten);

    GBAssistent = new QGroupBox(QStringLiteral("Assistent"), client);
    GBAssistent->setObjectName(QStringLiteral("GBAssistent"));
    GBAssistent->setGeometry(8, 124, 664, kAssistantHeight);

    RBCFlesen = new QRadioButton(QStringLiteral("Speicherkarte &einlesen"), GBAssistent);
    RBCFlesen->setObjectName(QStringLiteral("RBCFlesen"));
    RBCFlesen->setGeometry(14, 26, 310, 22);
    RBerfassen = new QRadioButton(QStringLiteral("Fahrten e&rfassen"), GBAssistent);
    RBerfassen->setObjectName(QStringLiteral("RBerfassen"));
    RBerfassen->setGeometry(14, 50, 310, 22);
    RBerfassen->setChecked(true);
    RBauswerten =
        new QRadioButton(QStringLiteral("Aus&werten / vorhandene Daten einsehen"), GBAssistent);
    RBauswerten->setObjectName(QStringLiteral("RBauswerten"));
    RBauswerten->setGeometry(14, 74, 310, 22);
    connect(RBCFlesen, &QRadioButton::clicked, this, guard(this, &THauptform::RBCFlesenClick));
    connect(RBerfassen, &QRadioButton::clicked, this, guard(this, &THauptform::RBerfassenClick));
    connect(RBauswerten, &QRadioButton::clicked, this, guard(this, &THauptform::RBauswertenClick));

    Mhinweis = new QLabel(GBAssistent);
    Mhinweis->setObjectName(QStringLiteral("Mhinweis"));
    Mhinweis->setGeometry(kHintArea);
    Mhinweis->setWordWrap(true);
    Mhinweis->setTextFormat(Qt::PlainText);
    Mhinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Mhinweis->setFrameShape(QFrame::StyledPanel);
    Mhinweis->setMargin(3);
    Mhinweis->setAccessibleName(QStringLiteral("Hinweis"));

    BtOK = new QPushButton(QStringLiteral("OK"), GBAssistent);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setGeometry(14, kOkTop, 100, 28);
    BtOK->setDefault(true);
    connect(BtOK, &QPushButton::clicked, this, guard(this, &THauptform::BtOKClick));

    Image1 = new QLabel(GBAssistent);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(340, 20, 312, 184);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    BtEnde = new QPushButton(QStringLiteral("Travio &beenden"), client);
    BtEnde->setObjectName(QStringLiteral("BtEnde"));
    BtEnde->setAccessibleName(QStringLiteral("Travio beenden"));
    BtEnde->setGeometry(544, kEndeTop, 128, 30);
    connect(BtEnde, &QPushButton::clicked, this, guard(this, &THauptform::BtEndeClick));

    setTabOrder(CbKFZ, RBCFlesen);
    setTabOrder(RBCFlesen, RBerfassen);
    setTabOrder(RBerfassen, RBauswerten);
    setTabOrder(RBauswerten, BtOK);
    setTabOrder(BtOK, BtEnde);
    // Last, because setHint moves OK and the end button, which must exist by then.
    setHint(kHintStart);
}

void THauptform::buildMenus() {
    auto addEntry = [this](QMenu* menu, QAction*& action, const QString& name, const QString& text,
                           void (THauptform::*handler)()) {
        action = menu->addAction(text);
        action->setObjectName(name);
        // Entries without a handler stay unconnected. Connected ones run through guard, so their
        // errors are reported.
        if (handler)
            connect(action, &QAction::triggered, this, guard(this, handler));
    };
    QMenu* programm = menuBar()->addMenu(QStringLiteral("&Programm"));
    programm->setObjectName(QStringLiteral("Programm1"));
    addEntry(programm, Datensicherung1, QStringLiteral("Datensicherung1"),
             QStringLiteral("&Datensicherung"), &THauptform::Datensicherung1Click);
    addEntry(programm, Benutzer1, QStringLiteral("Benutzer1"), QStringLiteral("Ben&utzer"),
             &THauptform::Benutzer1Click);
    addEntry(programm, Mandanten1, QStringLiteral("Mandanten1"), QStringLiteral("&Mandanten"),
             &THauptform::Mandanten1Click);
    // The open logbook may change behind the menu (another logbook chosen).
    connect(programm, &QMenu::aboutToShow, this, &THauptform::updateUsersEntry);
    updateUsersEntry();
    addEntry(programm, menEnde, QStringLiteral("menEnde"), QStringLiteral("&Beenden"),
             &THauptform::menEndeClick);

    QMenu* auswertung = menuBar()->addMenu(QStringLiteral("A&uswertung"));
    auswertung->setObjectName(QStringLiteral("Auswertung1"));
    addEntry(auswertung, menFahrten, QStringLiteral("menFahrten"), QStringLiteral("&Fahrten"),
             &THauptform::menFahrtenClick);

    QMenu* verwaltung = menuBar()->addMenu(QStringLiteral("&Verwaltung"));
    verwaltung->setObjectName(QStringLiteral("Verwaltung1"));
    addEntry(verwaltung, menKFZ, QStringLiteral("menKFZ"), QStringLiteral("Fahr&zeuge"),
             &THauptform::menKFZClick);
    addEntry(verwaltung, menFahrer, QStringLiteral("menFahrer"), QStringLiteral("&Fahrer"),
             &THauptform::menFahrerClick);
    addEntry(verwaltung, Speicherkarte1, QStringLiteral("Speicherkarte1"),
             QStringLiteral("&Speicherkarte"), &THauptform::Speicherkarte1Click);

    QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
    extras->setObjectName(QStringLiteral("Extras1"));
    addEntry(extras, Optionen, QStringLiteral("Optionen"), QStringLiteral("&Optionen"),
             &THauptform::OptionenClick);
    addEntry(extras, menPruefen, QStringLiteral("menPruefen"),
             QStringLiteral("Fahrtenbuch &prüfen"), &THauptform::menPruefenClick);

    QMenu* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    hilfe->setObjectName(QStringLiteral("Hilfe1"));
    addEntry(hilfe, Inhalt1, QStringLiteral("Inhalt1"), QStringLiteral("&Inhalt"),
             &THauptform::Inhalt1Click);
    addEntry(hilfe, Stichwort1, QStringLiteral("Stichwort1"), QStringLiteral("&Stichwort"),
             &THauptform::Stichwort1Click);
    addEntry(hilfe, ber1, QStringLiteral("ber1"), QStringLiteral("Ü&ber"), &THauptform::ber1Click);

    for (QMenu* menu : {programm, auswertung, verwaltung, extras, hilfe})
        menu->setToolTipsVisible(true);
}

void THauptform::setTargets(const MainWindowTargets& targets) {
    if (m_backup)
        m_backup->removeEventFilter(this);
    // eventFilter watches the backup window's Hide, so the filter moves from the old window to the
    // new one.
    m_backup = targets.backup;
    m_evaluation = targets.evaluation;
    m_vehicles = targets.vehicles;
    m_drivers = targets.drivers;
    m_cards = targets.cards;
    m_options = targets.options;
    m_cardImport = targets.cardImport;
    m_tripEntry = targets.tripEntry;
    m_about = targets.about;
    m_splash = targets.splash;
    m_logbooks = targets.logbooks;
    if (m_backup)
        m_backup->installEventFilter(this);
    applyTargets();
}

// Menu entries: those that work on the data need the database.
void THauptform::applyTargets() {
    const bool data = gDatabasePresent;
    setAvailable(Datensicherung1, m_backup, true);
    setAvailable(Mandanten1, m_logbooks, true);
    updateUsersEntry();
    setAvailable(menFahrten, m_evaluation, data);
    setAvailable(menKFZ, m_vehicles, data);
    setAvailable(menFahrer, m_drivers, data);
    setAvailable(Speicherkarte1, m_cards, data);
    setAvailable(Optionen, m_options, data);
    setAvailable(ber1, m_about, true);
    updateAssistant();
}

// A task is offered when its window exists and it has something to work on
// (the database; for trip entry an open vehicle). When the checked task is
// not offered, the choice moves to the first one that is: at once when its
// window is missing, otherwise once the vehicles have been loaded. OK runs
// only an offered task.
void THauptform::updateAssistant() {
    const bool data = gDatabasePresent;
    const bool vehicle = CbKFZ->currentIndex() >= 0;
    struct Task {
        QRadioButton* button;
        bool hasTarget;
        bool usable;
        QString hint;
        QString whyNot;
        bool offered() const { return hasTarget && usable; }
    };
    const Task tasks[] = {
        {RBCFlesen, bool(m_cardImport), data, kHintCFlesen, kNotAvailable},
        {RBerfassen, bool(m_tripEntry), data && vehicle, kHintErfassen,
         m_tripEntry ? kNoOpenVehicle : kNotAvailable},
        {RBauswerten, bool(m_evaluation), data, kHintAuswerten, kNotAvailable},
    };
    const Task* checked = nullptr;
    const Task* firstOffered = nullptr;
    const Task* firstWithTarget = nullptr;
    for (const Task& task : tasks) {
        task.button->setEnabled(task.offered());
        // Without a database no reason is shown on the buttons.
        task.button->setToolTip(task.offered() || !data ? QString() : task.whyNot);
        if (task.offered() && !firstOffered)
            firstOffered = &task;
        if (task.hasTarget && !firstWithTarget)
            firstWithTarget = &task;
        if (task.button->isChecked())
            checked = &task;
    }
    // No task window exists at all, so there is nothing to check and OK stays off.
    if (!firstWithTarget) {
        BtOK->setEnabled(false);
        setHint(kHintNothingAvailable);
        return;
    }
    const Task* moveTo = nullptr;
    // Suppose trip entry is checked, there is no open vehicle, and card import is present. Before
    // the first Reload the choice stays and OK is disabled; afterwards it moves to card import and
    // shows that hint. If the trip entry window were missing, the choice would move at once.
    if (!checked || !checked->hasTarget)
        moveTo = firstOffered ? firstOffered : firstWithTarget;
    else if (!checked->offered() && m_vehiclesLoaded && firstOffered)
        moveTo = firstOffered;
    if (moveTo) {
        checked = moveTo;
        checked->button->setChecked(true);
        setHint(checked->hint);
    } else if (Mhinweis->text() == kHintNothingAvailable) {
        setHint(checked->button == RBerfassen ? kHintStart : checked->hint);
    }
    BtOK->setEnabled(checked->offered());
}

bool THauptform::isDialogOfTheSeam(const QWidget* window) {
    // These are the dialogs opened on the main window's behalf; leaving for one of them is not
    // treated as leaving the window.
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const QFileDialog*>(window) ||
           qobject_cast<const QInputDialog*>(window);
}

bool THauptform::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show: {
        // In each case the base handler runs first, so the window is shown or activated before the
        // program's own work starts, and its result is passed on.
        const bool result = QMainWindow::event(event);
        // FormShow runs only for the first Show, not after a minimise and restore.
        if (!m_shown) {
            m_shown = true;
            guarded([this] { FormShow(); });
        }
        return result;
    }
    case QEvent::WindowActivate: {
        const bool result = QMainWindow::event(event);
        // While a journal progress window is up it takes the activation. Reacting here would start
        // a reload or store in the middle of that work.
        if (m_busyWithJournal)
            return result;
        // Coming back from a message box is no new activation: an error box
        // must not start the reload that has just failed again.
        if (m_leftForSeamDialog)
            m_leftForSeamDialog = false;
        else
            guarded([this] { FormActivate(); });
        return result;
    }
    case QEvent::WindowDeactivate: {
        const bool result = QMainWindow::event(event);
        if (m_busyWithJournal)
            return result;
        // Remembers whether the focus went to one of those dialogs. If so, this deactivation does
        // not store the position and the return to the window does not reload.
        m_leftForSeamDialog = isDialogOfTheSeam(QApplication::activeWindow());
        if (!m_leftForSeamDialog)
            guarded([this] { FormDeactivate(); });
        return result;
    }
    default:
        return QMainWindow::event(event);
    }
}

bool THauptform::eventFilter(QObject* watched, QEvent* event) {
    // Closing the backup window gives the main window back, or ends the
    // program when there still is no database.
    if (watched == m_backup && event->type() == QEvent::Hide && !event->spontaneous() &&
        !m_ending) {
        // Reached only for a Hide the program caused, such as the backup window being closed, not
        // one from the window system.
        if (gDatabasePresent)
            setEnabled(true);
        else
            close();
    }
    return QMainWindow::eventFilter(watched, event);
}

void THauptform::closeEvent(QCloseEvent* event) {
    // Set first, so a backup window hidden during the end neither re-enables nor closes this
    // window through eventFilter.
    m_ending = true;
    // The other windows store what they hold when they close (the card
    // import its marked points and driver), so they close before the end.
    // One that could not store what it holds stays open (its error has been
    // shown), and so does the program.
    bool othersClosed = true;
    // close() is called before the &&, so every open window is asked to close even after one has
    // refused.
    for (QWidget* window : {m_cardImport.data(), m_tripEntry.data()})
        if (window && window->isVisible())
            othersClosed = window->close() && othersClosed;
    if (!othersClosed) {
        // The program goes on, so hides are handled again and the position is stored again on
        // deactivation.
        m_ending = false;
        m_positionStoredForEnd = false;
        event->ignore();
        return;
    }
    event->accept();
    // Ends the event loop directly, whatever other top-level windows still exist.
    QCoreApplication::quit();
}

void THauptform::FormShow() {
    // A server logbook needs no file; otherwise the database file must lie in the current
    // directory, which becomes gWorkDir.
    if (gServerLogbook || QFileInfo(QDir::current().filePath(kDatabaseFileName)).isFile()) {
        gDatabasePresent = true;
        gWorkDir = QDir::currentPath();
        // Menus and tasks are enabled before the open, which may take a long time behind its
        // progress window.
        applyTargets();
        const BusyFlag busy(m_busyWithJournal);
        JournalProgressWindow progress(kPreparingJournal, this);
        OpenDatabaseWithJournalProgress(progress.callback());
        // While trips are being entered, the chooser stays locked.
        CbKFZ->setEnabled(!m_vehicleLocked);
    } else {
        gDatabasePresent = false;
        applyTargets();
        // Without a database, the next activation offers the backup window for a restore.
        m_dialogs.message(kNoDatabase, platform::Icon::Information);
    }
}

void THauptform::FormActivate() {
    // The logo is loaded from the current directory at every activation; a missing or unreadable
    // file leaves the picture as it was.
    const QString logo = QDir::current().filePath(QStringLiteral("logo.gif"));
    if (QFileInfo(logo).isFile()) {
        QPixmap picture;
        if (picture.load(logo))
            Image1->setPixmap(picture);
    }
    if (m_splash)
        m_splash->close();
    if (!gDatabasePresent) {
        if (m_backup)
            showTarget(m_backup);
        return;
    }
    // The open failed and has been reported: a reload would only add that
    // the connection is not open.
    if (!gConnection->isOpen())
        return;
    Reload();
    const int index = CbKFZ->currentIndex();
    // The chooser's index equals the array index because only open vehicles are loaded and listed.
    gCurrentVehicleID = index >= 0 && index < gVehicleIDs.size() ? gVehicleIDs[index] : 0;
    // The check runs once per logbook place. A zero timer queues it to run after this activation
    // has finished, and m_journalCheckDue lets only the first queued call do the work.
    if (m_journalCheckedFor != OpenLogbookPlace()) {
        m_journalCheckedFor = OpenLogbookPlace();
        m_journalCheckDue = true;
        QTimer::singleShot(0, this, guard(this, &THauptform::warnIfJournalChanged));
    }
}

void THauptform::warnIfJournalChanged() {
    // A logbook opened before the check of the one before it ran has its
    // own check queued: one check, of the logbook open now, covers both.
    if (!m_journalCheckDue)
        return;
    m_journalCheckDue = false;
    if (!gDatabasePresent || !gConnection->isOpen())
        return;
    // A reload replaces gConnection; the check keeps the one it began on.
    const std::shared_ptr<db::Connection> connection = gConnection;
    std::optional<QString> warning;
    {
        // The block clears the busy flag and closes the progress window before the warning box
        // opens. Leaving for that box is then recorded as a dialog of the seam.
        const BusyFlag busy(m_busyWithJournal);
        JournalProgressWindow progress(kCheckingJournal, this);
        warning = JournalWarning(*connection, progress.callback());
    }
    if (warning)
        m_dialogs.message(*warning, platform::Icon::Warning);
}

// After BtEndeClick has stored the position, it is not stored again on the way out.
void THauptform::FormDeactivate() {
    // Nothing to store into without a database, or after its open failed
    // (that error has been shown already).
    if (gDatabasePresent && gConnection->isOpen() && !m_positionStoredForEnd)
        TDataBase(m_clock).StoreWindowPosition(x(), y());
}

void THauptform::Reload() {
    CbKFZ->clear();
    CbKFZ->setPlaceholderText(QStringLiteral("Lese Daten..."));
    // Zeroed before loading, so a load that throws leaves no stale count behind the cleared
    // chooser.
    gVehicleCount = 0;

    TDataBase data(m_clock);
    LoadVehicleArrays(data);

    CbKFZ->clear();
    CbKFZ->setPlaceholderText(QString());
    // The query loads only open vehicles, so every row is listed and the chooser's index i is row
    // i of the arrays.
    for (int i = 0; i < gVehicleCount; ++i)
        if (!gVehicleClosed[i])
            CbKFZ->addItem(gVehicleNames[i]);

    int startIndex = 0;
    int left = 0;
    int top = 0;
    // Read before CloseVehicleSets, because with lKFZ 0 the start vehicle is the first row of the
    // still open set.
    data.ReadStartOptions(startIndex, gVehicleIDs, left, top);
    data.CloseVehicleSets();
    // The stored position replaces the centring done in the constructor.
    move(left, top);
    // While trips are being entered the vehicle must not change under them.
    if (m_vehicleLocked && gVehicleIDs.contains(gCurrentVehicleID))
        startIndex = int(gVehicleIDs.indexOf(gCurrentVehicleID));
    // An empty list selects nothing (-1), which KFZDetails turns into cleared fields and vehicle
    // 0.
    CbKFZ->setCurrentIndex(CbKFZ->count() > 0 ? startIndex : -1);
    // From now on updateAssistant may move the choice away from trip entry when there is no
    // vehicle.
    m_vehiclesLoaded = true;
    KFZDetails();
    CbKFZ->setEnabled(!m_vehicleLocked);
    OpenDatabase();
}

void THauptform::clearDetails() {
    for (QLineEdit* edit : {eKmStand, eInspKm, eInspDat, EFahrten}) {
        edit->clear();
        showDue(edit, false);
    }
}

void THauptform::KFZDetails() {
    const int i = CbKFZ->currentIndex();
    if (i < 0 || i >= gVehicleCount) {
        clearDetails();
        gCurrentVehicleID = 0;
        updateAssistant();
        return;
    }
    eKmStand->setText(QString::number(gVehicleKm[i]));
    // Whether the inspection is due by distance or by date is judged against today's date from the
    // clock; a due value is shown on yellow.
    const InspectionView inspection =
        InspectionDetails(gVehicleKm[i], gVehicleInspKm[i], gVehicleInspDates[i], m_clock.today());
    eInspKm->setText(inspection.kmText);
    showDue(eInspKm, inspection.kmDue);
    eInspDat->setText(inspection.dateText);
    showDue(eInspDat, inspection.dateDue);
    gCurrentVehicleID = gVehicleIDs[i];
    updateAssistant();
    EFahrten->setText(WaitingRawTripText(WaitingRawTripCount(gCurrentVehicleID)));
}

void THauptform::CbKFZChange() {
    KFZDetails();
    const int i = CbKFZ->currentIndex();
    if (i < 0 || i >= gVehicleIDs.size())
        return;
    // Stores the user's choice as KFZ, which ReadStartOptions reads back on the next reload.
    TDataBase data(m_clock);
    data.StoreSelectedVehicle(gVehicleIDs[i]);
}

void THauptform::BtOKClick() {
    if (RBerfassen->isChecked()) {
        if (!m_tripEntry || !RBerfassen->isEnabled())
            return;
        // A vehicle ID that is not among the loaded vehicles ends the click without action.
        const int index = int(gVehicleIDs.lastIndexOf(gCurrentVehicleID));
        if (index < 0)
            return;
        // A vehicle recorded by card is entered only from trips read from a card; with none
        // waiting, the user is told so.
        if (gVehicleInputMethods[index] == kCardInput &&
            WaitingRawTripCount(gCurrentVehicleID) < 1) {
            m_dialogs.message(kNoRawTrips, platform::Icon::Information);
            return;
        }
        showTarget(m_tripEntry);
    } else if (RBauswerten->isChecked()) {
        showTarget(m_evaluation);
    } else if (RBCFlesen->isChecked()) {
        showTarget(m_cardImport);
    }
}

void THauptform::setHint(const QString& text) {
    Mhinweis->setText(text);
    // Assistive technology reads the label's name "Hinweis", and the hint
    // itself only as its description.
    Mhinweis->setAccessibleDescription(text);
    // A hint that needs 100 pixels at width 316 gives extra 34. OK then moves to 210, the group
    // box grows to 248, the end button moves to 382 and the client area becomes 680 × 422.
    const int extra = std::max(0, Mhinweis->heightForWidth(kHintArea.width()) - kHintArea.height());
    Mhinweis->resize(kHintArea.width(), kHintArea.height() + extra);
    BtOK->move(BtOK->x(), kOkTop + extra);
    GBAssistent->resize(GBAssistent->width(), kAssistantHeight + extra);
    BtEnde->move(BtEnde->x(), kEndeTop + extra);
    centralWidget()->setFixedSize(kClientSize + QSize(0, extra));
}

// OK is the main window's default button: Return runs it wherever the focus
// is, unless a field uses the key itself.
void THauptform::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only plain Return or Enter counts, and only while OK can be pressed.
    if (enter && event->modifiers() == Qt::NoModifier && BtOK->isEnabled() && BtOK->isVisible()) {
        BtOK->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void THauptform::BtEndeClick() {
    if (gDatabasePresent && gConnection->isOpen()) {
        // The user asked to end: a failed store is shown (with the error
        // reporter's advice), and the program ends anyway, without trying
        // again when the window goes.
        guarded([this] {
            TDataBase data(m_clock);
            data.SaveWindowPosition(x(), y());
        });
        m_positionStoredForEnd = true;
        Q_EMIT ending();
    }
    close();
}

void THauptform::RBCFlesenClick() {
    setHint(kHintCFlesen);
    updateAssistant();
}

void THauptform::RBerfassenClick() {
    setHint(kHintErfassen);
    updateAssistant();
}

void THauptform::RBauswertenClick() {
    setHint(kHintAuswerten);
    updateAssistant();
}

void THauptform::Datensicherung1Click() {
    if (!m_backup)
        return;
    // The main window stays disabled until the backup window is hidden again, which eventFilter
    // handles.
    setEnabled(false);
    showTarget(m_backup);
}

void THauptform::Mandanten1Click() {
    showTarget(m_logbooks);
}

// A local logbook is one user's file; users belong to a server logbook.
void THauptform::updateUsersEntry() {
    const bool server = gConnection && gConnection->isServer();
    Benutzer1->setEnabled(server);
    Benutzer1->setToolTip(server ? QString() : kUsersOnServerOnly);
}

void THauptform::Benutzer1Click() {
    if (!gConnection || !gConnection->isServer())
        return;
    if (!m_users)
        m_users = new UsersWindow(m_dialogs, this);
    showTarget(m_users);
}

void THauptform::menEndeClick() {
    BtEndeClick();
}

void THauptform::menFahrtenClick() {
    showTarget(m_evaluation);
}

void THauptform::menKFZClick() {
    if (!m_vehicles)
        return;
    showTarget(m_vehicles);
    // Reload runs as soon as showTarget returns, not when the vehicles window closes.
    Reload();
}

void THauptform::menFahrerClick() {
    showTarget(m_drivers);
}

void THauptform::Speicherkarte1Click() {
    showTarget(m_cards);
}

void THauptform::OptionenClick() {
    // Modal: the call returns when the options dialog closes.
    if (m_options)
        m_options->exec();
}

void THauptform::menPruefenClick() {
    if (!m_journalCheck)
        m_journalCheck = new JournalCheckWindow(m_dialogs, m_clock, this);
    showTarget(m_journalCheck);
}

void THauptform::setHelpBrowser(HelpBrowser browser) {
    m_help = std::move(browser);
}

void THauptform::setLogbookName(const QString& name) {
    // An empty name leaves the bare caption.
    setWindowTitle(name.isEmpty() ? kCaption : kCaption + QStringLiteral(" – ") + name);
}

void THauptform::Inhalt1Click() {
    const QString guide = m_help.guidePath();
    // Without a guide path no help is offered; when the browser cannot open the guide, its path is
    // shown instead.
    if (guide.isEmpty())
        m_dialogs.message(kNoHelp, platform::Icon::Information);
    else if (!m_help.open(QUrl::fromLocalFile(guide)))
        m_dialogs.message(kGuideNotOpened.arg(QDir::toNativeSeparators(guide)),
                          platform::Icon::Warning);
}

// The guide has no index of its own: its contents lead to every topic.
void THauptform::Stichwort1Click() {
    Inhalt1Click();
}

void THauptform::ber1Click() {
    showTarget(m_about);
}

void THauptform::setVehicleSelectorEnabled(bool enabled) {
    // The lock is kept even while there is no database, and Reload and FormShow honour it when
    // they enable the chooser.
    m_vehicleLocked = !enabled;
    CbKFZ->setEnabled(enabled && gDatabasePresent);
}

void THauptform::showTarget(QWidget* target) {
    if (!target)
        return;
    // show alone would leave an already open window behind others; raise and activateWindow bring
    // it to the front.
    target->show();
    target->raise();
    target->activateWindow();
}
