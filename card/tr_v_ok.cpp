/*
 * Builds the import window that reads the raw records from a card file, shows them as trips and
 * marked points, rates each trip and stores the accepted ones. Both list models view the member
 * m_data; whenever it is replaced or grown in bulk, the models are detached with
 * setSource(nullptr) and attached again afterwards. "Einlesen und Anzeigen" first stores what the
 * previous read left, then clears the lists, looks up the card identifier and its driver, reads
 * and converts the records under a progress dialog, offers a driver choice where needed and rates
 * the trips. "Daten übernehmen" stores the data, reads the card again to compare a fingerprint,
 * and only then erases the card records. Closing stores marks and a chosen driver too, and the
 * window stays open when that fails.
 */
#include "tr_v_ok.h"

#include "CardFile.h"
#include "CardPathSetting.h"
#include "ColumnFit.h"
#include "ImportBusy.h"
#include "ImportCardRead.h"
#include "ImportMarkModel.h"
#include "ImportStore.h"
#include "ImportTripModel.h"
#include "ImportVehicles.h"
#include "Plausibility.h"
#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"
#include "app/global.h"
#include "platform/Clock.h"
#include "platform/Drives.h"
#include "platform/UserDialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

namespace {

constexpr int kMargin = 15;
constexpr int kPagesTop = 140;
constexpr int kListLeft = 4;
constexpr int kListTop = 4;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Used both for the starting window width and for the list widths in resizeEvent.
constexpr int kListWidthReduction = 55; // the lists are this much narrower than the window
// One designed width per column: eleven trip columns and four mark columns. The sample arrays
// below run parallel to these, and an empty sample sets no minimum.
const int kTripColumnWidths[] = {108, 45, 118, 46, 57, 21, 16, 88, 94, 103, 16};
const int kMarkColumnWidths[] = {108, 45, 118, 451};
// The widest usual content of the columns whose texts have a fixed form.
const char* const kTimeSample = "00.00.0000 00:00:00";
const char* const kKmSample = "0000000";
const char* const kTripSamples[] = {kTimeSample, kKmSample, kTimeSample, kKmSample, "", "OK",
                                    "W",         "",        "",          "",        ""};
const char* const kMarkSamples[] = {kTimeSample, kKmSample, "", ""};
// Space added to a sample width; header titles get 4 pixels more.
constexpr int kCellPadding = 10;
// Shown when the new-vehicle prompt is cancelled during a read.
const QString kReadCancelled =
    QStringLiteral("Das Einlesen wurde abgebrochen. Es wurde kein Fahrzeug angelegt, keine Fahrt "
                   "übernommen und nichts von der Speicherkarte gelöscht.");

// The rating cell is filled with its colour also in the selected row, so the
// selection never hides whether a trip will be stored.
class RatingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // When the model gives the cell a background brush, only that brush is painted over the whole
    // cell, so neither text nor selection highlight is drawn; other cells paint as usual.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (fill.canConvert<QBrush>())
            painter->fillRect(option.rect, fill.value<QBrush>());
        else
            QStyledItemDelegate::paint(painter, option, index);
    }
};

// Legend swatch: autoFillBackground is needed for the Window colour of the palette to be painted.
QFrame* colourBox(QWidget* parent, const QColor& colour) {
    auto* box = new QFrame(parent);
    box->setFrameShape(QFrame::Box);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    return box;
}

// The designed widths, widened where the font needs more room for the header
// or for the usual content, so that times and readings are not cut off.
void setColumnWidths(QTableView* view, const int* widths, const char* const* samples, int columns) {
    // Each column gets the largest of its designed width, its header title plus padding plus 4,
    // and its sample plus padding. For example a designed 108 with a sample 125 pixels wide gives
    // 135.
    const QFontMetrics cells = view->fontMetrics();
    const QFontMetrics header = view->horizontalHeader()->fontMetrics();
    for (int c = 0; c < columns; ++c) {
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        int width = widths[c];
        if (!title.isEmpty())
            width = std::max(width, header.horizontalAdvance(title) + kCellPadding + 4);
        // An empty sample adds no minimum width.
        if (*samples[c])
            width = std::max(width, cells.horizontalAdvance(QString::fromLatin1(samples[c])) +
                                        kCellPadding);
        view->setColumnWidth(c, width);
    }
}

