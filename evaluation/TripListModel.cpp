/*
 * Holds the evaluation's trip list in compact form and renders it for a Qt view. fill loads the
 * six name tables and the kind IDs to skip. It then streams TripListQuery's rows into Trip structs
 * in chunked TripRows, remark bytes into one shared pool and entry IDs into a parallel vector,
 * summing the kilometres as it goes. Times are kept as packed decimal yyyyMMddhhmmss numbers that
 * PackStoredTime parses from the stored text and PackedDateTimeText turns into display text.
 * cellText and data derive every shown text from a row and the name tables when asked.
 */
#include "TripListModel.h"

#include "LateEntry.h"

#include "db/DateTimeText.h"
#include "db/RowStream.h"

#include <QBrush>
#include <QColor>
#include <QSet>
#include <algorithm>

namespace evaluation {

namespace {

// Arrival day (packed yyyyMMdd) of an entry without times.
const qint64 kPlaceholderArrivalDay = [] {
    // Packs the placeholder date like the day part of a PackedTime, so withoutTimes compares whole
    // days with one integer test.
    const QDate day = db::datetext::noDate();
    return qint64(day.year()) * 10000 + day.month() * 100 + day.day();
}();
const QString kSkippedKind = QStringLiteral("n"); // kind abbreviation never listed
// The background of an entry written up late: marked, not alarming.
const QColor kWrittenUpBackground(255, 243, 214);

// Columns of TripListQuery.
enum QueryColumn {
    // The order must match the column list of TripListQuery; each name indexes a column of the
    // row.
    qId,
    qAbDat,
    qAnDat,
    qKmAb,
    qKmAn,
    qRemark,
    qVehicle,
    qDriver,
    qPurpose,
    qCategory,
    qKind,
    qFrom,
    qTo,
    qRecorded
};

// Reads n characters as a decimal number. Any non-digit gives -1, which callers treat as invalid.
int digits(const char* p, int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Writes the lowest n digits of value, zero-padded, and advances out past them, so consecutive
// calls fill the string left to right.
void putDigits(QChar*& out, qint64 value, int n) {
    for (int i = n - 1; i >= 0; --i) {
        out[i] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
    out += n;
}

// A Null odometer column becomes kNoKm, so it cannot be mistaken for a reading of 0.
qint32 km(const db::Statement& row, int column) {
    return row.isNull(column) ? TripListModel::kNoKm : qint32(row.int64(column));
}

QDate packedDay(qint64 day) {
    return QDate(int(day / 10000), int(day / 100 % 100), int(day % 100));
}

QDateTime unpack(TripListModel::PackedTime t) {
    const qint64 time = t % 1000000;
    return db::datetext::wallClock(
        packedDay(t / 1000000), QTime(int(time / 10000), int(time / 100 % 100), int(time % 100)));
}

// The recording day when the entry was written up late, else 0.
qint32 writtenUpOn(TripListModel::PackedTime arrival, const db::Statement& row) {
    if (arrival == 0 || row.isNull(qRecorded))
        return 0;
    const TripListModel::PackedTime recorded = PackStoredTime(row.utf8(qRecorded));
    // Packed days lie at least as far apart as the days themselves: most
    // entries, recorded within days, are decided without a calendar.
    if (recorded / 1000000 - arrival / 1000000 < kWrittenUpAfterDays)
        return 0;
    // Packed days overstate gaps across month ends. The last day of one month and the first of the
    // next differ by 70 in packed form but by one day in fact, so such cases go on to
    // writtenUpLate on the real date-times. The day returned is the recording day packed as
    // yyyyMMdd.
    return writtenUpLate(unpack(arrival), unpack(recorded)) ? qint32(recorded / 1000000) : 0;
}

} // namespace

// Replaces the table's contents: column 0 is the ID, column 1 the name, and a repeated ID keeps
// the later row. Each entry stores the QString and its own copy of the UTF-8 bytes, so the export
// reads them without converting again.
void NameTable::load(db::Connection& connection, const QString& sql) {
    m_names.clear();
    db::Statement statement(connection, sql);
    while (statement.step()) {
        const QByteArrayView text = statement.utf8(1);
        m_names.insert(int(statement.int64(0)),
                       Name{QString::fromUtf8(text), QByteArray(text.data(), text.size())});
    }
}

TripListModel::PackedTime PackStoredTime(QByteArrayView stored) {
    // Accepts exactly 10 characters (date only) or at least 19 (date and time); 11 to 18
    // characters give 0.
    if (stored.size() != 10 && stored.size() < 19)
        return 0;
    const char* p = stored.data();
    const int year = digits(p, 4), month = digits(p + 5, 2), day = digits(p + 8, 2);
    // A non-digit makes a part -1, so the checks against 1 for month and day reject both zero and
    // unparsable parts.
    if (year < 0 || month < 1 || day < 1 || p[4] != '-' || p[7] != '-')
        return 0;
    int hour = 0, minute = 0, second = 0;
    if (stored.size() >= 19) {
        hour = digits(p + 11, 2);
        minute = digits(p + 14, 2);
        second = digits(p + 17, 2);
        if (hour < 0 || minute < 0 || second < 0)
            return 0;
    }
    // The day becomes yyyyMMdd shifted six decimal places, and hhmmss fills the low digits; a date
    // without time ends in 000000.
    return ((qint64(year) * 100 + month) * 100 + day) * 1000000 + hour * 10000 + minute * 100 +
           second;
}

QString PackedDateTimeText(TripListModel::PackedTime t) {
    QString text(19, Qt::Uninitialized);
    QChar* out = text.data();
    const qint64 day = t / 1000000, time = t % 1000000;
    putDigits(out, day % 100, 2);
    *out++ = QLatin1Char('.');
    putDigits(out, day / 100 % 100, 2);
    *out++ = QLatin1Char('.');
    putDigits(out, day / 10000, 4);
    *out++ = QLatin1Char(' ');
    putDigits(out, time / 10000, 2);
    *out++ = QLatin1Char(':');
    putDigits(out, time / 100 % 100, 2);
    *out++ = QLatin1Char(':');
    putDigits(out, time % 100, 2);
    return text;
}

QString PackedTimeText(TripListModel::PackedTime t) {
    return PackedDateTimeText(t).mid(11);
}

void TripListModel::TripRows::push_back(const Trip& trip) {
    // A new chunk of kChunk rows is added only when every slot is used, and existing chunks never
    // move. Row 5000 lands in chunk 1, slot 904.
    if (m_size == capacity())
        m_chunks.push_back(std::make_unique<Trip[]>(kChunk));
    m_chunks[m_size / kChunk][m_size % kChunk] = trip;
    ++m_size;
}

void TripListModel::TripRows::clear() {
    m_chunks.clear();
    m_size = 0;
}

TripListModel::TripListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TripListModel::loadNames(db::Connection& connection) {
    m_places.load(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Orte"));
    m_vehicles.load(connection, QStringLiteral("SELECT ID, KZuFzg FROM T_KFZ"));
    m_drivers.load(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Fahrer"));
    m_purposes.load(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Zweck"));
    m_categories.load(connection, QStringLiteral("SELECT ID, Bezeichnung FROM T_Kategorie"));
    m_kinds.load(connection, QStringLiteral("SELECT ID, Abkuerzung FROM T_ART"));
}

void TripListModel::fill(db::Connection& connection, const TripFilter& filter,
                         const Progress& progress) {
    // Everything is built in locals first, so the view keeps its old rows until show moves the new
    // ones in within one model reset.
    TripRows trips;
    std::vector<qint32> ids;
    QByteArray remarks;
    qint64 kmTotal = 0;
    // The rows read so far replace the list, also when reading fails.
    auto show = [&] {
        beginResetModel();
        m_trips = std::move(trips);
        m_ids = std::move(ids);
        m_remarks = std::move(remarks);
        m_kmTotal = kmTotal;
        endResetModel();
    };
    try {
        loadNames(connection);
        // The IDs of every kind abbreviated kSkippedKind. Rows of these kinds are read and counted
        // but never listed.
        QSet<qint64> skippedKinds;
        db::Statement kinds(connection, QStringLiteral("SELECT ID FROM T_ART WHERE Abkuerzung=?"));
        kinds.bind({kSkippedKind});
        while (kinds.step())
            skippedKinds.insert(kinds.int64(0));

        const TripQuery estimateQuery = TripEstimateQuery(filter);
        const qint64 estimate =
            connection.query(estimateQuery.sql, estimateQuery.params).field(0).asInt64();
        // The estimate counts the logbook, not what the filter passes: it
        // paces the progress only, the rows grow as they are read.

        const TripQuery query = TripListQuery(filter);
        db::RowStream rows(connection, query.sql, query.params);
        const db::Statement& row = rows.row();
        qint64 read = 0;
        while (rows.step()) {
            // Progress is reported each time read reaches a multiple of 1024, and skipped rows
            // count toward read.
            if (progress && (++read & 1023) == 0)
                progress(read, estimate);
            if (skippedKinds.contains(row.int64(qKind)))
                continue;
            Trip t;
            t.departure = PackStoredTime(row.utf8(qAbDat));
            t.arrival = PackStoredTime(row.utf8(qAnDat));
            t.departureKm = km(row, qKmAb);
            t.arrivalKm = km(row, qKmAn);
            t.vehicle = qint32(row.int64(qVehicle));
            t.driver = qint32(row.int64(qDriver));
            t.purpose = qint32(row.int64(qPurpose));
            t.category = qint32(row.int64(qCategory));
            t.kind = qint32(row.int64(qKind));
            t.from = qint32(row.int64(qFrom));
            t.to = qint32(row.int64(qTo));
            t.writtenUpOn = writtenUpOn(t.arrival, row);
            const QByteArrayView remark = row.utf8(qRemark);
            // An empty remark leaves begin and length at 0, so remarkUtf8 returns an empty view
            // for it.
            if (!remark.isEmpty()) {
                t.remarkBegin = quint32(remarks.size());
                t.remarkLength = quint32(remark.size());
                remarks.append(remark);
            }
            // Only entries with both readings add to kmTotal; one Null reading leaves the sum
            // unchanged.
            if (t.departureKm != kNoKm && t.arrivalKm != kNoKm)
                kmTotal += qint64(t.arrivalKm) - t.departureKm;
            trips.push_back(t);
            ids.push_back(qint32(row.int64(qId)));
        }
        if (progress)
            progress(read, std::max(read, estimate));
    } catch (...) {
        show();
        throw;
    }
    show();
}

void TripListModel::clear() {
    beginResetModel();
    m_trips.clear();
    m_ids = {};
    m_remarks.clear();
    m_kmTotal = 0;
    endResetModel();
}

QStringList TripListModel::headings() {
    return {QStringLiteral("Abfahrt"),   QStringLiteral("Ankunft"), QStringLiteral("von"),
            QStringLiteral("nach"),      QStringLiteral("KM-Abf."), QStringLiteral("KM-Ank."),
            QStringLiteral("Fahrzeug"),  QStringLiteral("Fahrer"),  QStringLiteral("Zweck"),
            QStringLiteral("Kategorie"), QStringLiteral("Art"),     QStringLiteral("Bem")};
}

int TripListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_trips.size());
}

int TripListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool TripListModel::withoutTimes(int row) const {
    const PackedTime arrival = trip(row).arrival;
    // 0 marks an arrival that could not be parsed; the placeholder day marks an entry entered
    // without times.
    return arrival == 0 || arrival / 1000000 == kPlaceholderArrivalDay;
}

QString TripListModel::writtenUpNote(int row) const {
    const qint32 day = trip(row).writtenUpOn;
    return day == 0 ? QString() : writtenUpText(packedDay(day));
}

QString TripListModel::cellText(int row, int column) const {
    const Trip& t = trip(row);
    auto kmText = [](qint32 km) { return km == kNoKm ? QString() : QString::number(km); };
    switch (column) {
    case Abfahrt:
        // The departure can be 0 even when the arrival is usable, so it is checked on its own.
        return withoutTimes(row) || t.departure == 0 ? QString() : PackedDateTimeText(t.departure);
    case Ankunft:
        return withoutTimes(row) ? QString() : PackedTimeText(t.arrival);
    case Von:
        return m_places.name(t.from);
    case Nach:
        return m_places.name(t.to);
    case KmAbf:
        return kmText(t.departureKm);
    case KmAnk:
        return kmText(t.arrivalKm);
    case Fahrzeug:
        return m_vehicles.name(t.vehicle);
    case Fahrer:
        return m_drivers.name(t.driver);
    case Zweck:
        return m_purposes.name(t.purpose);
    case Kategorie:
        return m_categories.name(t.category);
    case Art:
        return m_kinds.name(t.kind);
    case Bem:
        // A single space, not an empty string, marks a row without a remark.
        return t.remarkLength > 0 ? QStringLiteral("x") : QStringLiteral(" ");
    default:
        return QString();
    }
}

QStringList TripListModel::rowTexts(int row) const {
    QStringList cells;
    for (int c = 0; c < ColumnCount; ++c)
        cells << cellText(row, c);
    return cells;
}

QByteArrayView TripListModel::remarkUtf8(int row) const {
    const Trip& t = trip(row);
    return QByteArrayView(m_remarks.constData() + t.remarkBegin, qsizetype(t.remarkLength));
}

StandardTrip TripListModel::standardTrip(int row) const {
    const Trip& t = trip(row);
    // The distance is 0 when either reading is Null.
    const int distance =
        t.departureKm == kNoKm || t.arrivalKm == kNoKm ? 0 : t.arrivalKm - t.departureKm;
    return StandardTrip{t.from, t.to, distance, t.purpose, t.category, t.kind};
}

QVariant TripListModel::data(const QModelIndex& index, int role) const {
    // A row beyond the list gives an empty value instead of indexing past the chunks.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && (index.column() == KmAbf || index.column() == KmAnk))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Late entries get the tooltip and the background in every column.
    if (trip(index.row()).writtenUpOn != 0) {
        if (role == Qt::ToolTipRole)
            return writtenUpNote(index.row());
        if (role == Qt::BackgroundRole)
            return QBrush(kWrittenUpBackground);
    }
    return {};
}

QVariant TripListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headings come from headings(); everything else goes to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return headings().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace evaluation
