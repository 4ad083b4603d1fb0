/*
 * Stores a card read in the database. Trips go into T_basis through one bulk insert that skips
 * trips this card already stored, and the batch gets one journal record whose digest is fed the
 * same bytes the insert binds. Marked points are inserted into T_Merkpunkte, or their remark is
 * updated there. StoreImport writes trips and marks in one transaction and copies the new row ids
 * and remarks back into the ImportData only after commit. Card times are written by hand as fixed
 * 19-character storage text, and the overloads without a connection use the global one.
 */
#include "ImportStore.h"

#include "app/WaitingCountPause.h"
#include "app/global.h"
#include "db/BulkInsert.h"
#include "db/DateTimeText.h"
#include "db/Journal.h"
#include "db/NameCollation.h"
#include "platform/Clock.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace card {

namespace {

constexpr int kProgressStep = 2048;
constexpr int kStorageTimeLength = 19; // "yyyy-MM-dd HH:mm:ss"

// Declared ahead because CardTimeStorage, defined outside the anonymous namespace, calls it before
// its definition.
void writeCardTime(quint32 raw, char (&text)[kStorageTimeLength]);

void putDigits(char* out, int value, int width) {
    // Fills from the right and always writes exactly width digits, dropping higher ones. For
    // example, month 3 at width 2 gives "03".
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

// Card seconds of a stored Date/Time text; nullopt for Null or a text that is
// no card time.
std::optional<quint32> cardSecondsOfStorage(const QVariant& stored) {
    if (stored.isNull())
        return std::nullopt;
    const std::optional<QDateTime> moment = db::datetext::fromStorage(stored.toString());
    if (!moment)
        return std::nullopt;
    const qint64 seconds = CardSecondsAt(*moment);
    // Only times after the card epoch that fit 32 bits count. Seconds 0 is refused too, since raw
    // 0 means no time.
    if (seconds <= 0 || seconds > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(seconds);
}

QVariant timeParam(quint32 raw) {
    const std::optional<QString> text = CardTimeStorage(raw);
    return text ? QVariant(*text) : QVariant();
}

// A trip as T_basis identifies it for one card: vehicle key (its index in
// the card's text pool), start, start km.
using TripKey = std::pair<int, quint64>;
quint64 packStart(quint32 startRaw, qint32 startKm) {
    // Start seconds go in the high 32 bits and the km's bit pattern in the low 32, so negative km
    // still pack to distinct keys.
    return (quint64(startRaw) << 32) | quint32(startKm);
}

bool isAccepted(const ImportTrip& trip) {
    return !trip.rejected;
}

// The trips of this card that T_basis holds already within the time span of
// the trips about to be stored (and those without start time).
QSet<TripKey> storedTrips(db::Connection& connection, const ImportData& data,
                          const QString& cardId) {
    QSet<int> keys;
    // If no accepted trip has a start time, first stays above last, and the bounds below test for
    // that.
    quint32 first = std::numeric_limits<quint32>::max();
    quint32 last = 0;
    for (const ImportTrip& trip : data.trips) {
        if (!isAccepted(trip))
            continue;
        keys.insert(trip.key);
        if (trip.startRaw != 0) {
            first = std::min(first, trip.startRaw);
            last = std::max(last, trip.startRaw);
        }
    }
    QSet<TripKey> stored;
    // With no accepted trip there is nothing to look up.
    if (keys.isEmpty())
        return stored;
    // Without any start time only the trips without one are looked up.
    const QVariant from = first <= last ? timeParam(first) : QVariant();
    const QVariant to = first <= last ? timeParam(last) : QVariant();
    // A stored Null start matches, and so does a start in range. With Null bounds BETWEEN matches
    // nothing, so only Null starts come back.
    db::Statement select(connection,
                         QStringLiteral("SELECT Startzeit, Startkm FROM T_basis "
                                        "WHERE KFZid=? AND CFID=? "
                                        "AND (Startzeit IS NULL OR Startzeit BETWEEN ? AND ?)"));
    // One lookup per vehicle key, reusing the prepared statement after reset.
    for (const int key : keys) {
        const QString& keyText = data.texts.text(key);
        select.reset();
        select.bind({keyText, cardId, from, to});
        while (select.step()) {
            // A stored start that is Null, or not a card time, packs as 0, the same as a trip
            // without a start time, so the two match.
            const quint32 start = cardSecondsOfStorage(select.value(0)).value_or(0);
            stored.insert({key, packStart(start, qint32(select.value(1).toLongLong()))});
        }
    }
    return stored;
}

// Import time of each row, formatted once per second.
class ImportTimeText {
public:
    explicit ImportTimeText(platform::Clock& clock) : m_clock(clock) {}
    const QByteArray& now() {
        const QDateTime moment = m_clock.now();
        const qint64 second = moment.toMSecsSinceEpoch() / 1000;
        // Reformats only when the clock has moved to another second. The empty-text test covers
        // the first call, where second 0 would otherwise count as unchanged.
        if (second != m_second || m_text.isEmpty()) {
            m_second = second;
            m_text = db::datetext::toStorage(moment).toUtf8();
        }
        return m_text;
    }

private:
    platform::Clock& m_clock;
    qint64 m_second = 0;
    QByteArray m_text;
};

} // namespace

std::optional<QString> CardTimeStorage(quint32 raw) {
    // Raw 0 means no time and is stored as Null.
    if (raw == 0)
        return std::nullopt;
    char text[kStorageTimeLength];
    writeCardTime(raw, text);
    return QString::fromLatin1(text, kStorageTimeLength);
}

namespace {

void writeCardTime(quint32 raw, char (&text)[kStorageTimeLength]) {
    int year = 0, month = 0, day = 0;
    // Whole days of raw move the date from kCardEpoch and the remainder is the time of day. For
    // example, raw 90061 is one day later at 01:01:01.
    kCardEpoch.addDays(raw / 86400).getDate(&year, &month, &day);
    const quint32 time = raw % 86400;
    // The template supplies the separators, and putDigits then overwrites each digit field. The
    // array has no terminating zero, so it is always used with its length.
    std::memcpy(text, "0000-00-00 00:00:00", kStorageTimeLength);
    putDigits(text, year, 4);
    putDigits(text + 5, month, 2);
    putDigits(text + 8, day, 2);
    putDigits(text + 11, int(time / 3600), 2);
    putDigits(text + 14, int(time % 3600 / 60), 2);
    putDigits(text + 17, int(time % 60), 2);
}

// Adds a raw trip's values to the insert and feeds the same values to the
// digest of the card's journal record, so that no value is converted twice.
class BoundRow {
public:
    BoundRow(db::BulkInsert& insert, db::journal::RowsDigest& digest)
        : m_insert(insert), m_digest(digest) {}
    void text(QByteArrayView value) {
        m_insert.addUtf8(value);
        m_digest.row().addText(value);
    }
    void integer(qint64 value) {
        m_insert.addInt(value);
        m_digest.row().addInt(value);
    }
    void cardTime(quint32 raw) {
        // No time binds Null to both the insert and the digest, matching CardTimeStorage.
        if (raw == 0) {
            m_insert.addNull();
            m_digest.row().addNull();
            return;
        }
        char value[kStorageTimeLength];
        writeCardTime(raw, value);
        text(QByteArrayView(value, kStorageTimeLength));
    }
    void end() {
        // Ending the row in both places together keeps digest rows aligned with inserted rows.
        m_insert.endRow();
        m_digest.endRow();
    }

private:
    db::BulkInsert& m_insert;
    db::journal::RowsDigest& m_digest;
};

// The card's texts in UTF-8, converted once rather than for every row.
std::vector<QByteArray> utf8Texts(const TextPool& texts) {
    std::vector<QByteArray> utf8;
    utf8.reserve(std::size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i)
        utf8.push_back(texts.text(i).toUtf8());
    return utf8;
}

} // namespace

StoreResult StoreTrips(db::Connection& connection, const ImportData& data, const QString& cardId,
                       platform::Clock& clock, const ImportProgress& progress) {
    StoreResult result;
    const int total = int(data.trips.size());
    db::Transaction transaction(connection);
    connection.holdCardImports();
    QSet<TripKey> stored = storedTrips(connection, data, cardId);
    // Room for every trip of this read, since each one written is added to the set.
    stored.reserve(stored.size() + total);
    WaitingCountPause waitingCount(connection);
    db::BulkInsert insert(connection, "T_basis",
                          {"CFID", "Einlesedat", "Startzeit", "Startkm", "Zielzeit", "Zielkm",
                           "KFZid", "CF", "Art", "Ort", "Grund", "Kat"});
    ImportTimeText importTime(clock);
    const std::vector<QByteArray> texts = utf8Texts(data.texts);
    const QByteArray cardIdText = cardId.toUtf8();
    QSet<int> wroteKeys;
    db::journal::RowsDigest digest;
    BoundRow row(insert, digest);
    for (int r = 0; r < total; ++r) {
        // Reports every kProgressStep rows, counting rejected rows too, and once more with total
        // after commit.
        if (progress && r % kProgressStep == 0)
            progress(r, total);
        const ImportTrip& trip = data.trips[std::size_t(r)];
        if (!isAccepted(trip))
            continue;
        // This is the same key storedTrips builds. A trip already in T_basis, and a trip repeated
        // earlier in this read, both count as alreadyStored.
        const TripKey tripKey{trip.key, packStart(trip.startRaw, trip.startKm)};
        if (stored.contains(tripKey)) {
            ++result.alreadyStored;
            continue;
        }
        stored.insert(tripKey);
        // The values of KindText and PlaceText, bound without a QString each.
        const QByteArray place =
            trip.stopover ? PlaceText(trip, data.texts).toUtf8() : texts[std::size_t(trip.place)];
        row.text(cardIdText);
        row.text(importTime.now());
        row.cardTime(trip.startRaw);
        row.integer(trip.startKm);
        row.cardTime(trip.endRaw);
        row.integer(trip.endKm);
        row.text(texts[std::size_t(trip.key)]);
        // CF is 0 when the card was inserted and 1 otherwise.
        row.integer(trip.cardInserted ? 0 : 1);
        // Kind 0 binds an empty text, not Null.
        row.text(QByteArrayView(&trip.kind, trip.kind ? 1 : 0));
        row.text(place);
        row.text(texts[std::size_t(trip.reason)]);
        row.text(texts[std::size_t(trip.category)]);
        row.end();
        wroteKeys.insert(trip.key);
        ++result.stored;
    }
    const db::InsertedKeys keys = insert.finish();
    // Each vehicle key written to is reported once, after the insert has finished.
    for (const int key : std::as_const(wroteKeys))
        waitingCount.wrote(data.texts.text(key));
    waitingCount.finish();
    // One record for the card: its raw trips are numbered without a gap,
    // since nothing else writes raw trips while the transaction runs (the
    // file is held by this program, a shared logbook's imports take turns).
    if (result.stored > 0)
        db::journal::Writer(connection)
            .append(db::journal::kCardImported, db::journal::kRawTrips, keys.first,
                    db::journal::importContent(cardId, keys.last, digest));
    transaction.commit();
    // The final report to total comes only after commit has returned.
    if (progress)
        progress(total, total);
    return result;
}

namespace {

// The row of a marked point that an import of this card has stored already.
class StoredMarks {
public:
    explicit StoredMarks(db::Connection& connection)
        : m_select(connection,
                   QStringLiteral("SELECT ID, Bemerkung FROM T_Merkpunkte WHERE (Zeit = :zeit "
                                  "OR (Zeit IS NULL AND :zeit IS NULL)) AND KM = :km AND "
                                  "Fahrer = :card AND KFZ = :vehicle ORDER BY ID LIMIT 1")) {}
    // False when there is none.
    bool find(const ImportMark& mark, const ImportData& data, const QString& cardId) {
        m_select.reset();
        m_select.bind(db::Params::named({{QStringLiteral(":zeit"), timeParam(mark.timeRaw)},
                                         {QStringLiteral(":km"), mark.km},
                                         {QStringLiteral(":card"), cardId},
                                         {QStringLiteral(":vehicle"), data.texts.text(mark.key)}}));
        return m_select.step();
    }
    qint64 id() const { return m_select.value(0).toLongLong(); }
    QString remark() const { return m_select.value(1).toString(); }

private:
    db::Statement m_select;
};

} // namespace

void LoadStoredMarks(db::Connection& connection, ImportData& data, const QString& cardId) {
    StoredMarks stored(connection);
    for (ImportMark& mark : data.marks) {
        if (!stored.find(mark, data, cardId))
            continue;
        mark.storedId = stored.id();
        mark.storedRemark = stored.remark();
        // The stored remark replaces the one read, so a point read again shows the remark given
        // before. storedRemark lets writeMarks update only remarks that changed.
        mark.remark = mark.storedRemark;
    }
}

namespace {

// Rows written for marked points, to be remembered once they are committed.
using InsertedMarks = std::vector<std::pair<std::size_t, qint64>>;

// A point read as new may have been stored meanwhile by another clerk
// importing the same card into a shared logbook; it is updated then, not
// stored twice.
InsertedMarks writeMarks(db::Connection& connection, const ImportData& data,
                         const QString& cardId) {
    InsertedMarks inserted;
    StoredMarks stored(connection);
    db::Statement insert(connection,
                         QStringLiteral("INSERT INTO T_Merkpunkte (Zeit, KM, Bemerkung, Fahrer, "
                                        "KFZ) VALUES (?, ?, ?, ?, ?)"));
    db::Statement update(connection,
                         QStringLiteral("UPDATE T_Merkpunkte SET Bemerkung=? WHERE ID=?"));
    for (std::size_t i = 0; i < data.marks.size(); ++i) {
        const ImportMark& mark = data.marks[i];
        // A point not known as stored but found now has its remark updated if it differs and its
        // row remembered. A point not found is inserted. A known point is updated only when its
        // remark changed.
        if (mark.storedId == 0 && stored.find(mark, data, cardId)) {
            if (mark.remark != stored.remark())
                update.execute({mark.remark, stored.id()});
            inserted.emplace_back(i, stored.id());
        } else if (mark.storedId == 0) {
            insert.execute(
                {timeParam(mark.timeRaw), mark.km, mark.remark, cardId, data.texts.text(mark.key)});
            // lastInsertId is read straight after the insert it belongs to.
            inserted.emplace_back(i, connection.lastInsertId());
        } else if (mark.remark != mark.storedRemark) {
            update.execute({mark.remark, mark.storedId});
        }
    }
    return inserted;
}

void rememberStoredMarks(ImportData& data, const InsertedMarks& inserted) {
    for (const auto& [index, id] : inserted)
        data.marks[index].storedId = id;
    for (ImportMark& mark : data.marks)
        mark.storedRemark = mark.remark;
}

} // namespace

StoreResult StoreImport(db::Connection& connection, ImportData& data, const QString& cardId,
                        platform::Clock& clock, const ImportProgress& progress) {
    db::Transaction transaction(connection);
    const StoreResult result = StoreTrips(connection, data, cardId, clock, progress);
    const InsertedMarks inserted = writeMarks(connection, data, cardId);
    transaction.commit();
    // This runs only after commit, so if the store throws before that, the ImportData is left as
    // it was.
    rememberStoredMarks(data, inserted);
    return result;
}

void StoreMarksAndDriver(db::Connection& connection, ImportData& data, const QString& cardId,
                         const std::optional<QString>& driverName) {
    db::Transaction transaction(connection);
    connection.holdCardImports();
    const InsertedMarks inserted = writeMarks(connection, data, cardId);
    // The driver is assigned in the same transaction as the marks. AssignCardDriver's false for a
    // card that already has a driver is ignored.
    if (driverName)
        AssignCardDriver(connection, cardId, *driverName);
    transaction.commit();
    rememberStoredMarks(data, inserted);
}

bool AssignCardDriver(db::Connection& connection, const QString& cardId,
                      const QString& driverName) {
    db::Transaction transaction(connection);
    connection.holdCardImports();
    // A card that already has a row in T_CF keeps its driver. The call then returns false without
    // committing anything.
    if (!connection.query(QStringLiteral("SELECT ID FROM T_CF WHERE CF=?"), {cardId}).isEmpty())
        return false;
    const qint64 driverId = db::journal::findOrInsertDriver(connection, driverName);
    connection.exec(QStringLiteral("INSERT INTO T_CF (CF, Fahrer) VALUES (?, ?)"),
                    {cardId, driverId});
    // The journal row refers to the T_CF row just inserted.
    db::journal::appendRow(connection, db::journal::kCardAssigned, db::journal::kCardAssignments,
                           connection.lastInsertId());
    transaction.commit();
    return true;
}

StoreResult StoreTrips(const ImportData& data, const QString& cardId, platform::Clock& clock,
                       const ImportProgress& progress) {
    // The overloads below only pass the global connection on.
    return StoreTrips(*gConnection, data, cardId, clock, progress);
}

StoreResult StoreImport(ImportData& data, const QString& cardId, platform::Clock& clock,
                        const ImportProgress& progress) {
    return StoreImport(*gConnection, data, cardId, clock, progress);
}

void LoadStoredMarks(ImportData& data, const QString& cardId) {
    LoadStoredMarks(*gConnection, data, cardId);
}

void StoreMarksAndDriver(ImportData& data, const QString& cardId,
                         const std::optional<QString>& driverName) {
    StoreMarksAndDriver(*gConnection, data, cardId, driverName);
}

bool AssignCardDriver(const QString& cardId, const QString& driverName) {
    return AssignCardDriver(*gConnection, cardId, driverName);
}

} // namespace card
