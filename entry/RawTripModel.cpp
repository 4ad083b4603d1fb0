#include "RawTripModel.h"

namespace entry {

void RawTripModel::setTrips(std::vector<RawTrip> trips) {
    beginResetModel();
    m_trips = std::move(trips);
    endResetModel();
}

const RawTrip* RawTripModel::trip(int row) const {
    if (row < 0 || row >= int(m_trips.size()))
        return nullptr;
    return &m_trips[size_t(row)];
}

int RawTripModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_trips.size());
}

int RawTripModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRawTripColumns;
}

QVariant RawTripModel::data(const QModelIndex& index, int role) const {
    const RawTrip* row = trip(index.row());
    if (!row || role != Qt::DisplayRole)
        return QVariant();
    return rawTripCell(*row, index.column());
}

QVariant RawTripModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return rawTripHeader(section);
}

} // namespace entry
