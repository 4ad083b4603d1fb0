/*
 * Lays out the landscape trip list ("Fahrtenbuch") from the trip query or from rows held in
 * memory. TripColumns finds each printed column by name in the query result. A TripRowCursor
 * (VectorCursor over a vector, QueryCursor over the running query) yields TripReportRow values.
 * TextRows turns each row into the detail band's texts for the report engine and, while the pages
 * are counted, sums the kind totals and first and last dates into TripReportFacts. pagedTripReport
 * lays the pages out with empty facts, then puts the collected facts into the header and summary
 * bands.
 */
#include "ReportTripList.h"

#include "LateEntry.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/RowStream.h"

namespace evaluation {

namespace {

using report::FontSpec;
using report::Item;

// Entries of this kind stay off the list.
bool isListed(const TripReportRow& row) {
    // Only addToFacts uses this, so it decides which rows count in the totals and dates. The
    // comparison is case-sensitive: a kind of "N" still counts.
    return row.kind != QStringLiteral("n");
}

// The list leaves the date cells empty for the placeholder arrival date.
bool hasDateCells(const TripReportRow& row) {
    // Rows carrying the placeholder date add nothing to the first and last day of the report.
    return row.arrival.date() != db::datetext::noDate();
}

QString dayText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Prints the plain number with no thousands separator, e.g. 1234 gives "1234 km". A negative
// difference prints with its minus sign.
QString kmText(qint64 km) {
    return QString::number(km) + QStringLiteral(" km");
}

// Column positions of the landscape trip list, in millimetres.
struct Column {
    qreal x;
    qreal width;
};
// Offsets are in millimetres from the left margin. Gaps of 1.5 to 2 mm separate the columns, and
// the remark column takes whatever is left up to kLandscapeWidth.
constexpr Column kDates{0, 36};
constexpr Column kPlaces{37.5, 46};
constexpr Column kKm{85, 22};
constexpr Column kVehicle{110, 38};
constexpr Column kCategory{150, 38};
constexpr Column kKind{190, 8};
constexpr Column kRemark{200, kLandscapeWidth - 200};
// Each entry shows two text lines: upper from 0.6 to 4.8 and lower from 4.8 to 9.0. Both end above
// the entry line at 9.6.
constexpr qreal kLine = 4.2;
constexpr FontSpec kNoteFont{9, false};
constexpr qreal kEntryLine = 9.6; // the thin line under each entry

QRectF upper(Column c) {
    return QRectF(c.x, 0.6, c.width, kLine);
}
QRectF lower(Column c) {
    return QRectF(c.x, 0.6 + kLine, c.width, kLine);
}

// Where the trip query has each column the report prints.
class TripColumns {
public:
    // QueryCursor needs this because it can only assign its columns after its RowStream exists;
    // until then every index is 0.
    TripColumns() = default;
    // Names are matched without regard to case; with duplicate names the last column wins. A
    // missing column throws DbError naming it, so a changed query fails at once instead of
    // printing wrong cells.
    explicit TripColumns(const db::Statement& statement) {
        QHash<QString, int> column;
        for (int i = 0; i < statement.columnCount(); ++i)
            column.insert(statement.columnName(i).toLower(), i);
        const auto index = [&](const char* name) {
            const int i = column.value(QString::fromLatin1(name).toLower(), -1);
            if (i < 0)
                throw db::DbError(QStringLiteral("Die Spalte %1 fehlt in der Abfrage der Fahrten.")
                                      .arg(QString::fromLatin1(name)));
            return i;
        };
        m_departure = index("AbDat");
        m_arrival = index("AnDat");
        m_departureKm = index("km_Ab");
        m_arrivalKm = index("km_An");
        m_remark = index("Bemerkung");
        m_kind = index("Art");
        m_purpose = index("Zweck");
        m_start = index("Start");
        m_destination = index("Ziel");
        m_vehicle = index("KFZ");
        m_driver = index("Fahrer");
        m_category = index("Kategorie");
        m_recorded = index("Erfasst");
    }

