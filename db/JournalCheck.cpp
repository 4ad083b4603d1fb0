#include "JournalCheck.h"

#include "Journal.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace db::journal {

namespace {

constexpr qint64 kProgressStep = 8192;

// A card import's raw trips, recorded as one digest over their rows.
struct ImportBatch {
    qint64 first = 0;
    qint64 last = 0;
    qint64 count = 0;
    QByteArray digest;
    QString card;
};

struct ChainWalk {
    qint64 records = 0;
    QByteArray head = kFirstPrevious;
    std::vector<qint64> breaks; // record numbers
    std::vector<ImportBatch> batches;
};

std::optional<ImportBatch> batchOf(qint64 first, QByteArrayView content) {
    const auto values = parseCanonical(content);
    if (!values || values->size() != 4)
        return std::nullopt;
    return ImportBatch{first, (*values)[1].toLongLong(), (*values)[2].toLongLong(),
                       (*values)[3].toString().toLatin1(), (*values)[0].toString()};
}

qint64 journalSize(Connection& connection) {
    Statement count(connection, QStringLiteral("SELECT COUNT(*) FROM T_Journal"));
    return count.step() ? count.int64(0) : 0;
}

// Recomputes every record's hash up to the record `upTo` and checks that
// each names the one before it and that none is missing.
ChainWalk walkChain(Connection& connection, qint64 upTo, const CheckProgress& progress) {
    ChainWalk walk;
    const qint64 total = progress ? journalSize(connection) : 0;
    Statement all(connection, QStringLiteral("SELECT ID, Zeit, Vorgang, Tabelle, Zeile, Inhalt, "
                                             "Vorher, Hash FROM T_Journal WHERE ID <= ? "
                                             "ORDER BY ID"));
    all.bindInt(1, upTo);
    qint64 expectedId = 1;
    const QByteArray importedUtf8 = kCardImported.toUtf8();
    const QByteArray rawTripsUtf8 = kRawTrips.toUtf8();
    while (all.step()) {
        const qint64 id = all.int64(0);
        const qint64 row = all.int64(4);
        const QByteArrayView action = all.utf8(2);
        const QByteArrayView table = all.utf8(3);
        const QByteArrayView content = all.utf8(5);
        const QByteArrayView previous = all.utf8(6);
        const QByteArray stored = all.utf8(7).toByteArray();
        if (id != expectedId || previous != walk.head ||
            recordHash(id, all.utf8(1), action, table, row, content, previous) != stored)
            walk.breaks.push_back(id);
        if (action == importedUtf8 && table == rawTripsUtf8)
            if (const auto batch = batchOf(row, content))
                walk.batches.push_back(*batch);
        walk.head = stored;
        expectedId = id + 1;
        ++walk.records;
        if (progress && walk.records % kProgressStep == 0)
            progress(walk.records, total);
    }
    if (progress)
        progress(walk.records, total);
    return walk;
}

QString displayDate(const QVariant& stored) {
    const QString text = stored.toString();
    if (text.size() < 10)
        return QString();
    return text.mid(8, 2) + u'.' + text.mid(5, 2) + u'.' + text.left(4);
}

// Where a table keeps the date and the vehicle of a row, by position in its
// canonical text.
struct TableFacts {
    QString table;
    int dateColumn;    // -1: none
    int vehicleColumn; // into the canonical text
    QString dateSql;   // the same columns, for the rows found in the table
    QString vehicleSql;
};

const TableFacts kChecked[] = {
    {kVehicles, -1, 0, QStringLiteral("NULL"), QStringLiteral("r.KZuFzg")},
    {kEntries, 1, 0, QStringLiteral("r.AbDat"), QStringLiteral("r.KFZ")},
    {kRawTrips, 2, 6, QStringLiteral("r.Startzeit"), QStringLiteral("r.KFZid")},
};

class Checker {
public:
    Checker(Connection& connection, CheckResult& result)
        : m_connection(connection), m_result(result) {
        Statement vehicles(connection, QStringLiteral("SELECT ID, KZuFzg FROM T_KFZ"));
        while (vehicles.step())
            m_vehicleNames.insert(vehicles.int64(0), QString::fromUtf8(vehicles.utf8(1)));
    }

    void compareRows(const TableFacts& facts, const std::vector<ImportBatch>& batches);
    void checkBatch(const ImportBatch& batch);

private:
    QString vehicleName(const TableFacts& facts, const QVariant& value) const {
        if (facts.table != kEntries)
            return value.toString();
        return m_vehicleNames.value(value.toLongLong(),
                                    QStringLiteral("Fahrzeug Nr. %1").arg(value.toLongLong()));
    }
    void addDeleted(const TableFacts& facts, qint64 row, QByteArrayView content);
    void add(Finding::Kind kind, const TableFacts& facts, qint64 row, const QVariant& date,
             const QVariant& vehicle);

