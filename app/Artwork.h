#pragma once

#include <QPixmap>
#include <QSize>

// The product's artwork, painted rather than shipped as image files.

// The splash picture: a road into the hills, a car and an open logbook.
QPixmap SplashArtwork(const QSize& size);

// The square product logo: a car on a logbook page.
QPixmap ProductLogo(int side);
