#pragma once

class QTableView;

// Column widths of the evaluation's grids, taken from the texts they show.
namespace evaluation {

// Pixels a cell of the grid needs beside its text: the delegate's margins
// and the grid line.
int cellTextMargins(const QTableView* grid);

// Makes each column as wide as its heading and the widest text of the first
// rows (the first maxRows of them; a long list is not measured whole), but
// no wider than cap, where a longer text is cut with "…".
void fitColumnsToContent(QTableView* grid, int maxRows, int cap);

// Narrows the widest columns, as little as can be, until every column fits
// into width; their texts are then cut with "…".
void shrinkWidestColumns(QTableView* grid, int width);

// Outer width of the grid when it shows every column without scrolling sideways.
int widthShowingAllColumns(const QTableView* grid);

} // namespace evaluation
