/*
 * Table model over the marked points of an ImportData it does not own. The row count is cached in
 * m_rows and refreshed only by reload, so reload must run after the marks vector changes.
 * setRemark writes the remark into the data itself and signals only that one cell.
 */
#include "ImportMarkModel.h"

namespace card {

namespace {
const char* const kHeaders[] = {"Zeit", "Kilometer", "KFZ-ID", "Bemerkung"};
}

ImportMarkModel::ImportMarkModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImportMarkModel::setSource(ImportData* data) {
    m_data = data;
    reload();
}

void ImportMarkModel::reload() {
    beginResetModel();
    // A null source gives an empty table.
    m_rows = m_data ? int(m_data->marks.size()) : 0;
    endResetModel();
}

void ImportMarkModel::setRemark(int row, const QString& remark) {
    // A row outside the cached count is ignored without a signal.
    if (!m_data || row < 0 || row >= m_rows)
        return;
    m_data->marks[std::size_t(row)].remark = remark;
    const QModelIndex cell = index(row, kRemarkColumn);
    Q_EMIT dataChanged(cell, cell);
}

int ImportMarkModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int ImportMarkModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::size(kHeaders));
}

QVariant ImportMarkModel::data(const QModelIndex& index, int role) const {
    // This checks both the cached count and the vector's size, so a vector shrunk without reload
    // gives an empty cell instead of a read past its end.
    if (role != Qt::DisplayRole || !index.isValid() || !m_data || index.row() >= m_rows ||
        std::size_t(index.row()) >= m_data->marks.size())
        return {};
    const ImportMark& mark = m_data->marks[std::size_t(index.row())];
    switch (index.column()) {
    case 0:
        return CardTimeText(mark.timeRaw);
    case 1:
        return QString::number(mark.km);
    case 2:
        // The vehicle key is a pool index, resolved through the data's text pool.
        return m_data->texts.text(mark.key);
    default:
        return mark.remark;
    }
}

QVariant ImportMarkModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(std::size(kHeaders)))
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kHeaders[section]);
}

} // namespace card