    // Fields are read by the indexes found above. Only Erfasst is checked for NULL: when it is
    // NULL, recorded stays an invalid QDateTime for writtenUpLate.
    TripReportRow read(const db::Statement& statement) const {
        TripReportRow row;
        row.departure = statement.field(m_departure).asDateTime();
        row.arrival = statement.field(m_arrival).asDateTime();
        row.departureKm = statement.field(m_departureKm).asInt64();
        row.arrivalKm = statement.field(m_arrivalKm).asInt64();
        row.remark = statement.field(m_remark).asString();
        row.kind = statement.field(m_kind).asString();
        row.purpose = statement.field(m_purpose).asString();
        row.start = statement.field(m_start).asString();
        row.destination = statement.field(m_destination).asString();
        row.vehicle = statement.field(m_vehicle).asString();
        row.driver = statement.field(m_driver).asString();
        row.category = statement.field(m_category).asString();
        if (!statement.isNull(m_recorded))
            row.recorded = statement.field(m_recorded).asDateTime();
        return row;
    }

private:
    int m_departure = 0, m_arrival = 0, m_departureKm = 0, m_arrivalKm = 0, m_remark = 0,
        m_kind = 0, m_purpose = 0, m_start = 0, m_destination = 0, m_vehicle = 0, m_driver = 0,
        m_category = 0, m_recorded = 0;
};

report::Band pageHeader() {
    report::Band band;
    band.height = 12;
    band.items.push_back(Item::label({0, 0, 45, 6.5}, QStringLiteral("Fahrtenbuch"), kHeadingFont));
    // The page number and print time sit stacked in an 80 mm block against the right edge.
    band.items.push_back(Item::pageNumber({kLandscapeWidth - 80, 0.5, 80, 5}));
    band.items.push_back(Item::printDateTime({kLandscapeWidth - 80, 5.5, 80, 5}));
    return band;
}

report::Band titleBand(const TripReportInput& input) {
    report::Band band;
    band.height = 12;
    // Captions start at x 0 and values at x 16. The filter text at x 140 may wrap over two lines.
    band.items.push_back(Item::label({0, 0.5, 16, kLine}, QStringLiteral("KFZ:"), kBold));
    band.items.push_back(Item::label({16, 0.5, 80, kLine}, input.vehicleText));
    band.items.push_back(
        Item::label({0, 0.5 + kLine, 16, kLine}, QStringLiteral("Fahrer:"), kBold));
    band.items.push_back(Item::label({16, 0.5 + kLine, 80, kLine}, input.driverText));
    band.items.push_back(
        Item::label({110, 0.5, 30, kLine}, QStringLiteral("gesetzte Filter:"), kBold));
    Item filter = Item::label({140, 0.5, kLandscapeWidth - 140, 2 * kLine}, tripFilterText(input));
    filter.wrap = true;
    band.items.push_back(filter);
    return band;
}

report::Band columnHeader() {
    report::Band band;
    // The lambda adds the lower caption only when it is not empty, so Art and Bemerkung get one
    // heading line.
    band.height = 11;
    const auto both = [&](Column c, const QString& top, const QString& bottom,
                          Qt::Alignment align = Qt::AlignLeft) {
        band.items.push_back(Item::label(upper(c), top, kBold, align));
        if (!bottom.isEmpty())
            band.items.push_back(Item::label(lower(c), bottom, kBold, align));
    };
    both(kDates, QStringLiteral("Abfahrt"), QStringLiteral("Ankunft"));
    both(kPlaces, QStringLiteral("Von"), QStringLiteral("Nach"));
    both(kKm, QStringLiteral("KM-Abfahrt"), QStringLiteral("KM-Ankunft"), Qt::AlignRight);
    both(kVehicle, QStringLiteral("Fahrzeug"), QStringLiteral("Fahrer"));
    both(kCategory, QStringLiteral("Kategorie"), QStringLiteral("Zweck"));
    both(kKind, QStringLiteral("Art"), QString());
    both(kRemark, QStringLiteral("Bemerkung"), QString());
    // The rule at y 10 sits under the two caption rows, which end at 9.0.
    band.items.push_back(Item::line(10, 0, kLandscapeWidth, 0.5));
    return band;
}

// Data columns of a detail row, in the band order.
enum DetailColumn {
    AbDat,
    AnDat,
    Start,
    Ziel,
    KmAb,
    KmAn,
    Kfz,
    Fahrer,
    Kategorie,
    Zweck,
    Art,
    Bemerkung,
    Nachgetragen
};

report::Band detailBand() {
    report::Band band;
    band.height = 10;
    band.items.push_back(Item::field(upper(kDates), AbDat));
    band.items.push_back(Item::field(lower(kDates), AnDat));
    band.items.push_back(Item::field(upper(kPlaces), Start));
    band.items.push_back(Item::field(lower(kPlaces), Ziel));
    band.items.push_back(Item::field(upper(kKm), KmAb, Qt::AlignRight));
    band.items.push_back(Item::field(lower(kKm), KmAn, Qt::AlignRight));
    band.items.push_back(Item::field(upper(kVehicle), Kfz));
    band.items.push_back(Item::field(lower(kVehicle), Fahrer));
    band.items.push_back(Item::field(upper(kCategory), Kategorie));
    band.items.push_back(Item::field(lower(kCategory), Zweck));
    band.items.push_back(Item::field(upper(kKind), Art));
    // The remark spans both text lines, 8.4 mm high, and wraps inside them.
    Item remark = Item::field(QRectF(kRemark.x, 0.6, kRemark.width, 2 * kLine), Bemerkung);
    remark.wrap = true;
    band.items.push_back(remark);
    // Under the purpose, reaching into the free space under the kind. An
    // empty text takes no room; one that is there grows this entry's band
    // by its line (a wrapped item), so the pages are counted with it and
    // the line under the entry moves down beside it.
    const qreal noteTop = 0.6 + 2 * kLine;
    // The note's top is 0.6 + 8.4 = 9.0, which gives it 9.6 - 9.0 = 0.6 mm of height and 200 - 150
    // - 1 = 49 mm of width. An actual text therefore always needs more room than this and grows
    // the band.
    Item late =
        Item::field(QRectF(kCategory.x, noteTop, kRemark.x - kCategory.x - 1, kEntryLine - noteTop),
                    Nachgetragen, Qt::AlignLeft, kNoteFont);
    late.wrap = true;
    band.items.push_back(late);
    Item line = Item::line(kEntryLine, 0, kLandscapeWidth, 0.1);
    line.atBottom = true;
    band.items.push_back(line);
    return band;
}

report::Band summaryBand(const KindTotals& totals) {
    report::Band band;
    band.height = 25;
    // Four lines start at y 2, each 4.2 mm, ending at 18.8. The rule lands at 19.1 and "Gesamt" at
    // 19.4, finishing at 23.6 inside the 25 mm band.
    const std::pair<QString, qint64> lines[] = {
        {QStringLiteral("unzugeordnet"), totals.unassigned},
        {QStringLiteral("privat"), totals.privateKm},
        {QStringLiteral("Arbeitsweg"), totals.commute},
        {QStringLiteral("geschäftlich"), totals.business},
    };
    qreal y = 2;
    for (const auto& [label, km] : lines) {
        band.items.push_back(Item::label({0, y, 30, kLine}, label));
        band.items.push_back(Item::label({30, y, 30, kLine}, kmText(km), {}, Qt::AlignRight));
        y += kLine;
    }
    band.items.push_back(Item::line(y + 0.3, 0, 60, 0.1));
    y += 0.6;
    band.items.push_back(Item::label({0, y, 30, kLine}, QStringLiteral("Gesamt"), kBold));
    band.items.push_back(
        Item::label({30, y, 30, kLine}, kmText(totals.total()), kBold, Qt::AlignRight));
    return band;
}

report::Band pageFooter(const ReportStamp& stamp) {
    report::Band band = stampFooter(stamp, kLandscapeWidth - 45, 18);
    const QString legend[] = {QStringLiteral("U - unzugeordnet"), QStringLiteral("P - privat"),
                              QStringLiteral("A - Arbeitsweg"), QStringLiteral("G - geschäftlich")};
    qreal y = 1;
    // The legend fills the 40 mm at the right edge, four lines from y 1 to 17.8.
    for (const QString& text : legend) {
        band.items.push_back(Item::label({kLandscapeWidth - 40, y, 40, kLine}, text));
        y += kLine;
    }
    return band;
}

} // namespace

std::vector<TripReportRow> readTripReportRows(db::Connection& connection, const QString& sql,
                                              const db::Params& params) {
    // Columns are located from the statement before the first step, so a missing column throws
    // before any row is read. A result with no rows gives an empty vector.
    db::RowStream stream(connection, sql, params);
    const TripColumns columns(stream.row());
    std::vector<TripReportRow> rows;
    while (stream.step())
        rows.push_back(columns.read(stream.row()));
    return rows;
}

// The order matches DetailColumn. The last text is empty unless writtenUpLate holds for the
// arrival and recorded times.
QStringList tripReportTexts(const TripReportRow& row) {
    return {db::datetext::toDisplay(row.departure),
            db::datetext::toDisplay(row.arrival),
            row.start,
            row.destination,
            QString::number(row.departureKm),
            QString::number(row.arrivalKm),
            row.vehicle,
            row.driver,
            row.category,
            row.purpose,
            row.kind,
            row.remark,
            writtenUpLate(row.arrival, row.recorded) ? writtenUpText(row.recorded.date())
                                                     : QString()};
}

namespace {

// Holds a reference only, so the vector must outlive the cursor. tripRowCursor points it at
// input.rows, which ties the cursor's life to the input's.
class VectorCursor : public TripRowCursor {
public:
    explicit VectorCursor(const std::vector<TripReportRow>& rows) : m_rows(rows) {}
    // A negative index is clamped to 0. An index past the end makes the next call of next() return
    // false.
    void seek(qint64 row) override { m_next = size_t(std::max<qint64>(row, 0)); }
    bool next(TripReportRow& row) override {
        if (m_next >= m_rows.size())
            return false;
        row = m_rows[m_next++];
        return true;
    }

private:
    const std::vector<TripReportRow>& m_rows;
    size_t m_next = 0;
};

// Steps the trip query; going back runs it again from its first row.
class QueryCursor : public TripRowCursor {
public:
    // m_connection is declared first, so the shared_ptr keeps the connection alive until
    // m_smallCache and m_rows, destroyed before it, are gone.
    explicit QueryCursor(const TripReportSource& query)
        : m_connection(query.connection), m_smallCache(*query.connection),
          m_rows(*query.connection, query.sql, query.params, db::RowStream::Hold::AcrossCalls) {
        m_columns = TripColumns(m_rows.row());
    }
    void seek(qint64 row) override {
        // Seeking backwards, or seeking at all after the end was reached, restarts the query.
        // Example: at position 5, seek(3) restarts and steps 3 rows; a later seek(8) steps 5 more
        // without restarting.
        if (row < m_position || m_done) {
            m_rows.restart();
            m_position = 0;
            m_done = false;
        }
        while (m_position < row && m_rows.step())
            ++m_position;
    }
    bool next(TripReportRow& row) override {
        // m_done stops an exhausted stream from being stepped again until a seek restarts it.
        if (m_done || !m_rows.step()) {
            m_done = true;
            return false;
        }
        ++m_position;
        row = m_columns.read(m_rows.row());
        return true;
    }

private:
    std::shared_ptr<db::Connection> m_connection;
    db::SequentialRead m_smallCache;
    db::RowStream m_rows;
    TripColumns m_columns;
    qint64 m_position = 0;
    bool m_done = false;
};

void addToFacts(TripReportFacts& facts, const TripReportRow& row);

// The twelve texts of each row, as the report engine reads them. A page
// laid out alone reads one row beyond its end, where the next page begins:
// that row is kept, so paging forward never runs the query again. While
// the pages are counted, the rows also give the report's totals and dates.
class TextRows : public report::RowSource {
public:
    explicit TextRows(std::unique_ptr<TripRowCursor> rows) : m_rows(std::move(rows)) {}
    void collectFacts(bool on) { m_collect = on; }
    const TripReportFacts& facts() const { return m_facts; }
    void seek(qint64 row) override {
        // The engine ends a page by reading the row that no longer fits, then starts the next page
        // by seeking to it. Example: page one reads rows 0 to 40 and keeps only 0 to 39. seek(40)
        // then replays the cached texts, and the next call reads row 41 from the cursor, which
        // already stands there. A replayed row is not added to the facts a second time.
        m_replay = m_lastIndex >= 0 && row == m_lastIndex;
        if (m_replay)
            return;
        m_rows->seek(row);
        m_nextIndex = row;
    }
    bool next(QStringList& texts) override {
        if (m_replay) {
            m_replay = false;
            texts = m_last;
            return true;
        }
        if (!m_rows->next(m_row))
            return false;
        texts = tripReportTexts(m_row);
        // Facts are collected only while the switch is on. pagedTripReport turns it on just for
        // the counting pass.
        if (m_collect)
            addToFacts(m_facts, m_row);
        m_last = texts;
        m_lastIndex = m_nextIndex++;
        return true;
    }

private:
    std::unique_ptr<TripRowCursor> m_rows;
    TripReportRow m_row;
    QStringList m_last;
    qint64 m_lastIndex = -1;
    qint64 m_nextIndex = 0;
    bool m_replay = false;
    bool m_collect = false;
    TripReportFacts m_facts;
};

void addKind(KindTotals& totals, const TripReportRow& row) {
    if (row.kind.isEmpty())
        return;
    // The distance of a trip, e.g. 10250 - 10200 = 50 km. Only the first letter of the kind picks
    // the total, and the match is case-sensitive: a lowercase "p" counts nowhere.
    const qint64 km = row.arrivalKm - row.departureKm;
    switch (row.kind.front().unicode()) {
    case 'U':
        totals.unassigned += km;
        break;
    case 'P':
        totals.privateKm += km;
        break;
    case 'A':
        totals.commute += km;
        break;
    case 'G':
        totals.business += km;
        break;
    default:
        break;
    }
}

void addToFacts(TripReportFacts& facts, const TripReportRow& row) {
    if (!isListed(row))
        return;
    addKind(facts.totals, row);
    if (hasDateCells(row)) {
        // Dates follow row order, not minimum and maximum: the first dated row gives the departure
        // day and the last dated row gives the arrival day.
        if (!facts.firstDeparture.isValid())
            facts.firstDeparture = row.departure.date();
        facts.lastArrival = row.arrival.date();
    }
}

QString tripDateText(const TripReportInput& input, const TripReportFacts& facts) {
    // A checked date box wins over the facts. An invalid QDate prints as an empty string, giving
    // "Auswertung vom  bis " when no listed row has dates.
    const QString from =
        input.dateFromChecked ? dayText(input.dateFrom) : dayText(facts.firstDeparture);
    const QString to = input.dateToChecked ? dayText(input.dateTo) : dayText(facts.lastArrival);
    return QStringLiteral("Auswertung vom ") + from + QStringLiteral(" bis ") + to;
}

} // namespace

std::unique_ptr<TripRowCursor> tripRowCursor(const TripReportInput& input) {
    // The query wins when both a query and rows are given.
    if (input.query)
        return std::make_unique<QueryCursor>(*input.query);
    return std::make_unique<VectorCursor>(input.rows);
}

TripReportFacts tripReportFacts(TripRowCursor& rows) {
    TripReportFacts facts;
    // Seeking to 0 first lets a cursor that was already read be used again.
    rows.seek(0);
    TripReportRow row;
    while (rows.next(row))
        addToFacts(facts, row);
    return facts;
}

KindTotals tripKindTotals(const std::vector<TripReportRow>& rows) {
    VectorCursor cursor(rows);
    return tripReportFacts(cursor).totals;
}

QString tripDateText(const TripReportInput& input) {
    // Makes a full pass over the rows, which runs the query once more when there is one.
    return tripDateText(input, tripReportFacts(*tripRowCursor(input)));
}

QString tripFilterText(const TripReportInput& input) {
    const QString all = QStringLiteral("alle");
    QString text;
    // Each filter other than the exact text "alle" adds its name and ", ". Example: purpose and
    // kind set with kmFrom "100" build "Zweck, Art, ab 100 km  ", and chop(2) removes the last
    // separator.
    if (input.fromText != all || input.toText != all)
        text += QStringLiteral("Adresse, ");
    if (input.purposeText != all)
        text += QStringLiteral("Zweck, ");
    if (input.categoryText != all)
        text += QStringLiteral("Kategorie, ");
    if (input.kindText != all)
        text += QStringLiteral("Art, ");
    if (input.remarkText != all)
        text += QStringLiteral("Bemerkung, ");
    // The masked edits show a blank for each empty digit.
    const QString lower = input.kmFromText.trimmed();
    const QString upper = input.kmToText.trimmed();
    if (!lower.isEmpty() && !upper.isEmpty())
        text += QStringLiteral("von %1 km bis %2 km  ").arg(lower, upper);
    else if (!lower.isEmpty())
        text += QStringLiteral("ab %1 km  ").arg(lower);
    else if (!upper.isEmpty())
        text += QStringLiteral("bis %1 km  ").arg(upper);
    if (text.isEmpty())
        text = QStringLiteral("kein Filter gesetzt  ");
    text.chop(2);
    return text;
}

namespace {

report::Band headerBand(const TripReportInput& input, const TripReportFacts& facts) {
    report::Band band = pageHeader();
    // The date line starts at x 47, right of the 45 mm "Fahrtenbuch" heading.
    band.items.push_back(Item::label({47, 1.6, 140, 5}, tripDateText(input, facts)));
    return band;
}

report::Definition definitionWith(const TripReportInput& input, const ReportStamp& stamp,
                                  const TripReportFacts& facts) {
    report::Definition definition;
    definition.documentTitle = QStringLiteral("Fahrtenbuch");
    definition.orientation = QPageLayout::Landscape;
    definition.marginMm = 10;
    definition.pageHeader = headerBand(input, facts);
    definition.title = titleBand(input);
    definition.columnHeader = columnHeader();
    definition.detail = detailBand();
    definition.summary = summaryBand(facts.totals);
    definition.pageFooter = pageFooter(stamp);
    return definition;
}

} // namespace

// Runs its own facts pass before building, so this definition carries the final date and totals
// from the start.
report::Definition tripReportDefinition(const TripReportInput& input, const ReportStamp& stamp) {
    return definitionWith(input, stamp, tripReportFacts(*tripRowCursor(input)));
}

std::unique_ptr<report::PagedReport> pagedTripReport(const TripReportInput& input,
                                                     const ReportStamp& stamp) {
    // One pass over the rows counts the pages and sums the totals: the date
    // in the heading and the totals are single lines, so they change no
    // band's height and are set once the pass has read them.
    auto rows = std::make_unique<TextRows>(tripRowCursor(input));
    // The reference still points at the same TextRows object after its unique_ptr moves into the
    // PagedReport.
    TextRows& reader = *rows;
    reader.collectFacts(true);
    auto paged = std::make_unique<report::PagedReport>(definitionWith(input, stamp, {}),
                                                       std::move(rows), stamp.printedAt);
    // Switching collection off keeps later paging for display or printing from adding the rows to
    // the totals again.
    reader.collectFacts(false);
    const TripReportFacts facts = reader.facts();
    paged->updateTexts([&](report::Definition& definition) {
        definition.pageHeader = headerBand(input, facts);
        definition.summary = summaryBand(facts.totals);
    });
    return paged;
}

report::Document buildTripReport(const TripReportInput& input, const ReportStamp& stamp) {
    // Lays out every page and holds them all as data.
    return report::collect(*pagedTripReport(input, stamp));
}

} // namespace evaluation
