/*
 * Builds the compact rows of a card read. Each record's texts are interned into a pool and the
 * rows keep pool indices. Marked points go to one list and all other records to the trips, and
 * every record is folded into a running fingerprint. It also renders trip cells for display.
 */
#include "ImportRows.h"

#include "db/DateTimeText.h"

namespace card {

TextPool::TextPool() {
    // Interning the empty text first fixes it at index 0, so pool fields left at their default 0
    // read as empty.
    intern(QString());
}

int TextPool::intern(const QString& text) {
    const auto found = m_index.constFind(text);
    if (found != m_index.constEnd())
        return found.value();
    // A new text gets the next index, and the list and the hash are updated together, so text(i)
    // returns the string that intern answered i for.
    const int index = int(m_texts.size());
    m_texts.append(text);
    m_index.insert(text, index);
    return index;
}

QString KindText(const ImportTrip& trip) {
    // Kind 0 shows as an empty cell.
    return trip.kind ? QString(QLatin1Char(trip.kind)) : QString();
}

QString PlaceText(const ImportTrip& trip, const TextPool& texts) {
    const QString& place = texts.text(trip.place);
    return trip.stopover ? place + kStopoverSuffix : place;
}

QString CardTimeText(quint32 raw) {
    const std::optional<QDateTime> time = DecodeCardTime(raw);
    return time ? db::datetext::toDisplay(*time) : QStringLiteral(" ");
}

void ApplyContinuation(std::vector<ImportTrip>& trips, std::size_t n) {
    ImportTrip& trip = trips[n];
    if (trip.kind != 'F')
        return;
    // For example, rows [A 'S', A 'F'] give the F row A's place, kind, reason and category. Rows
    // [B 'S', A 'F'] leave the F row with kind 0.
    if (n == 0 || trips[n - 1].key != trip.key) {
        trip.kind = 0;
        return;
    }
    ImportTrip& previous = trips[n - 1];
    trip.place = previous.place;
    // The kind is copied from the previous row, so a continued row never keeps 'F'.
    trip.kind = previous.kind;
    trip.reason = previous.reason;
    trip.category = previous.category;
    // A continued empty place (index 0) marks no stopover.
    if (trip.place != 0)
        previous.stopover = true;
}

void AppendRecord(ImportData& data, const CardRecord& record, const QString& keyText) {
    const int key = data.texts.intern(keyText);
    ++data.recordCount;
    AddToFingerprint(data.fingerprint, record);
    // A record with a null kind counts as 'U' and is stored as a trip.
    const char kind = record.kind.isNull() ? 'U' : char(record.kind.toLatin1());
    if (kind == 'M') {
        ImportMark mark;
        mark.timeRaw = record.startTimeRaw;
        mark.km = record.startKm;
        mark.key = key;
        data.marks.push_back(std::move(mark));
        return;
    }
    ImportTrip trip;
    trip.startRaw = record.startTimeRaw;
    trip.endRaw = record.endTimeRaw;
    trip.startKm = record.startKm;
    trip.endKm = record.endKm;
    trip.key = key;
    trip.place = data.texts.intern(record.place);
    trip.reason = data.texts.intern(record.reason);
    trip.category = data.texts.intern(record.category);
    trip.kind = kind;
    // Card status 0 means the card was inserted.
    trip.cardInserted = record.cardStatus == 0;
    trip.noVehicle = record.vehicleNumber < 0;
    data.trips.push_back(trip);
    // This runs after push_back because the rule reads the row just appended and the one before
    // it.
    ApplyContinuation(data.trips, data.trips.size() - 1);
}

void AddToFingerprint(quint64& fingerprint, const CardRecord& record) {
    // FNV-1a over the numbers that tell one trip from another.
    const quint64 parts[] = {
        record.startTimeRaw,   quint32(record.startKm),       record.endTimeRaw,
        quint32(record.endKm), quint32(record.vehicleNumber), record.cardStatus,
        record.kind.unicode()};
    for (quint64 part : parts) {
        fingerprint ^= part;
        fingerprint *= 1099511628211ULL;
    }
}

std::optional<quint64> FingerprintOf(const std::vector<CardRecord>& records, int count) {
    // A negative count, or fewer records than count, gives nullopt. A count of 0 gives 0.
    if (count < 0 || records.size() < std::size_t(count))
        return std::nullopt;
    // This starts from 0 just as ImportData::fingerprint does, so the first recordCount records of
    // a later read give the same value that AppendRecord gathered.
    quint64 fingerprint = 0;
    for (int i = 0; i < count; ++i)
        AddToFingerprint(fingerprint, records[std::size_t(i)]);
    return fingerprint;
}

} // namespace card
