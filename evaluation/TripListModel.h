#pragma once

#include "TripFilter.h"
#include "app/StandardTripStore.h"
#include "db/Connection.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace evaluation {

// The names of one reference table by ID, with their UTF-8 form for export.
class NameTable {
public:
    // sql selects the ID and the name, in this order.
    void load(db::Connection& connection, const QString& sql);
    QString name(int id) const { return m_names.value(id).text; }
    QByteArray utf8(int id) const { return m_names.value(id).utf8; }

private:
    struct Name {
        QString text;
        QByteArray utf8;
    };
    QHash<int, Name> m_names;
};

// The trip list of the evaluation: one compact row per listed entry, the
// cell texts made when they are shown. A million entries take some 70 MB.
class TripListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Abfahrt,
        Ankunft,
        Von,
        Nach,
        KmAbf,
        KmAnk,
        Fahrzeug,
        Fahrer,
        Zweck,
        Kategorie,
        Art,
        Bem,
        ColumnCount
    };
    static constexpr qint32 kNoKm = INT32_MIN; // odometer column holding Null

    // Date and time packed as the decimal number yyyyMMddhhmmss; 0 = none.
    using PackedTime = qint64;

    struct Trip {
        PackedTime departure = 0;
        PackedTime arrival = 0;
        qint32 departureKm = kNoKm;
        qint32 arrivalKm = kNoKm;
        qint32 vehicle = 0;
        qint32 driver = 0;
        qint32 purpose = 0;
        qint32 category = 0;
        qint32 kind = 0;
        qint32 from = 0;
        qint32 to = 0;
        quint32 remarkBegin = 0; // byte range of the remark in the remark pool
        quint32 remarkLength = 0;
        // The day (packed yyyyMMdd) an entry written up late was recorded; 0
        // for one recorded in time. Fits the row's padding: no extra memory.
        qint32 writtenUpOn = 0;
    };

    // Reports rows read so far and the estimated total.
    using Progress = std::function<void(qint64 rows, qint64 estimate)>;

    explicit TripListModel(QObject* parent = nullptr);

    // Lists the entries that pass filter in departure order, leaving out
    // entries whose kind is abbreviated "n". On a database error the entries
    // read so far stay listed and the error is thrown on.
    void fill(db::Connection& connection, const TripFilter& filter, const Progress& progress = {});
    void clear();

    static QStringList headings();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const Trip& trip(int row) const { return m_trips[size_t(row)]; }
    // Rows the list has room for without allocating: follows what the filter
    // passes, not the size of the logbook.
    qint64 reservedRows() const { return qint64(m_trips.capacity()); }
    // T_vemo.ID of the entry in each row.
    const std::vector<qint32>& ids() const { return m_ids; }
    QString cellText(int row, int column) const;
    QStringList rowTexts(int row) const; // the twelve cells
    QByteArrayView remarkUtf8(int row) const;
    // Sum of arrival minus departure reading over the listed entries.
    qint64 kmTotal() const { return m_kmTotal; }
    // Whether the entry in row has no times (arrival on the placeholder date).
    bool withoutTimes(int row) const;
    // "nachgetragen am dd.mm.yyyy" for an entry recorded more than a week
    // after its arrival, otherwise empty; its cells carry it as tooltip.
    QString writtenUpNote(int row) const;
    // The entry's route, distance, purpose, category and kind.
    StandardTrip standardTrip(int row) const;

    const NameTable& places() const { return m_places; }
    const NameTable& vehicles() const { return m_vehicles; }
    const NameTable& drivers() const { return m_drivers; }
    const NameTable& purposes() const { return m_purposes; }
    const NameTable& categories() const { return m_categories; }
    const NameTable& kinds() const { return m_kinds; } // abbreviations

    // Rows in fixed chunks: the list grows with what the filter passes, and
    // growing never copies the rows read so far (no moment with two copies).
    class TripRows {
    public:
        static constexpr size_t kChunk = 4096;
        const Trip& operator[](size_t row) const { return m_chunks[row / kChunk][row % kChunk]; }
        size_t size() const { return m_size; }
        size_t capacity() const { return m_chunks.size() * kChunk; }
        void push_back(const Trip& trip);
        void clear();

    private:
        std::vector<std::unique_ptr<Trip[]>> m_chunks;
        size_t m_size = 0;
    };

private:
    void loadNames(db::Connection& connection);

    TripRows m_trips;
    std::vector<qint32> m_ids;
    QByteArray m_remarks;
    qint64 m_kmTotal = 0;
    NameTable m_places, m_vehicles, m_drivers, m_purposes, m_categories, m_kinds;
};

// Text forms of a packed date-time.
QString PackedDateTimeText(TripListModel::PackedTime t); // "dd.mm.yyyy hh:mm:ss"
QString PackedTimeText(TripListModel::PackedTime t);     // "hh:mm:ss"
// "yyyy-MM-dd hh:mm:ss" or "yyyy-MM-dd" as stored; 0 when it is not a date.
TripListModel::PackedTime PackStoredTime(QByteArrayView stored);

} // namespace evaluation
