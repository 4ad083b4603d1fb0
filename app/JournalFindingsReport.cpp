/*
 * Turns a journal check result into a summary text and a printable findings list. All sizes are
 * millimetres on a 210 mm wide portrait page. The report has a page header, a title band with the
 * summary, one numbered band per finding, and a footer that repeats the head value and record
 * count on every page.
 */
#include "JournalFindingsReport.h"

namespace {

// Printouts show the first 16 hex digits of the head hash.
constexpr int kPrintedDigits = 16;
constexpr qreal kMargin = 12.7;
// The usable width is 210 − 2 × 12.7 = 184.6 mm; every band positions its items against this
// width.
constexpr qreal kWidth = 210.0 - 2 * kMargin;
constexpr report::FontSpec kHeadingFont{14, true};
constexpr report::FontSpec kSmall{8, false};

// Picks the singular only for exactly one. For example, 1 gives "1 Fahrt", while 0 and 3 give "0
// Fahrten" and "3 Fahrten".
QString counted(qint64 count, const QString& one, const QString& many) {
    return count == 1 ? QStringLiteral("1 ") + one : QStringLiteral("%1 %2").arg(count).arg(many);
}

QString headDigits(const db::journal::CheckResult& result) {
    // A head shorter than 16 characters is printed whole.
    return QString::fromLatin1(result.head.left(kPrintedDigits));
}

// The title leaves a 46 mm column on the right. In that column the page number and print time are
// stacked in two 5 mm rows, and a rule at 12 mm runs under all of them.
report::Band pageHeader() {
    using report::Item;
    report::Band band;
    band.height = 14;
    band.items.push_back(
        Item::label({0, 0, kWidth - 46, 7}, QStringLiteral("Fahrtenbuch prüfen"), kHeadingFont));
    band.items.push_back(Item::pageNumber({kWidth - 44, 0.5, 44, 5}));
    band.items.push_back(Item::printDateTime({kWidth - 44, 5.5, 44, 5}));
    band.items.push_back(Item::line(12, 0, kWidth));
    return band;
}

report::Band titleBand(const db::journal::CheckResult& result) {
    using report::Item;
    report::Band band;
    band.height = 8;
    Item text = Item::label({0, 1, kWidth, 5}, JournalResultText(result));
    text.wrap = true;
    band.items.push_back(text);
    // The band doubles to 16 mm only when findings follow, so that it can carry the "Befunde:"
    // heading at 10 mm.
    if (!result.unchanged()) {
        band.height = 16;
        band.items.push_back(Item::label({0, 10, kWidth, 5}, QStringLiteral("Befunde:"),
                                         report::FontSpec{10, true}));
    }
    return band;
}

report::Band findingBand() {
    using report::Item;
    report::Band band;
    band.height = 6;
    // Field 0 is the finding's number, right-aligned in 9 mm. Field 1 is its text, wrapped from 12
    // mm. The indices match the two columns of each row built in JournalFindingsReport.
    band.items.push_back(Item::field({0, 0.5, 9, 5}, 0, Qt::AlignRight));
    Item text = Item::field({12, 0.5, kWidth - 12, 5}, 1);
    text.wrap = true;
    band.items.push_back(text);
    return band;
}

// The state the list was made at, on every page: with the head hash a
// later check tells whether the logbook still holds it.
report::Band stateFooter(const db::journal::CheckResult& result) {
    report::Band band;
    band.height = 7;
    band.items.push_back(report::Item::line(1.5, 0, kWidth, 0.1));
    band.items.push_back(report::Item::label(
        {0, 2.5, kWidth, 4},
        QStringLiteral("Kopfwert %1, %2")
            .arg(headDigits(result), counted(result.records, QStringLiteral("Eintrag im Journal"),
                                             QStringLiteral("Einträge im Journal"))),
        kSmall));
    return band;
}

} // namespace

QString JournalResultText(const db::journal::CheckResult& result) {
    // For example: "Das Fahrtenbuch ist unverändert." followed on a new line by "12 Fahrten, 1
    // Eintrag im Journal, Kopfwert" and 16 head digits.
    if (result.unchanged())
        return QStringLiteral("Das Fahrtenbuch ist unverändert.\n%1, %2, Kopfwert %3")
            .arg(counted(result.entries, QStringLiteral("Fahrt"), QStringLiteral("Fahrten")),
                 counted(result.records, QStringLiteral("Eintrag im Journal"),
                         QStringLiteral("Einträge im Journal")),
                 headDigits(result));
    return QStringLiteral("Das Fahrtenbuch wurde außerhalb des Programms verändert (%1). "
                          "Vergleichen Sie die betroffenen Fahrten mit Ihren Ausdrucken und "
                          "Datensicherungen.")
        .arg(counted(qint64(result.findings.size()), QStringLiteral("Befund"),
                     QStringLiteral("Befunde")));
}

report::Document JournalFindingsReport(const db::journal::CheckResult& result,
                                       const QDateTime& printedAt) {
    report::Definition definition;
    definition.documentTitle = QStringLiteral("Fahrtenbuch prüfen");
    definition.orientation = QPageLayout::Portrait;
    definition.marginMm = kMargin;
    definition.pageHeader = pageHeader();
    definition.title = titleBand(result);
    definition.detail = findingBand();
    definition.pageFooter = stateFooter(result);
    std::vector<QStringList> rows;
    rows.reserve(result.findings.size());
    for (const db::journal::Finding& finding : result.findings)
        rows.push_back({QStringLiteral("%1.").arg(rows.size() + 1), finding.text});
    return report::prepare(definition, rows, printedAt);
}
