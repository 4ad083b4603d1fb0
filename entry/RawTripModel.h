#pragma once

#include "RawTrips.h"

#include <QAbstractTableModel>
#include <vector>

namespace entry {

// The raw-trip grid's rows: the compact RawTrip records, rendered on demand.
class RawTripModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTrips(std::vector<RawTrip> trips);
    const std::vector<RawTrip>& trips() const { return m_trips; }
    const RawTrip* trip(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<RawTrip> m_trips;
};

} // namespace entry