    Connection& m_connection;
    CheckResult& m_result;
    QHash<qint64, QString> m_vehicleNames;
    QSet<qint64> m_deletedRawTrips;
};

QString findingText(Finding::Kind kind, const QString& table, const QString& date,
                    const QString& vehicle) {
    QString what;
    if (table == kVehicles)
        what = QStringLiteral("Das Fahrzeug „%1“").arg(vehicle);
    else if (table == kEntries)
        what = QStringLiteral("Die Fahrt vom %1 (%2)").arg(date, vehicle);
    else
        what = QStringLiteral("Die Rohfahrt vom %1 (%2)").arg(date, vehicle);
    switch (kind) {
    case Finding::Kind::Changed:
        return what + QStringLiteral(" wurde außerhalb des Programms geändert.");
    case Finding::Kind::Deleted:
        return what + QStringLiteral(" wurde außerhalb des Programms gelöscht.");
    case Finding::Kind::WithoutRecord:
        return what + (table == kVehicles ? QStringLiteral(" steht nicht im Journal: Es wurde "
                                                           "außerhalb des Programms eingefügt.")
                                          : QStringLiteral(" steht nicht im Journal: Sie wurde "
                                                           "außerhalb des Programms eingefügt."));
    case Finding::Kind::ChainBroken:
        break;
    }
    return what;
}

void Checker::add(Finding::Kind kind, const TableFacts& facts, qint64 row, const QVariant& date,
                  const QVariant& vehicle) {
    Finding finding;
    finding.kind = kind;
    finding.table = facts.table;
    finding.row = row;
    finding.date = displayDate(date);
    finding.vehicle = vehicleName(facts, vehicle);
    finding.text = findingText(kind, facts.table, finding.date, finding.vehicle);
    m_result.findings.push_back(std::move(finding));
}

// batches sorted by their first row; they never overlap.
bool inBatch(const std::vector<ImportBatch>& batches, qint64 row) {
    const auto after = std::upper_bound(
        batches.begin(), batches.end(), row,
        [](qint64 value, const ImportBatch& batch) { return value < batch.first; });
    return after != batches.begin() && row <= std::prev(after)->last;
}

// The last record of each row of one table, in the order of the rows
// (the index of the journal by table, row and record number).
class LastRecords {
public:
    LastRecords(Connection& connection, const QString& table)
        : m_records(connection, QStringLiteral("SELECT Zeile, Inhalt FROM T_Journal WHERE "
                                               "Tabelle = ? AND Vorgang <> ? ORDER BY Zeile, ID")) {
        m_records.bind({table, kCardImported});
    }
    bool next() {
        // A statement stepped past its end would start over.
        if (m_done || (!m_pending && !m_records.step()))
            return false;
        m_pending = false;
        row = m_records.int64(0);
        content = m_records.utf8(1).toByteArray();
        while (m_records.step()) {
            if (m_records.int64(0) != row) {
                m_pending = true;
                break;
            }
            content = m_records.utf8(1).toByteArray();
        }
        m_done = !m_pending;
        return true;
    }
    qint64 row = 0;
    QByteArray content;

private:
    Statement m_records;
    bool m_pending = false;
    bool m_done = false;
};

// Walks the rows and their last records side by side: a row whose stored
// content differs from its last record, a row without one, and a record
// whose row is gone. A card's raw trip without a record of its own is
// covered by its card's digest as long as it is not marked processed.
void Checker::compareRows(const TableFacts& facts, const std::vector<ImportBatch>& batches) {
    const bool rawTrips = facts.table == kRawTrips;
    // The table and column names are the fixed ones of kChecked.
    Statement rows(m_connection,
                   QStringLiteral("SELECT r.ID, %1, %2, %3, %4 FROM %5 r ORDER BY r.ID")
                       .arg(contentExpression(facts.table), facts.dateSql, facts.vehicleSql,
                            rawTrips ? QStringLiteral("r.bearbeitet") : QStringLiteral("0"),
                            facts.table));
    LastRecords records(m_connection, facts.table);
    bool haveRecord = records.next();
    bool haveRow = rows.step();
    while (haveRecord || haveRow) {
        const qint64 row = haveRow ? rows.int64(0) : 0;
        if (haveRow && (!haveRecord || row < records.row)) {
            if (!rawTrips || !inBatch(batches, row))
                add(Finding::Kind::WithoutRecord, facts, row, rows.value(2), rows.value(3));
            else if (rows.int64(4) != 0)
                add(Finding::Kind::Changed, facts, row, rows.value(2), rows.value(3));
            haveRow = rows.step();
        } else if (!haveRow || records.row < row) {
            if (!records.content.isEmpty())
                addDeleted(facts, records.row, records.content);
            haveRecord = records.next();
        } else {
            if (rows.utf8(1) != records.content)
                add(Finding::Kind::Changed, facts, row, rows.value(2), rows.value(3));
            haveRow = rows.step();
            haveRecord = records.next();
        }
    }
}

void Checker::addDeleted(const TableFacts& facts, qint64 row, QByteArrayView content) {
    const auto values = parseCanonical(content).value_or(std::vector<QVariant>());
    const auto at = [&values](int i) {
        return i >= 0 && std::size_t(i) < values.size() ? values[std::size_t(i)] : QVariant();
    };
    add(Finding::Kind::Deleted, facts, row, at(facts.dateColumn), at(facts.vehicleColumn));
    if (facts.table == kRawTrips)
        m_deletedRawTrips.insert(row);
}

// The raw trips of one card import: all still there, and their content as
// it was stored, apart from the processed mark.
void Checker::checkBatch(const ImportBatch& batch) {
    Statement rows(m_connection, QStringLiteral("SELECT ID, %1, Startzeit, KFZid FROM T_basis "
                                                "WHERE ID BETWEEN ? AND ? ORDER BY ID")
                                     .arg(importedRawTripExpression()));
    rows.bind({batch.first, batch.last});
    QCryptographicHash digest(QCryptographicHash::Sha256);
    qint64 expected = batch.first;
    qint64 count = 0;
    QVariant firstDate;
    QVariant firstVehicle;
    const auto reportMissing = [&](qint64 upTo) {
        for (; expected < upTo; ++expected)
            if (!m_deletedRawTrips.contains(expected)) {
                Finding finding;
                finding.kind = Finding::Kind::Deleted;
                finding.table = kRawTrips;
                finding.row = expected;
                finding.text = QStringLiteral("Die Rohfahrt Nr. %1 der Speicherkarte „%2“ wurde "
                                              "außerhalb des Programms gelöscht.")
                                   .arg(expected)
                                   .arg(batch.card);
                m_result.findings.push_back(std::move(finding));
            }
    };
    while (rows.step()) {
        const qint64 id = rows.int64(0);
        reportMissing(id);
        expected = id + 1;
        digest.addData(rows.utf8(1));
        digest.addData("\n");
        if (count++ == 0) {
            firstDate = rows.value(2);
            firstVehicle = rows.value(3);
        }
    }
    reportMissing(batch.last + 1);
    if (count == batch.count && digest.result().toHex() != batch.digest) {
        Finding finding;
        finding.kind = Finding::Kind::Changed;
        finding.table = kRawTrips;
        finding.row = batch.first;
        finding.date = displayDate(firstDate);
        finding.vehicle = firstVehicle.toString();
        finding.text = QStringLiteral("Eine Rohfahrt der Speicherkarte „%1“ (eingelesen ab der "
                                      "Fahrt vom %2, %3) wurde außerhalb des Programms geändert.")
                           .arg(batch.card, finding.date, finding.vehicle);
        m_result.findings.push_back(std::move(finding));
    }
}

} // namespace

