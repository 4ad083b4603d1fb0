/*
 * Builds the pieces that the printed reports share: the journal stamp read from the database, the
 * header and footer bands, the portrait page definition, and conversions between clock texts and
 * minutes. ReportStamp::at reads the journal once, at the time the report is made. stampFooter
 * then prints the program version, the print time and the journal text on every page.
 */
#include "ReportCommon.h"

#include "db/Journal.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTime>

namespace evaluation {

namespace {
constexpr int kPrintedHashDigits = 16;
constexpr report::FontSpec kFooterFont{8, false};
} // namespace

// With no journal, or a head whose id is 0, the result is an empty stamp with 0 records, and
// journalStampText then prints nothing.
JournalStamp readJournalStamp(db::Connection& connection) {
    if (!db::journal::hasJournal(connection))
        return {};
    // Records are numbered from 1 and never deleted: the head's number
    // counts them without a scan of the journal.
    const db::journal::Head head = db::journal::readHead(connection);
    if (head.id == 0)
        return {};
    // Only the first 16 characters of the hash are kept, read as Latin-1, and the head's id
    // becomes the record count.
    return {QString::fromLatin1(head.hash.left(kPrintedHashDigits)), head.id};
}

QString journalStampText(const JournalStamp& journal) {
    if (journal.records <= 0)
        return {};
    // German grouping: 12345 becomes "12.345".
    const QString count = QLocale(QLocale::German).toString(journal.records);
    return QStringLiteral("Journal-Kopfwert %1 · %2 %3")
        .arg(journal.head, count,
             journal.records == 1 ? QStringLiteral("Eintrag") : QStringLiteral("Einträge"));
}

ReportStamp ReportStamp::at(const QDateTime& printedAt, db::Connection& connection) {
    ReportStamp stamp{printedAt};
    stamp.journal = readJournalStamp(connection);
    return stamp;
}

// Falls back to the compiled TRAVIO_VERSION when the application has no version set.
QString ReportStamp::programVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(TRAVIO_VERSION) : version;
}

report::Band portraitPageHeader(const QString& heading, const QString& subHeading) {
    using report::Item;
    report::Band band;
    band.height = 16;
    // The heading leaves 46 mm at the right, where the page number and the print time sit in a 44
    // mm box.
    band.items.push_back(Item::label({0, 0, kPortraitWidth - 46, 6.5}, heading, kHeadingFont));

    // A long second line wraps and the header grows with it.
    Item second = Item::label({0, 6.5, kPortraitWidth - 46, 6.5}, subHeading, kHeadingFont);
    second.wrap = true;
    band.items.push_back(second);
    band.items.push_back(Item::pageNumber({kPortraitWidth - 44, 0.5, 44, 5}));
    band.items.push_back(Item::printDateTime({kPortraitWidth - 44, 5.5, 44, 5}));
    return band;
}

report::Band stampFooter(const ReportStamp& stamp, qreal width, qreal height) {
    report::Band band;
    band.height = height;
    // A thin rule 5 mm above the band's bottom edge, with the footer text 4.2 mm up under it.
    band.items.push_back(report::Item::line(height - 5, 0, width, 0.1));
    band.items.push_back(report::Item::printDateTime(
        {0, height - 4.2, width, 4}, QStringLiteral("travio %1 – gedruckt am ").arg(stamp.version),
        kFooterFont, Qt::AlignLeft));
    const QString journal = journalStampText(stamp.journal);
    if (!journal.isEmpty())
        band.items.push_back(
            report::Item::label({0, height - 4.2, width, 4}, journal, kFooterFont, Qt::AlignRight));
    return band;
}

report::Definition portraitDefinition(const QString& title) {
    report::Definition definition;
    definition.documentTitle = title;
    definition.orientation = QPageLayout::Portrait;
    definition.marginMm = 12.7;
    return definition;
}

// Accepts "hh:mm" or "hh:mm:ss" after trimming, and drops the seconds. Any other text gives 0. For
// example, "08:05" gives 485.
int clockMinutes(const QString& text) {
    const QTime time = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm"));
    if (time.isValid())
        return time.hour() * 60 + time.minute();
    const QTime withSeconds = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm:ss"));
    return withSeconds.isValid() ? withSeconds.hour() * 60 + withSeconds.minute() : 0;
}

QString clockText(int minutes) {
    const int day = 24 * 60;
    // Wraps any value into 0 to 1439, negative values too. For example, -30 gives -30 + 1440 =
    // 1410, which is "23:30", and 1500 gives 60, which is "01:00".
    minutes = ((minutes % day) + day) % day;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace evaluation
