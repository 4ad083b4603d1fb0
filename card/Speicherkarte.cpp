/*
 * Implements the memory card window. It has three buttons for the inserted card, a read-only table
 * of the cards held in the database, and a close button. The layout uses fixed pixel geometry,
 * which the constructor widens when the sample identifiers and dates need more room in the current
 * font. The table is reloaded each time the window is shown by the program or becomes active
 * again; a flag stops the activation right after a show from loading it a second time. The show
 * and manage buttons only emit signals, and the reset button runs CardReset.
 */
#include "Speicherkarte.h"

#include "CardOverview.h"
#include "CardReset.h"
#include "app/ErrorReporter.h"
#include "app/WindowCentring.h"
#include "app/global.h"

#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

namespace {

// There is one header per column, in the same order as kColumnWidths and the cells built in
// FormActivate.
const char* const kHeaders[] = {"ID", "Fahrer", "letztes KFZ", "letztes Zieldatum", "Einlesedatum"};
// These are the minimum widths; kColumns is derived from this array.
constexpr int kColumnWidths[] = {81, 85, 125, 123, 122};
constexpr int kColumns = int(std::size(kColumnWidths));
// The widest usual content of the columns whose texts have a fixed form.
const char* const kSamples[kColumns] = {"4294967295", "", "", "00.00.0000 00:00:00",
                                        "00.00.0000 00:00:00"};
// This is added to the pixel width of a sample text to give its column width.
constexpr int kCellPadding = 12;
constexpr int kMargin = 8;

} // namespace

TF_Speicherkarte::TF_Speicherkarte(platform::UserDialogs& dialogs,
                                   platform::RemovableDrives& drives, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_dialogs(dialogs), m_drives(drives) {
    setObjectName(QStringLiteral("F_Speicherkarte"));
    setWindowTitle(QStringLiteral("Verwaltung Speicherkarten"));
    buildWidgets();
    // 569 pixels wide, or wide enough that identifiers and dates show whole
    // in this font.
    const int gridWidth = SgUebersicht->horizontalHeader()->length() +
                          SgUebersicht->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                          2 * SgUebersicht->frameWidth();
    // Example: a header length of 600, a scrollbar of 17 and a frame of 1 give 619; adding 16
    // gives 635, which exceeds kWidth and is used.
    const int width = std::max(kWidth, gridWidth + 2 * kMargin);
    setFixedSize(width, kHeight);
    for (QWidget* spanning : {static_cast<QWidget*>(m_group), static_cast<QWidget*>(SgUebersicht)})
        spanning->resize(width - 2 * kMargin, spanning->height());
    // This keeps the close button right-aligned after widening.
    BtEnde->move(width - kMargin - BtEnde->width(), BtEnde->y());
}

TF_Speicherkarte::~TF_Speicherkarte() = default;

void TF_Speicherkarte::buildWidgets() {
    auto* group = new QGroupBox(QStringLiteral("eingelegte Speicherkarte:"), this);
    m_group = group;
    group->setObjectName(QStringLiteral("GBKarte"));
    // Geometries are set for the designed width; the constructor adjusts them afterwards.
    group->setGeometry(8, 8, 553, 64);

    BtZeigen = new QPushButton(QStringLiteral("Fahrten &zeigen"), group);
    BtZeigen->setObjectName(QStringLiteral("BtZeigen"));
    BtZeigen->setGeometry(12, 24, 150, 28);
    BtVerwalt = new QPushButton(QStringLiteral("&Verwalten"), group);
    BtVerwalt->setObjectName(QStringLiteral("BtVerwalt"));
    BtVerwalt->setGeometry(172, 24, 150, 28);
    BtFormat = new QPushButton(QStringLiteral("Karte zu&rücksetzen"), group);
    BtFormat->setObjectName(QStringLiteral("BtFormat"));
    BtFormat->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
    BtFormat->setGeometry(332, 24, 206, 28);

    auto* label = new QLabel(QStringLiteral("Folgende Tabelle listet alle in der Datenbank "
                                            "gespeicherte Speicherkarten auf:"),
                             this);
    label->setGeometry(8, 82, 553, 18);

    SgUebersicht = new QTableWidget(1, kColumns, this);
    SgUebersicht->setObjectName(QStringLiteral("SgUebersicht"));
    SgUebersicht->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SgUebersicht->setSelectionBehavior(QAbstractItemView::SelectRows);
    SgUebersicht->setSelectionMode(QAbstractItemView::SingleSelection);
    SgUebersicht->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SgUebersicht->verticalHeader()->hide();
    SgUebersicht->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one line of text plus 6 pixels, and the user cannot resize it.
    SgUebersicht->verticalHeader()->setDefaultSectionSize(SgUebersicht->fontMetrics().height() + 6);
    SgUebersicht->horizontalHeader()->setHighlightSections(false);
    SgUebersicht->setWordWrap(false);
    SgUebersicht->setGeometry(8, 102, 553, 236);
    label->setBuddy(SgUebersicht);
    const QFontMetrics cells = SgUebersicht->fontMetrics();
    for (int c = 0; c < kColumns; ++c) {
        const int content =
            *kSamples[c] ? cells.horizontalAdvance(QString::fromLatin1(kSamples[c])) + kCellPadding
                         : 0;
        // A column is never narrower than its designed width.
        SgUebersicht->setColumnWidth(c, std::max(kColumnWidths[c], content));
    }

    BtEnde = new QPushButton(QStringLiteral("Schlie&ssen"), this);
    BtEnde->setObjectName(QStringLiteral("BtEnde"));
    BtEnde->setGeometry(kWidth - 8 - 110, 346, 110, 28);

    connect(BtZeigen, &QPushButton::clicked, this, guard(this, &TF_Speicherkarte::BtZeigenClick));
    connect(BtVerwalt, &QPushButton::clicked, this, guard(this, &TF_Speicherkarte::BtVerwaltClick));
    connect(BtFormat, &QPushButton::clicked, this, guard(this, &TF_Speicherkarte::BtFormatClick));
    connect(BtEnde, &QPushButton::clicked, this, guard(this, &TF_Speicherkarte::BtEndeClick));
}

void TF_Speicherkarte::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows triggered by the window system, such as restoring from minimised, neither recentre nor
    // reload.
    if (event->spontaneous())
        return;
    centreOverOwner(this);
    guarded([&] {
        // The activation change that follows this show then skips its own reload.
        m_builtOnShow = true;
        FormActivate();
    });
}