CheckResult checkJournal(Connection& connection, const CheckProgress& progress) {
    CheckResult result;
    ChainWalk walk = walkChain(connection, std::numeric_limits<qint64>::max(), progress);
    std::sort(walk.batches.begin(), walk.batches.end(),
              [](const ImportBatch& a, const ImportBatch& b) { return a.first < b.first; });
    result.records = walk.records;
    result.head = walk.head;
    for (const qint64 id : walk.breaks) {
        Finding finding;
        finding.kind = Finding::Kind::ChainBroken;
        finding.table = QStringLiteral("T_Journal");
        finding.row = id;
        finding.text = QStringLiteral("Die Kette des Journals ist bei Eintrag %1 unterbrochen: "
                                      "Das Journal wurde außerhalb des Programms verändert.")
                           .arg(id);
        result.findings.push_back(std::move(finding));
    }
    Checker checker(connection, result);
    for (const TableFacts& facts : kChecked) {
        checker.compareRows(facts, walk.batches);
    }
    for (const ImportBatch& batch : walk.batches)
        checker.checkBatch(batch);
    Statement entries(connection, QStringLiteral("SELECT COUNT(*) FROM T_vemo"));
    result.entries = entries.step() ? entries.int64(0) : 0;
    return result;
}

StateCheck checkState(Connection& connection, const QString& typedHash) {
    const QString prefix = typedHash.trimmed().toLower();
    static const QRegularExpression kHex(QStringLiteral("^[0-9a-f]{16,64}$"));
    if (!kHex.match(prefix).hasMatch())
        return StateCheck::NotFound;
    // Hex digits sort below 'g': the range is every hash with this prefix.
    Statement record(connection, QStringLiteral("SELECT ID FROM T_Journal WHERE Hash >= ? AND "
                                                "Hash < ? ORDER BY ID LIMIT 1"));
    record.bind({prefix, prefix + u'g'});
    if (!record.step())
        return StateCheck::NotFound;
    const qint64 id = record.int64(0);
    return walkChain(connection, id, {}).breaks.empty() ? StateCheck::Contained
                                                        : StateCheck::Broken;
}

} // namespace db::journal
