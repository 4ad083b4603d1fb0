#pragma once

#include "RawTrips.h"

#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <vector>

namespace entry {

// The raw-trip grid's rows: the compact RawTrip records, rendered on demand.
// A full card leaves a vehicle with a hundred thousand waiting trips, so the
// rows are read a page at a time as the grid scrolls down to them
// (canFetchMore/fetchMore).
class RawTripModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads up to limit trips following `after` (from the oldest without it).
    using PageReader = std::function<std::vector<RawTrip>(const RawTrip* after, int limit)>;
    static constexpr int kPageSize = 200;

    using QAbstractTableModel::QAbstractTableModel;

    // Starts over with the first page of reader; throws what reader throws
    // (the model is empty then).
    void start(PageReader reader);
    void clear();
    // Takes the trip with this T_basis.ID out of the rows (after its save);
    // false when no row holds it. An emptied list reads its next page.
    bool removeTrip(qint64 id);

    const RawTrip* trip(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // Called by the grid while it lays out or scrolls: a database error is
    // reported there and ends the list at the rows read so far.
    void fetchMore(const QModelIndex& parent) override;

private:
    void appendPage();

    PageReader m_reader;
    std::vector<RawTrip> m_trips;
    std::optional<RawTrip> m_lastRead; // where the next page continues
    bool m_complete = true;            // every waiting trip is in m_trips
};

} // namespace entry
