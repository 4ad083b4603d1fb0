#pragma once

#include "report/Report.h"

#include <QDateTime>
#include <QString>

// Pieces that every printed evaluation report shares.
namespace evaluation {

// When and by which program version a report is printed; every page's
// footer carries both.
struct ReportStamp {
    QDateTime printedAt;
    QString version = programVersion();

    static QString programVersion();
};

// Page header of the portrait reports: two bold 14 point heading lines at
// the left, "Seite n von m" and the print date and time at the right.
report::Band portraitPageHeader(const QString& heading, const QString& subHeading);

// Page footer line with the program version and the print date; further
// items (the trip list's legend) go above it into the same band.
report::Band stampFooter(const ReportStamp& stamp, qreal width, qreal height);

// A portrait A4 report with the margins of the driver reports.
report::Definition portraitDefinition(const QString& title);

// Width of the printable area of the two page formats in millimetres.
inline constexpr qreal kPortraitWidth = 210.0 - 2 * 12.7;
inline constexpr qreal kLandscapeWidth = 297.0 - 2 * 10.0;

// Heading lines and column headers, 14 point bold and 10 point.
inline constexpr report::FontSpec kHeadingFont{14, true};
inline constexpr report::FontSpec kBold{10, true};

// Clock texts "hh:mm" as minutes and back; whole days are dropped, as a
// time of day shows them.
int clockMinutes(const QString& text);
QString clockText(int minutes);

} // namespace evaluation
