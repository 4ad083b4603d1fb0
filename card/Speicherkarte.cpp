#include "Speicherkarte.h"

#include "CardOverview.h"
#include "CardReset.h"
#include "app/ErrorReporter.h"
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

namespace {

const char* const kHeaders[] = {"ID", "Fahrer", "letztes KFZ", "letztes Zieldatum", "Einlesedatum"};
constexpr int kColumnWidths[] = {81, 85, 125, 123, 122};
constexpr int kColumns = int(std::size(kColumnWidths));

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
    setFixedSize(kWidth, kHeight);
}

TF_Speicherkarte::~TF_Speicherkarte() = default;

void TF_Speicherkarte::buildWidgets() {
    auto* group = new QGroupBox(QStringLiteral("eingelegte Speicherkarte:"), this);
    group->setObjectName(QStringLiteral("GBKarte"));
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
    SgUebersicht->verticalHeader()->setDefaultSectionSize(SgUebersicht->fontMetrics().height() + 6);
    SgUebersicht->horizontalHeader()->setHighlightSections(false);
    SgUebersicht->setWordWrap(false);
    SgUebersicht->setGeometry(8, 102, 553, 236);
    label->setBuddy(SgUebersicht);
    for (int c = 0; c < kColumns; ++c)
        SgUebersicht->setColumnWidth(c, kColumnWidths[c]);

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
    if (event->spontaneous())
        return;
    guarded([&] {
        m_builtOnShow = true;
        FormActivate();
    });
}

void TF_Speicherkarte::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (m_builtOnShow) {
        m_builtOnShow = false;
        return;
    }
    guarded([&] { FormActivate(); });
}

void TF_Speicherkarte::FormActivate() {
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
    card::CardReset reset(m_dialogs, m_drives, QDir(gWorkDir).filePath(card::kTemplateFileName));
    if (reset.run() == card::CardReset::Outcome::ImportFirst)
        Q_EMIT showCardImport();
}

void TF_Speicherkarte::BtEndeClick() {
    close();
}