void TF_Speicherkarte::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only the window becoming active triggers a reload.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (m_builtOnShow) {
        m_builtOnShow = false;
        return;
    }
    guarded([&] { FormActivate(); });
}

void TF_Speicherkarte::FormActivate() {
    // The old rows are cleared first, so if loading throws the table is left empty rather than
    // stale.
    SgUebersicht->clearContents();
    SgUebersicht->setRowCount(0);
    SgUebersicht->setHorizontalHeaderLabels([] {
        QStringList titles;
        for (const char* title : kHeaders)
            titles << QString::fromUtf8(title);
        return titles;
    }());
    const std::vector<card::CardOverviewRow> rows = card::LoadCardOverview();
    SgUebersicht->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const card::CardOverviewRow& row = rows[std::size_t(r)];
        // The cells are in kHeaders order; each gets a tooltip because long texts are cut off.
        const QString cells[kColumns] = {row.id, row.driver, row.lastVehicle, row.lastArrival,
                                         row.importDate};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setToolTip(cells[c]); // a long vehicle name does not fit its column
            SgUebersicht->setItem(r, c, item);
        }
    }
}

void TF_Speicherkarte::BtZeigenClick() {
    Q_EMIT showCardImport();
}

void TF_Speicherkarte::BtVerwaltClick() {
    Q_EMIT showCardListEditor();
}

void TF_Speicherkarte::BtFormatClick() {
    // The reset uses the template file from the work directory.
    card::CardReset reset(m_dialogs, m_drives, QDir(gWorkDir).filePath(card::kTemplateFileName));
    // When the reset asks for an import first, the import view is opened instead.
    if (reset.run() == card::CardReset::Outcome::ImportFirst)
        Q_EMIT showCardImport();
}

void TF_Speicherkarte::BtEndeClick() {
    close();
}
