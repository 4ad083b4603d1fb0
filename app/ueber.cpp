/*
 * Shows a fixed-size about box with a hand-placed logo, a large bold title, the build's version, a
 * link to the product's web address, a notice and a close button. The version label is filled each
 * time the dialog is shown or activated, through event(). A click on the link goes to the opener
 * given to the constructor, or to the system's default handler when none was given.
 */
#include "ueber.h"

#include "Artwork.h"
#include "ErrorReporter.h"
#include "app/Version.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {
// Client area that makes an outer size of 668 x 210 with a usual frame
// (8 pixels at the sides and bottom, 30 for the title bar).
constexpr QSize kClientSize(652, 172);
constexpr int kLogoSide = 140;
} // namespace

// With major 3, minor 1, patch 0 and tweak 7 the text reads 3.1.0.7.
QString ProductVersionText() {
    return QString::asprintf("%d.%d.%d.%d", TRAVIO_VERSION_MAJOR, TRAVIO_VERSION_MINOR,
                             TRAVIO_VERSION_PATCH, TRAVIO_VERSION_TWEAK);
}

// The flags give a title, system menu and close button, and on Windows a fixed-size frame; an
// empty opener is replaced by one that calls QDesktopServices.
TF_ueber::TF_ueber(UrlOpener openUrl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_openUrl(openUrl ? std::move(openUrl)
                        : [](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("F_ueber"));
    setWindowTitle(QStringLiteral("Infos über Travio"));
    setFixedSize(kClientSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, kLogoSide, kLogoSide);
    Image1->setPixmap(ProductLogo(kLogoSide));

    // Text starts after the 16-pixel margin, the 140-pixel logo and a 24-pixel gap, at x = 180;
    // full-width labels then end 12 pixels short of the right edge, 652 - 180 - 12 = 460 wide.
    const int left = 16 + kLogoSide + 24;
    LTitel = new QLabel(QStringLiteral("Travio Fahrtenbuchsoftware"), this);
    LTitel->setObjectName(QStringLiteral("LTitel"));
    QFont large = LTitel->font();
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    LTitel->setFont(large);
    LTitel->setGeometry(left, 14, kClientSize.width() - left - 12, 36);

    LVersionCaption = new QLabel(QStringLiteral("Version:"), this);
    LVersionCaption->setObjectName(QStringLiteral("LVersionCaption"));
    LVersionCaption->setGeometry(left, 58, 60, 22);
    LVersion = new QLabel(this);
    LVersion->setObjectName(QStringLiteral("LVersion"));
    LVersion->setGeometry(left + 64, 58, 200, 22);
    LVersionCaption->setBuddy(LVersion);

    LLink = new QLabel(this);
    LLink->setObjectName(QStringLiteral("LLink"));
    LLink->setTextFormat(Qt::RichText);
    LLink->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff;\">%1</a>")
                       .arg(kProductWebAddress.toHtmlEscaped()));
    LLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label opens no link itself; linkActivated reaches LLinkClick and so the opener held in
    // m_openUrl.
    LLink->setOpenExternalLinks(false);
    LLink->setCursor(Qt::PointingHandCursor);
    LLink->setAccessibleName(kProductWebAddress);
    LLink->setGeometry(left, 84, 300, 22);
    connect(LLink, &QLabel::linkActivated, this, guard(this, &TF_ueber::LLinkClick));

    LHinweis = new QLabel(
        QStringLiteral("© 2024 Travio-Projekt. Bereitgestellt ohne Gewähr für Vollständigkeit."),
        this);
    LHinweis->setObjectName(QStringLiteral("LHinweis"));
    LHinweis->setGeometry(left, 110, kClientSize.width() - left - 12, 22);

    BtSchliessen = new QPushButton(QStringLiteral("Schliessen"), this);
    BtSchliessen->setObjectName(QStringLiteral("BtSchliessen"));
    // Placed at x 540, y 134, so its 96 x 28 body ends 16 pixels from the right and 10 from the
    // bottom of the 652 x 172 area.
    BtSchliessen->setGeometry(kClientSize.width() - 112, kClientSize.height() - 38, 96, 28);
    BtSchliessen->setDefault(true);
    connect(BtSchliessen, &QPushButton::clicked, this, &TF_ueber::close);
}

void TF_ueber::FormActivate() {
    LVersion->setText(ProductVersionText());
}

void TF_ueber::LLinkClick() {
    m_openUrl(QUrl(kProductWebAddress));
}

// The event still goes on to QDialog after the refresh, so normal show and activation handling
// runs.
bool TF_ueber::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        FormActivate();
    return QDialog::event(event);
}
