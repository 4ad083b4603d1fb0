/*
 * Shows the trips of an ImportData as an eleven-column Qt table, taking texts from the data's
 * TextPool and times from the card time helpers. setSource or reload resets the model from the
 * data and clears the rated state. setRated and toggleRejected only repaint the rating column,
 * whose colour appears once the trips are rated. The row count is cached at reset, so a caller
 * that changes the number of trips must call reload. Tooltips join the full card text of the cell
 * and the trip's findings.
 */
#include "ImportTripModel.h"

#include "Plausibility.h"

#include <QBrush>
#include <QColor>
#include <QStringList>

namespace card {

namespace {

const char* const kHeaders[] = {"Startzeit", "Start-km", "Zielzeit", "Ziel-km",   "KFZ-ID", "CF",
                                "Art",       "Ort",      "Grund",    "Kategorie", ""};

// The vehicle key, place, reason and category: texts of any length.
bool isCardTextColumn(int column) {
    // Columns 4, 7, 8 and 9 are KFZ-ID, Ort, Grund and Kategorie in kHeaders.
    return column == 4 || (column >= 7 && column <= 9);
}

} // namespace

ImportTripModel::ImportTripModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportTripModel::setSource(ImportData* data) {
    m_data = data;
    reload();
}

void ImportTripModel::reload() {
    beginResetModel();
    // The count is cached here and stays until the next reset, even if the trips vector changes
    // size in between.
    m_rows = m_data ? int(m_data->trips.size()) : 0;
    // Each reset hides the colours until setRated(true) is called again.
    m_rated = false;
    endResetModel();
}

void ImportTripModel::setRated(bool rated) {
    m_rated = rated;
    // Only the rating column depends on m_rated, so only it is repainted.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, kRatingColumn), index(m_rows - 1, kRatingColumn));
}

void ImportTripModel::toggleRejected(int row) {
    // An out-of-range row, or a model without data, leaves every mark untouched.
    if (!m_data || row < 0 || row >= m_rows)
        return;
    ImportTrip& trip = m_data->trips[std::size_t(row)];
    trip.rejected = !trip.rejected;
    const QModelIndex cell = index(row, kRatingColumn);
    // Only this cell is signalled, although the tooltips of the whole row also show the findings.
    Q_EMIT dataChanged(cell, cell);
}

int ImportTripModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: no index has children.
    return parent.isValid() ? 0 : m_rows;
}

int ImportTripModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(kHeaders));
}

QString ImportTripModel::cellText(const ImportTrip& trip, int column) const {
    // Requires m_data to be set; data() checks this before calling.
    const TextPool& texts = m_data->texts;
    switch (column) {
    case 0:
        return CardTimeText(trip.startRaw);
    case 1:
        return QString::number(trip.startKm);
    case 2:
        return CardTimeText(trip.endRaw);
    case 3:
        return QString::number(trip.endKm);
    case 4:
        return texts.text(trip.key);
    case 5:
        return trip.cardInserted ? QStringLiteral("OK") : QString();
    case 6:
        return KindText(trip);
    case 7:
        return PlaceText(trip, texts);
    case 8:
        return texts.text(trip.reason);
    case 9:
        return texts.text(trip.category);
    default:
        return QString();
    }
}

QVariant ImportTripModel::data(const QModelIndex& index, int role) const {
    // The cached m_rows and the vector size can differ until reload, so both bounds are checked.
    if (!index.isValid() || !m_data || index.row() >= m_rows ||
        std::size_t(index.row()) >= m_data->trips.size())
        return {};
    const ImportTrip& trip = m_data->trips[std::size_t(index.row())];
    if (role == Qt::DisplayRole)
        return cellText(trip, index.column());
    if (role == Qt::BackgroundRole && index.column() == kRatingColumn && m_rated)
        return QBrush(trip.rejected ? rejectedColor() : acceptedColor());
    if (role != Qt::ToolTipRole)
        return {};
    // A card text may be cut to fit the list: its tooltip shows it whole.
    // What the rating found shows over the whole row.
    QStringList tip;
    if (isCardTextColumn(index.column()))
        tip << cellText(trip, index.column());
    if (m_rated && trip.findings != 0)
        tip << FindingsText(trip.findings);
    // Empty texts such as a blank reason are dropped, so no blank paragraphs appear; with nothing
    // left there is no tooltip.
    tip.removeAll(QString());
    return tip.isEmpty() ? QVariant() : QVariant(tip.join(QStringLiteral("\n\n")));
}

QVariant ImportTripModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles fall back to the base class, e.g. its row numbers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(std::size(kHeaders)))
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kHeaders[section]);
}

QColor ImportTripModel::rejectedColor() {
    return QColor(Qt::red);
}

QColor ImportTripModel::acceptedColor() {
    return QColor(Qt::green);
}

} // namespace card
