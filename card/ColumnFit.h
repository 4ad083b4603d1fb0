#pragma once

#include <vector>

namespace card {

// Widths of a list's columns that show the content where there is room and
// keep every column in view: each column gets its least width, and the room
// left in `available` goes to the columns that want more, the narrowest
// wishes first and the widest cut to an equal share. Columns that want no
// more than their least width keep it; when even the least widths do not
// fit, they are returned as they are.
std::vector<int> FitColumnWidths(const std::vector<int>& least, const std::vector<int>& wanted,
                                 int available);

} // namespace card
