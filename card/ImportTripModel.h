#pragma once

#include "ImportRows.h"

#include <QAbstractTableModel>

namespace card {

// The trip list of the card import over the compact rows of a read; the
// eleventh column shows the rating (red: not stored, green: stored) once the
// trips have been rated.
class ImportTripModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kRatingColumn = 10;

    explicit ImportTripModel(QObject* parent = nullptr);

    // Shows the trips of data (which must outlive the model's use of it).
    void setSource(ImportData* data);
    // Starts over from the data: its rows, nothing rated.
    void reload();
    void setRated(bool rated);
    bool rated() const { return m_rated; }
    // Inverts the reject mark of the trip in row (0-based).
    void toggleRejected(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Colours of the rating column.
    static QColor rejectedColor();
    static QColor acceptedColor();

private:
    QString cellText(const ImportTrip& trip, int column) const;

    ImportData* m_data = nullptr;
    int m_rows = 0;
    bool m_rated = false;
};

} // namespace card
