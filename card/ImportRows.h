#pragma once

#include "CardFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rows of one card read, kept compact: a full card holds about 130 000
// records, so texts that many rows share (places, reasons, categories and
// vehicle keys) are stored once and the rows refer to them by index.
namespace card {

// Interns texts; index 0 is always the empty text.
class TextPool {
public:
    TextPool();
    int intern(const QString& text);
    const QString& text(int index) const { return m_texts[index]; }
    int size() const { return int(m_texts.size()); }

private:
    QStringList m_texts;
    QHash<QString, int> m_index;
};

inline const QString kStopoverSuffix = QStringLiteral(" - Zwischenstopp");

// One row of the trip list.
struct ImportTrip {
    quint32 startRaw = 0; // card seconds; 0 = no time
    quint32 endRaw = 0;
    qint32 startKm = 0;
    qint32 endKm = 0;
    int key = 0;   // vehicle key (pool index)
    int place = 0; // pool indices
    int reason = 0;
    int category = 0;
    char kind = 0;             // 0 = empty kind text
    bool cardInserted = false; // card status 0, shown "OK"
    bool stopover = false;     // place shown with " - Zwischenstopp"
    bool rejected = false;     // red: not stored
    bool noVehicle = false;    // the record's vehicle number is negative (none)
    quint16 findings = 0;      // what the rating found (card::finding bits)
};

// One row of the marked-point list.
struct ImportMark {
    quint32 timeRaw = 0;
    qint32 km = 0;
    int key = 0;
    QString remark;
    qint64 storedId = 0;  // T_Merkpunkte row holding this point, 0 = not stored yet
    QString storedRemark; // remark as stored in that row
};

// Everything one read produced.
struct ImportData {
    TextPool texts;
    std::vector<ImportTrip> trips;
    std::vector<ImportMark> marks;
    int recordCount = 0;     // trips + marked points: the records to erase from the card
    quint64 fingerprint = 0; // of the records read, to recognise the card before erasing
};

// Folds one record's numbers into a running fingerprint of a card's records.
void AddToFingerprint(quint64& fingerprint, const CardRecord& record);
// Fingerprint of the first count records; nullopt when there are fewer.
std::optional<quint64> FingerprintOf(const std::vector<CardRecord>& records, int count);

// Cell texts of a trip row.
QString KindText(const ImportTrip& trip);
QString PlaceText(const ImportTrip& trip, const TextPool& texts);

// Appends one card record whose vehicle key text is keyText: a marked point
// ("M") to the marked points, anything else to the trips, applying the
// continuation rule to an "F" record.
void AppendRecord(ImportData& data, const CardRecord& record, const QString& keyText);

// Continuation rule for the trip just appended at index n: an "F" trip of the
// same vehicle as trip n - 1 takes over its place, kind, reason and category,
// and trip n - 1 then shows its place as an intermediate stop; an "F" trip of
// another vehicle (or the first trip) loses its kind.
void ApplyContinuation(std::vector<ImportTrip>& trips, std::size_t n);

// Card time as the lists show it: display text, or " " for no time.
QString CardTimeText(quint32 raw);

} // namespace card
