#include "JournalCheck.h"

#include "Journal.h"
#include "KeyedDigest.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace db::journal {

namespace {

constexpr qint64 kProgressStep = 8192;

// A card import's raw trips, recorded as one digest over their rows.
struct ImportBatch {
    qint64 record = 0; // the card's journal record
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
    return ImportBatch{0,
                       first,
                       (*values)[1].toLongLong(),
                       (*values)[2].toLongLong(),
                       (*values)[3].toString().toLatin1(),
                       (*values)[0].toString()};
}

// Advances the caller's progress over the whole check: the journal's
// records, then the rows of each checked table. Their record and row
// numbers bound the total without a count over the tables.
class Steps {
public:
    Steps(Connection& connection, const CheckProgress& progress) : m_progress(progress) {
        if (!m_progress)
            return;
        for (const QString& table : {QStringLiteral("T_Journal"), kVehicles, kEntries, kRawTrips}) {
            // The names are the fixed ones of the journal.
            Statement last(connection, QStringLiteral("SELECT MAX(ID) FROM %1").arg(table));
            m_total += last.step() ? last.int64(0) : 0;
        }
    }
    void advance() {
        if (m_progress && ++m_done % kProgressStep == 0)
            m_progress(std::min(m_done, m_total), m_total);
    }
    void finish() {
        if (m_progress)
            m_progress(m_total, m_total);
    }

private:
    const CheckProgress& m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

// Row texts are compared by a keyed digest: the chain has already proved
// each record's content with SHA-256.
using ContentDigest = KeyedDigest;

struct RowRecord {
    qint64 row = 0;
    qint64 id = 0;
    ContentDigest digest{};
    bool empty = false; // recorded when its row was gone
};

// The records of the rows of the checked tables (all but a card's import
// record, which stands for many rows), in the order of the chain.
class RowRecords {
public:
    void add(QByteArrayView table, qint64 id, qint64 row, QByteArrayView content) {
        for (Table& t : m_tables)
            if (t.name == table) {
                t.records.push_back(RowRecord{row, id, keyedDigest(content), content.isEmpty()});
                return;
            }
    }
    // The last record of each row of the table, in the order of the rows.
    std::vector<RowRecord> lastOf(const QString& table) {
        for (Table& t : m_tables)
            if (t.name == table.toUtf8()) {
                std::vector<RowRecord> records = std::move(t.records);
                std::stable_sort(
                    records.begin(), records.end(),
                    [](const RowRecord& a, const RowRecord& b) { return a.row < b.row; });
                std::vector<RowRecord> last;
                for (const RowRecord& record : records) {
                    if (!last.empty() && last.back().row == record.row)
                        last.back() = record;
                    else
                        last.push_back(record);
                }
                return last;
            }
        return {};
    }

private:
    struct Table {
        QByteArray name;
        std::vector<RowRecord> records;
    };
    Table m_tables[3] = {
        {kVehicles.toUtf8(), {}}, {kEntries.toUtf8(), {}}, {kRawTrips.toUtf8(), {}}};
};

// Recomputes every record's hash up to the record `upTo` and checks that
// each names the one before it and that none is missing; hands the records
// of rows to rowRecords when given.
ChainWalk walkChain(Connection& connection, qint64 upTo, Steps* steps, RowRecords* rowRecords) {
    ChainWalk walk;
    Statement all(connection, QStringLiteral("SELECT ID, Zeit, Vorgang, Tabelle, Zeile, Inhalt, "
                                             "Vorher, Hash FROM T_Journal WHERE ID <= ? "
                                             "ORDER BY ID"));
    all.bindInt(1, upTo);
    qint64 expectedId = 1;
    const QByteArray importedUtf8 = kCardImported.toUtf8();
    const QByteArray rawTripsUtf8 = kRawTrips.toUtf8();
    RecordHasher hasher;
    while (all.step()) {
        const qint64 id = all.int64(0);
        const qint64 row = all.int64(4);
        const QByteArrayView action = all.utf8(2);
        const QByteArrayView table = all.utf8(3);
        const QByteArrayView content = all.utf8(5);
        const QByteArrayView previous = all.utf8(6);
        const QByteArrayView stored = all.utf8(7);
        if (id != expectedId || previous != walk.head ||
            hasher.hash(id, all.utf8(1), action, table, row, content, previous) != stored)
            walk.breaks.push_back(id);
        if (action == importedUtf8) {
            if (table == rawTripsUtf8)
                if (auto batch = batchOf(row, content)) {
                    batch->record = id;
                    walk.batches.push_back(*batch);
                }
        } else if (rowRecords) {
            rowRecords->add(table, id, row, content);
        }
        assignBytes(walk.head, stored);
        expectedId = id + 1;
        ++walk.records;
        if (steps)
            steps->advance();
    }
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

    void compareRows(const TableFacts& facts, const std::vector<ImportBatch>& batches,
                     const std::vector<RowRecord>& records, Steps& steps);
    // The rows of the table compared last.
    qint64 rowsCompared() const { return m_rows; }
    void checkBatch(const ImportBatch& batch);

private:
    QString vehicleName(const TableFacts& facts, const QVariant& value) const {
        if (facts.table != kEntries)
            return value.toString();
        return m_vehicleNames.value(value.toLongLong(),
                                    QStringLiteral("Fahrzeug Nr. %1").arg(value.toLongLong()));
    }
    void addDeleted(const TableFacts& facts, const RowRecord& record);
    void add(Finding::Kind kind, const TableFacts& facts, qint64 row, const QVariant& date,
             const QVariant& vehicle, qint64 record = 0);

    Connection& m_connection;
    CheckResult& m_result;
    QHash<qint64, QString> m_vehicleNames;
    QSet<qint64> m_deletedRawTrips;
    qint64 m_rows = 0;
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
                  const QVariant& vehicle, qint64 record) {
    Finding finding;
    finding.record = record;
    finding.kind = kind;
    finding.table = facts.table;
    finding.row = row;
    finding.date = displayDate(date);
    finding.vehicle = vehicleName(facts, vehicle);
    finding.text = findingText(kind, facts.table, finding.date, finding.vehicle);
    m_result.findings.push_back(std::move(finding));
}

// batches sorted by their first row; they never overlap. Null when no
// card's import holds the row.
const ImportBatch* batchHolding(const std::vector<ImportBatch>& batches, qint64 row) {
    const auto after = std::upper_bound(
        batches.begin(), batches.end(), row,
        [](qint64 value, const ImportBatch& batch) { return value < batch.first; });
    return after != batches.begin() && row <= std::prev(after)->last ? &*std::prev(after) : nullptr;
}

// Walks the rows and their last records side by side: a row whose stored
// content differs from its last record, a row without one, and a record
// whose row is gone. A card's raw trip without a record of its own is
// covered by its card's digest as long as it is not marked processed.
void Checker::compareRows(const TableFacts& facts, const std::vector<ImportBatch>& batches,
                          const std::vector<RowRecord>& records, Steps& steps) {
    const bool rawTrips = facts.table == kRawTrips;
    const QStringList columns = keptColumns(facts.table);
    const int count = int(columns.size());
    const int date = count + 1;
    const int vehicle = count + 2;
    const int processed = count + 3;
    // The table and column names are the fixed ones of kChecked.
    Statement rows(m_connection,
                   QStringLiteral("SELECT r.ID, %1, %2, %3, %4 FROM %5 r ORDER BY r.ID")
                       .arg(columns.join(QStringLiteral(", ")), facts.dateSql, facts.vehicleSql,
                            rawTrips ? QStringLiteral("r.bearbeitet") : QStringLiteral("0"),
                            facts.table));
    RowText text(m_connection, facts.table);
    m_rows = 0;
    auto record = records.begin();
    bool haveRow = rows.step();
    while (record != records.end() || haveRow) {
        const bool haveRecord = record != records.end();
        const qint64 row = haveRow ? rows.int64(0) : 0;
        if (haveRow && (!haveRecord || row < record->row)) {
            const ImportBatch* batch = rawTrips ? batchHolding(batches, row) : nullptr;
            if (!batch)
                add(Finding::Kind::WithoutRecord, facts, row, rows.value(date),
                    rows.value(vehicle));
            else if (rows.int64(processed) != 0)
                add(Finding::Kind::Changed, facts, row, rows.value(date), rows.value(vehicle),
                    batch->record);
            ++m_rows;
            steps.advance();
            haveRow = rows.step();
        } else if (!haveRow || record->row < row) {
            if (!record->empty)
                addDeleted(facts, *record);
            ++record;
        } else {
            if (keyedDigest(text.of(rows, 1, row)) != record->digest)
                add(Finding::Kind::Changed, facts, row, rows.value(date), rows.value(vehicle),
                    record->id);
            ++m_rows;
            steps.advance();
            haveRow = rows.step();
            ++record;
        }
    }
}

void Checker::addDeleted(const TableFacts& facts, const RowRecord& record) {
    // The walk kept only the content's hash; a row that is gone is rare.
    Statement content(m_connection, QStringLiteral("SELECT Inhalt FROM T_Journal WHERE ID = ?"));
    content.bindInt(1, record.id);
    const qint64 row = record.row;
    const auto values = (content.step() ? parseCanonical(content.utf8(0)) : std::nullopt)
                            .value_or(std::vector<QVariant>());
    const auto at = [&values](int i) {
        return i >= 0 && std::size_t(i) < values.size() ? values[std::size_t(i)] : QVariant();
    };
    add(Finding::Kind::Deleted, facts, row, at(facts.dateColumn), at(facts.vehicleColumn),
        record.id);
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
                finding.record = batch.record;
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
        finding.record = batch.record;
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
    Steps steps(connection, progress);
    RowRecords rowRecords;
    ChainWalk walk = walkChain(connection, std::numeric_limits<qint64>::max(), &steps, &rowRecords);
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
        checker.compareRows(facts, walk.batches, rowRecords.lastOf(facts.table), steps);
        if (facts.table == kEntries)
            result.entries = checker.rowsCompared();
    }
    for (const ImportBatch& batch : walk.batches)
        checker.checkBatch(batch);
    steps.finish();
    return result;
}

bool chainVerifies(Connection& connection, qint64 upTo) {
    return walkChain(connection, upTo, nullptr, nullptr).breaks.empty();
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
    if (!chainVerifies(connection, id))
        return StateCheck::Broken;
    const CheckResult now = checkJournal(connection);
    const bool changedSince =
        std::any_of(now.findings.begin(), now.findings.end(), [id](const Finding& finding) {
            return finding.record > 0 && finding.record <= id;
        });
    return changedSince ? StateCheck::ChangedSince : StateCheck::Contained;
}

} // namespace db::journal
