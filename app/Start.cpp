/*
 * Builds the fixed-size splash window, which is white, frameless and stays on top. The start
 * picture is scaled into its upper part with a caption strip below, and the window is centred on
 * the primary screen each time it is shown.
 */
#include "Start.h"

#include "Artwork.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
constexpr QSize kClientSize(629, 479);
// At x -8 and 641 wide, the picture overhangs the 629-wide window by 8 pixels on the left and 4 on
// the right. It ends at 457, one pixel into the caption.
constexpr QRect kPictureRect(-8, 0, 641, 457);
constexpr int kCaptionTop = 456;
} // namespace

TF_Start::TF_Start(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Start"));
    setFixedSize(kClientSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kPictureRect);
    Image1->setScaledContents(true);
    Image1->setPixmap(SplashArtwork(kPictureRect.size()));

    Label1 = new QLabel(QStringLiteral("... die Fahrtenbuchsoftware wird gestartet"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->move(0, kCaptionTop);
    // The caption fills the window below its top, 479 - 456 = 23 pixels high, across the full 629
    // width.
    Label1->resize(kClientSize.width(), kClientSize.height() - kCaptionTop);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TF_Start::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}
