#include "GridColumns.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace evaluation {

int cellTextMargins(const QTableView* grid) {
    // The item delegate draws the text inset by the focus frame margin plus
    // one on each side, in a cell that the grid line narrows by one more.
    const int inset = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return 2 * inset + (grid->showGrid() ? 1 : 0);
}

void fitColumnsToContent(QTableView* grid, int maxRows, int cap) {
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    const QFontMetrics metrics = grid->fontMetrics();
    // One pixel more: a laid-out text can be a fraction wider than its advance.
    const int margins = cellTextMargins(grid) + 1;
    const int rows = std::min(model->rowCount(), maxRows);
    QHeaderView* header = grid->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        const int heading = header->sectionSizeHint(c);
        int width = heading;
        for (int r = 0; r < rows; ++r)
            width = std::max(
                width, metrics.horizontalAdvance(model->index(r, c).data().toString()) + margins);
        grid->setColumnWidth(c, std::min(width, std::max(cap, heading)));
    }
}

void shrinkWidestColumns(QTableView* grid, int width) {
    const QHeaderView* header = grid->horizontalHeader();
    if (header->length() <= width)
        return;
    std::vector<int> widths;
    for (int c = 0; c < header->count(); ++c)
        widths.push_back(header->sectionSize(c));
    const auto total = [&](int limit) {
        int sum = 0;
        for (int w : widths)
            sum += std::min(w, limit);
        return sum;
    };
    // The widest columns are cut down to one common limit, the largest that fits.
    int low = 1, high = *std::max_element(widths.begin(), widths.end());
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (total(middle) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    for (int c = 0; c < int(widths.size()); ++c)
        if (widths[std::size_t(c)] > low)
            grid->setColumnWidth(c, low);
}

int widthShowingAllColumns(const QTableView* grid) {
    int width = grid->horizontalHeader()->length() + 2 * grid->frameWidth();
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    if (!grid->verticalHeader()->isHidden())
        width += grid->verticalHeader()->width();
    return width;
}

} // namespace evaluation
