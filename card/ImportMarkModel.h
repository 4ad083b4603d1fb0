#pragma once

#include "ImportRows.h"

#include <QAbstractTableModel>

namespace card {

// The marked-point list of the card import: time, reading, vehicle key and
// the remark the user gives each point.
class ImportMarkModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kRemarkColumn = 3;

    explicit ImportMarkModel(QObject* parent = nullptr);

    void setSource(ImportData* data);
    void reload();
    void setRemark(int row, const QString& remark);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    ImportData* m_data = nullptr;
    int m_rows = 0;
};

} // namespace card
