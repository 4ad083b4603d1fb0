/*
 * A Qt table model over the waiting raw trips that reads them one page at a time. start installs a
 * page reader and loads the first page. The grid then calls canFetchMore/fetchMore, and each call
 * appends the page that follows m_lastRead, until a short page marks the list complete. removeTrip
 * drops a saved trip and refills an emptied list. clear resets everything, and canFetchMore then
 * reports nothing more to load.
 */
#include "RawTripModel.h"

#include "app/ErrorReporter.h"

#include <algorithm>

namespace entry {

void RawTripModel::start(PageReader reader) {
    // clear sets m_complete, so the flag is lowered again before the first page can be read.
    clear();
    m_reader = std::move(reader);
    m_complete = false;
    appendPage();
}

void RawTripModel::clear() {
    beginResetModel();
    m_trips.clear();
    m_lastRead.reset();
    m_reader = nullptr;
    m_complete = true;
    endResetModel();
}

void RawTripModel::appendPage() {
    if (m_complete)
        return;
    std::vector<RawTrip> page;
    try {
        // Without a previous page the reader starts at the oldest trip. Otherwise it continues
        // after the last trip read, not at a row offset, so removed rows do not shift the next
        // page.
        page = m_reader(m_lastRead ? &*m_lastRead : nullptr, kPageSize);
    } catch (...) {
        // Marking the list complete before rethrowing stops canFetchMore from asking again, so the
        // grid does not retry a failing read each time it lays out.
        m_complete = true; // no endless retry from the grid's layout
        throw;
    }
    // A page shorter than kPageSize is the last one. For example, 150 rows end the list, while
    // exactly 200 rows lead to one more read, which may return nothing.
    m_complete = int(page.size()) < kPageSize;
    if (page.empty())
        return;
    m_lastRead = page.back();
    const int first = int(m_trips.size());
    beginInsertRows(QModelIndex(), first, first + int(page.size()) - 1);
    m_trips.insert(m_trips.end(), std::make_move_iterator(page.begin()),
                   std::make_move_iterator(page.end()));
    endInsertRows();
}

bool RawTripModel::removeTrip(qint64 id) {
    const auto it =
        std::find_if(m_trips.begin(), m_trips.end(), [id](const RawTrip& t) { return t.id == id; });
    if (it == m_trips.end())
        return false;
    const int row = int(it - m_trips.begin());
    beginRemoveRows(QModelIndex(), row, row);
    m_trips.erase(m_trips.begin() + row);
    endRemoveRows();
    // The removed trip's position stays in m_lastRead, so the refill continues after it with the
    // next unread page.
    if (m_trips.empty())
        appendPage();
    return true;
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

bool RawTripModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_complete;
}

void RawTripModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // guarded handles an exception here; fetchMore does not throw it on to the grid. appendPage
    // has already marked the list complete by then.
    guarded([this] { appendPage(); });
}

} // namespace entry
