#pragma once

#include "report/Report.h"

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

// Pieces that every printed evaluation report shares.
namespace evaluation {

// The state of the logbook's journal a printout proves: the beginning of
// its head hash (what "Fahrtenbuch prüfen" takes typed from paper) and the
// number of its records. No records: nothing to print.
struct JournalStamp {
    QString head; // the first 16 hex digits
    qint64 records = 0;
};
JournalStamp readJournalStamp(db::Connection& connection);
// "Journal-Kopfwert 3f2a9c0d1e4b7a65 · 12.345 Einträge"; empty without records.
QString journalStampText(const JournalStamp& journal);

// When and by which program version a report is printed, and the journal
// as it stood then; every page's footer carries all three.
struct ReportStamp {
    QDateTime printedAt;
    QString version = programVersion();
    JournalStamp journal = {};

    static QString programVersion();
    // The stamp of a report made now: the journal read once, with the time.
    static ReportStamp at(const QDateTime& printedAt, db::Connection& connection);
};

// Page header of the portrait reports: two bold 14 point heading lines at
// the left, "Seite n von m" and the print date and time at the right.
report::Band portraitPageHeader(const QString& heading, const QString& subHeading);

// Page footer line with the program version and the print date at the left
// and the journal's state at the right; further items (the trip list's
// legend) go above it into the same band.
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