// Read-only list with whole-row, single selection. The model is set before the widths, since
// setColumnWidths reads the header titles from it.
QTableView* listView(QWidget* parent, const QString& name, QAbstractItemModel* model,
                     const int* widths, const char* const* samples, int columns) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setMinimumSectionSize(8);
    view->setWordWrap(false);
    setColumnWidths(view, widths, samples, columns);
    return view;
}

// Columns whose texts come from the card (vehicle key, places, reasons) grow
// to what the rows in view need, as far as the list has room: the last
// column, the rating, always stays in view. Longer texts end in "…" and show
// whole in their tooltip.
void widenColumnsToContent(QTableView* view, const int* widths, const char* const* samples,
                           int columns) {
    // The widths from setColumnWidths are the least each column gets; the wanted width is the
    // larger of that and the content hint of the rows in view.
    setColumnWidths(view, widths, samples, columns);
    const QAbstractItemView* asItemView = view; // where the content hint is public
    std::vector<int> least;
    std::vector<int> wanted;
    for (int c = 0; c < columns; ++c) {
        least.push_back(view->columnWidth(c));
        wanted.push_back(std::max(least.back(), asItemView->sizeHintForColumn(c)));
    }
    // The room shared out is the view width less both frames and a scroll bar: a 745 pixel view
    // with 1 pixel frames and a 16 pixel scroll bar gives 727.
    const std::vector<int> fitted =
        card::FitColumnWidths(least, wanted,
                              view->width() - 2 * view->frameWidth() -
                                  view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    for (int c = 0; c < columns; ++c)
        view->setColumnWidth(c, fitted[std::size_t(c)]);
}

} // namespace

TF_TR_V_OK::TF_TR_V_OK(platform::UserDialogs& dialogs, platform::Clock& clock,
                       const platform::Drives& drives, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_clock(clock), m_drives(drives) {
    setObjectName(QStringLiteral("F_TR_V_OK"));
    setWindowTitle(QStringLiteral("Verzeichnis prüfen und Daten einlesen"));
    buildWidgets();
    setMinimumSize(kMinWidth, kMinHeight);
    // 800 x 600, or wide enough that every column of the trip list, the
    // rating above all, shows without scrolling in this font.
    const int listWidth = StringGrid1->horizontalHeader()->length() +
                          StringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * StringGrid1->frameWidth();
    // The designed trip widths add up to 712; with a 16 pixel scroll bar and 1 pixel frames the
    // list needs 730, plus 55 gives 785, so the window starts at 800 x 600.
    resize(std::max(kWidth, listWidth + kListWidthReduction), kHeight);
}

TF_TR_V_OK::~TF_TR_V_OK() = default;

void TF_TR_V_OK::buildWidgets() {
    auto* pathLabel =
        new QLabel(QStringLiteral("Bitte überprüfen Sie den &Pfad zur Datendatei!"), this);
    pathLabel->setGeometry(kMargin, 8, 450, 18);

    EPfad = new QLineEdit(this);
    EPfad->setObjectName(QStringLiteral("EPfad"));
    // Read-only: the path changes only through "Verzeichnis ändern", which checks it first.
    EPfad->setEnabled(false);
    EPfad->setGeometry(kMargin, 28, 455, 24);
    pathLabel->setBuddy(EPfad);

    BtAendern = new QPushButton(QStringLiteral("&Verzeichnis ändern"), this);
    BtAendern->setObjectName(QStringLiteral("BtAendern"));
    BtAendern->setAccessibleName(QStringLiteral("Verzeichnis ändern"));
    BtAendern->setGeometry(480, 27, 160, 26);

    BtOK = new QPushButton(QStringLiteral("&Einlesen und Anzeigen"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setAccessibleName(QStringLiteral("Einlesen und Anzeigen"));
    BtOK->setToolTip(QStringLiteral("Daten von Speicherkarte auslesen und anzeigen"));
    BtOK->setGeometry(kMargin, 62, 170, 26);

    BtSpeichern = new QPushButton(QStringLiteral("Daten &übernehmen"), this);
    BtSpeichern->setObjectName(QStringLiteral("BtSpeichern"));
    BtSpeichern->setAccessibleName(QStringLiteral("Daten übernehmen"));
    BtSpeichern->setToolTip(QStringLiteral(
        "Fahrten von Speicherkarte löschen und in die Datenbank zur Bearbeitung übernehmen"));
    BtSpeichern->setGeometry(195, 62, 150, 26);
    // Enabled only after a read that finished with rating.
    BtSpeichern->setEnabled(false);

    Btabbruch = new QPushButton(QStringLiteral("&Schliessen"), this);
    Btabbruch->setObjectName(QStringLiteral("Btabbruch"));
    Btabbruch->setAccessibleName(QStringLiteral("Schliessen"));
    Btabbruch->setGeometry(355, 62, 115, 26);

    auto* driverLabel = new QLabel(QStringLiteral("&Fahrer:"), this);
    driverLabel->setGeometry(480, 66, 50, 18);
    CBFahrer = new QComboBox(this);
    CBFahrer->setObjectName(QStringLiteral("CBFahrer"));
    CBFahrer->setEditable(true);
    CBFahrer->setInsertPolicy(QComboBox::NoInsert);
    CBFahrer->setGeometry(535, 62, 210, 26);
    driverLabel->setBuddy(CBFahrer);
    // The driver box starts disabled and uncoloured; askForDriver opens it.
    setDriverChoice(false);

    ECFID = new QLineEdit(this);
    ECFID->setObjectName(QStringLiteral("ECFID"));
    // Hidden field holding the identifier of the card read. It is empty when none could be read,
    // and the marks and the driver are stored under it.
    ECFID->hide();

    // The legend colours come from the trip model, so they match the rows.
    colourBox(this, card::ImportTripModel::rejectedColor())->setGeometry(kMargin, 98, 14, 14);
    (new QLabel(QStringLiteral("vermutlich unnötig oder unrealistisch"), this))
        ->setGeometry(kMargin + 20, 96, 260, 18);
    colourBox(this, card::ImportTripModel::acceptedColor())->setGeometry(kMargin, 118, 14, 14);
    (new QLabel(QStringLiteral("vollständig und nachvollziehbar"), this))
        ->setGeometry(kMargin + 20, 116, 260, 18);
    auto* hint = new QLabel(QStringLiteral("Durch Doppelklicken auf den Datensatz können Sie die "
                                           "Markierung umkehren. Rot Markierte werden NICHT "
                                           "übernommen."),
                            this);
    hint->setObjectName(QStringLiteral("LLegende"));
    hint->setWordWrap(true);
    hint->setGeometry(300, 95, 445, 40);

    // Both models view the same m_data.
    m_tripModel = new card::ImportTripModel(this);
    m_tripModel->setSource(&m_data);
    m_markModel = new card::ImportMarkModel(this);
    m_markModel->setSource(&m_data);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    auto* tripPage = new QWidget;
    tripPage->setObjectName(QStringLiteral("TSFahrten"));
    auto* markPage = new QWidget;
    markPage->setObjectName(QStringLiteral("TSMerkpunkte"));
    PageControl->addTab(tripPage, QStringLiteral("Fahrten"));
    PageControl->addTab(markPage, QStringLiteral("Merkpunkte"));

    StringGrid1 = listView(tripPage, QStringLiteral("StringGrid1"), m_tripModel, kTripColumnWidths,
                           kTripSamples, int(std::size(kTripColumnWidths)));
    // Only the rating column paints with RatingDelegate.
    StringGrid1->setItemDelegateForColumn(card::ImportTripModel::kRatingColumn,
                                          new RatingDelegate(StringGrid1));
    SGMerkPunkte = listView(markPage, QStringLiteral("SGMerkPunkte"), m_markModel,
                            kMarkColumnWidths, kMarkSamples, int(std::size(kMarkColumnWidths)));

    connect(BtAendern, &QPushButton::clicked, this, guard(this, &TF_TR_V_OK::BtAendernClick));
    connect(BtOK, &QPushButton::clicked, this, guard(this, &TF_TR_V_OK::BtOKClick));
    connect(BtSpeichern, &QPushButton::clicked, this, guard(this, &TF_TR_V_OK::BtSpeichernClick));
    connect(Btabbruch, &QPushButton::clicked, this, guard(this, &TF_TR_V_OK::BtabbruchClick));
    connect(StringGrid1, &QTableView::doubleClicked, this,
            guard(this, &TF_TR_V_OK::StringGrid1DblClick));
    connect(SGMerkPunkte, &QTableView::clicked, this, guard(this, &TF_TR_V_OK::SGMerkPunkteClick));
}

// An enabled box turns yellow to show that a choice is expected; a disabled one takes the window's
// own Base colour again.
void TF_TR_V_OK::setDriverChoice(bool enabled) {
    CBFahrer->setEnabled(enabled);
    QPalette palette = CBFahrer->palette();
    palette.setColor(QPalette::Base,
                     enabled ? QColor(Qt::yellow) : this->palette().color(QPalette::Base));
    CBFahrer->setPalette(palette);
}

// Only a show started by the program centres the window and clears the trip list.
void TF_TR_V_OK::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return; // restored from the task bar: keep what is shown
    centreOverOwner(this);
    guarded([this] { FormActivate(); });
}

// Clears the trips of an earlier read and reloads the stored path; "Daten übernehmen" stays
// disabled until the next read.
void TF_TR_V_OK::FormActivate() {
    m_data.trips.clear();
    m_tripModel->reload();
    EPfad->setText(card::StoredCardPath());
    BtSpeichern->setEnabled(false);
}

// An accepted file starts the read at once. A rejected one disables "Einlesen" and leaves the
// previous path in the field.
void TF_TR_V_OK::BtAendernClick() {
    const QString start = EPfad->text().isEmpty() ? card::kCardFileDefaultName : EPfad->text();
    const QString chosen =
        m_dialogs.openFileName(QStringLiteral("Öffnen"), start, card::kCardFileFilter);
    if (chosen.isEmpty())
        return; // cancelled: everything stays as it was
    if (!card::CheckCardFile(chosen, m_dialogs)) {
        BtOK->setEnabled(false);
        return;
    }
    card::StoreCardPath(chosen);
    BtOK->setEnabled(true);
    EPfad->setText(chosen);
    BtOKClick();
}

// The driver box and "Daten übernehmen" are disabled, and m_data is replaced only while no model
// views it.
void TF_TR_V_OK::clearRead() {
    setDriverChoice(false);
    BtSpeichern->setEnabled(false);
    // The views let go of the rows before they change.
    m_tripModel->setSource(nullptr);
    m_markModel->setSource(nullptr);
    m_data = card::ImportData();
    m_tripModel->setSource(&m_data);
    m_markModel->setSource(&m_data);
}

// storeMarksAndDriver must run before clearRead, since it works on m_data, the card identifier and
// the driver box of the previous read.
void TF_TR_V_OK::BtOKClick() {
    // What the previous read left to store at closing (marked points with the
    // remarks typed since, a driver chosen for the card) is kept before the
    // lists start over.
    storeMarksAndDriver();
    clearRead();
    m_path = EPfad->text();
    if (!card::CheckCardFile(m_path, m_dialogs))
        return;
    card::StoreCardPath(m_path);

    // A card whose identifier cannot be read gets none: keeping the one of
    // the previous read would file these trips under another card.
    m_cardWithoutDriver = false;
    ECFID->clear();
    CBFahrer->clear();
    if (const std::optional<QString> cardId = card::CardIdOfDrive(m_path, m_drives)) {
        ECFID->setText(*cardId);
        db::Recordset assignment = gConnection->query(
            QStringLiteral("SELECT Fahrer FROM T_CF WHERE CF=? ORDER BY ID LIMIT 1"), {*cardId});
        if (assignment.isEmpty()) {
            m_cardWithoutDriver = true;
        } else {
            db::Recordset driver =
                gConnection->query(QStringLiteral("SELECT Bezeichnung FROM T_Fahrer WHERE ID=?"),
                                   {assignment["Fahrer"].value()});
            if (!driver.isEmpty())
                CBFahrer->setEditText(driver["Bezeichnung"].asString());
        }
    }

    // A failed or cancelled read ends here: no driver prompt, no rating and no saving.
    if (!readRecords())
        return;
    if (m_cardWithoutDriver)
        askForDriver();
    rateTrips();
    BtSpeichern->setEnabled(true);
}

// Splits one progress into two halves: reading the card file, then turning the records into rows.
bool TF_TR_V_OK::readRecords() {
    card::ImportBusy busy(this, QStringLiteral("Die Speicherkarte wird eingelesen …"), m_dialogs);
    std::vector<card::CardRecord> records;
    try {
        // A read error comes before the models are detached; m_data stays as empty as clearRead
        // left it.
        records = card::ReadCardRecordsWithProgress(m_path, busy.part(0, 2));
    } catch (const card::CardFileError& error) {
        busy.dialogs().message(error.message(), platform::Icon::Warning);
        return false;
    }
    // The views let go of the rows while they grow (the progress dialog lets
    // them paint) and get them back however the reading ends.
    m_tripModel->setSource(nullptr);
    m_markModel->setSource(nullptr);
    // The scope guard attaches the models again on every way out of this function, exceptions
    // included.
    const auto reattach = qScopeGuard([this] {
        m_tripModel->setSource(&m_data);
        m_markModel->setSource(&m_data);
    });
    const card::ImportProgress rows = busy.part(1, 2);
    card::ImportVehicles vehicles(busy.dialogs(), m_clock);
    const int total = int(records.size());
    m_data.trips.reserve(records.size());
    for (int i = 0; i < total; ++i) {
        // The progress is updated every kStep records, and once more with the full count at the
        // end.
        if (i % card::ImportBusy::kStep == 0)
            rows(i, total);
        const card::CardRecord& record = records[std::size_t(i)];
        // An empty result means the new-vehicle prompt was cancelled.
        const std::optional<QString> key = vehicles.keyFor(record);
        if (!key) {
            // The new-vehicle prompt was cancelled: the read ends with nothing
            // created, nothing to store and the card as it was.
            m_data = card::ImportData();
            busy.dialogs().message(kReadCancelled, platform::Icon::Information);
            return false;
        }
        card::AppendRecord(m_data, record, *key);
    }
    // The records are released before the vehicles are created. Vehicles are created only once
    // every record has its key, so a cancelled prompt creates none.
    records = {};
    vehicles.createVehicles();
    card::LoadStoredMarks(m_data, ECFID->text());
    rows(total, total);
    return true;
}

// Declining leaves the box disabled, so no driver is stored. Accepting fills the box with every
// driver, selects none and puts the focus in it.
void TF_TR_V_OK::askForDriver() {
    if (!m_dialogs.question(QStringLiteral("Die Speicherkarte ist noch keinen Fahrer zugeordnet. "
                                           "Wollen Sie dies jetzt tun?")))
        return;
    setDriverChoice(true);
    CBFahrer->clear();
    db::Recordset drivers = gConnection->query(
        QStringLiteral("SELECT Bezeichnung FROM T_Fahrer "
                       "ORDER BY Bezeichnung COLLATE GERMAN_NOCASE, Bezeichnung"));
    for (drivers.moveFirst(); !drivers.eof(); drivers.moveNext())
        CBFahrer->addItem(drivers["Bezeichnung"].asString());
    CBFahrer->setCurrentIndex(-1);
    CBFahrer->setEditText(QString());
    CBFahrer->setFocus();
}

// RateTrips returns the rows whose dates could not be converted, and each gets its own error
// message. The columns are widened after rating, when the rows hold their texts.
void TF_TR_V_OK::rateTrips() {
    const std::vector<int> unconvertible = card::RateTrips(m_data, m_clock.now());
    for (const int row : unconvertible)
        m_dialogs.message(QStringLiteral("Fehler beim Datumsumwandeln in Zeile ") +
                              QString::number(row),
                          platform::Icon::Error);
    m_tripModel->setRated(true);
    widenColumnsToContent(StringGrid1, kTripColumnWidths, kTripSamples,
                          int(std::size(kTripColumnWidths)));
    widenColumnsToContent(SGMerkPunkte, kMarkColumnWidths, kMarkSamples,
                          int(std::size(kMarkColumnWidths)));
}

// Before rating a double click does nothing, so a trip cannot be marked before it has been rated.
void TF_TR_V_OK::StringGrid1DblClick(const QModelIndex& index) {
    if (index.isValid() && m_tripModel->rated())
        m_tripModel->toggleRejected(index.row());
}

// Rows with an empty column 1 get no remark. Cancelling the input keeps the current remark.
void TF_TR_V_OK::SGMerkPunkteClick(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const QString km = m_markModel->index(index.row(), 1).data().toString();
    if (km.isEmpty())
        return;
    const QString current =
        m_markModel->index(index.row(), card::ImportMarkModel::kRemarkColumn).data().toString();
    const std::optional<QString> answer = m_dialogs.inputText(
        QStringLiteral("Bemerkung"),
        QStringLiteral("Geben Sie eine Bemerkung zu dem Merkpunkt ein:"), current);
    m_markModel->setRemark(index.row(), answer.value_or(current));
}

// StoreImport is outside the try: when it throws, the exception leaves this handler before the
// card is checked or erased.
void TF_TR_V_OK::BtSpeichernClick() {
    // Three phases, one progress: storing, reading the card again, erasing it.
    std::optional<QString> eraseError;
    {
        card::ImportBusy busy(this, QStringLiteral("Die Fahrten werden gespeichert …"), m_dialogs);
        card::StoreImport(m_data, ECFID->text(), m_clock, busy.part(0, 3));
        // Only now that the trips and marked points are safely stored may the
        // card forget them, and only when it still holds what was read: erasing
        // another card put in meanwhile would lose trips that were never stored.
        try {
            busy.setLabel(QStringLiteral("Die Speicherkarte wird geprüft …"));
            // Only the first recordCount records read again enter the fingerprint, which must
            // equal the one taken at read time.
            if (card::FingerprintOf(card::ReadCardRecordsWithProgress(m_path, busy.part(1, 3)),
                                    m_data.recordCount) != m_data.fingerprint)
                throw card::CardFileError(
                    QStringLiteral("Die Speicherkarte enthält nicht mehr die eingelesenen Fahrten "
                                   "(wurde sie gewechselt?)."));
            busy.setLabel(QStringLiteral("Die Speicherkarte wird gelöscht …"));
            // Erases recordCount records, the number read and stored.
            card::EraseCardRecords(m_path, m_data.recordCount, busy.part(2, 3));
        } catch (const card::CardFileError& error) {
            eraseError = error.message();
        }
    }
    // The warning is shown after the block holding the progress dialog has ended.
    if (eraseError) {
        m_dialogs.message(
            QStringLiteral("Die Fahrten wurden in die Datenbank übernommen, die Speicherkarte "
                           "konnte aber nicht gelöscht werden:\n") +
                *eraseError +
                QStringLiteral("\n\nDie Fahrten sind noch auf der Speicherkarte. Heben Sie den "
                               "Schreibschutz der Karte auf bzw. stecken Sie sie wieder ein, "
                               "lesen Sie sie erneut ein und wählen Sie „Daten übernehmen“. "
                               "Bereits übernommene Fahrten werden dabei nicht doppelt "
                               "gespeichert."),
            platform::Icon::Warning);
    }
    // The trips are cleared whether or not the card was erased; "Daten übernehmen" stays disabled
    // until a new read.
    m_tripModel->setSource(nullptr);
    m_data.trips.clear();
    m_tripModel->setSource(&m_data);
    BtSpeichern->setEnabled(false);
}

void TF_TR_V_OK::BtabbruchClick() {
    close();
}

// A driver is passed on only when the box is enabled, the card identifier is known and a name is
// entered; otherwise the marks are stored with no driver. Once stored, the box is disabled, so the
// same driver is not stored twice.
void TF_TR_V_OK::storeMarksAndDriver() {
    std::optional<QString> driver;
    const QString name = CBFahrer->currentText().trimmed();
    if (CBFahrer->isEnabled() && !ECFID->text().isEmpty() && !name.isEmpty())
        driver = name;
    card::StoreMarksAndDriver(m_data, ECFID->text(), driver);
    if (driver)
        setDriverChoice(false); // the card has its driver now
}

// The close is refused when guarded returns false for storing the marks and driver, so what was
// not stored stays on screen.
void TF_TR_V_OK::closeEvent(QCloseEvent* event) {
    // What could not be stored stays on screen: the window does not close.
    if (!guarded([this] { storeMarksAndDriver(); })) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// At 800 x 600 the tabs get 770 x 450 pixels and each list 745 x 420, so the lists follow every
// change of the window size.
void TF_TR_V_OK::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PageControl->setGeometry(kMargin, kPagesTop, width() - 30, height() - 150);
    StringGrid1->setGeometry(kListLeft, kListTop, width() - kListWidthReduction, height() - 180);
    SGMerkPunkte->setGeometry(kListLeft, kListTop, width() - kListWidthReduction, height() - 180);
}
