#include "ColumnFit.h"

#include <algorithm>
#include <numeric>

namespace card {

std::vector<int> FitColumnWidths(const std::vector<int>& least, const std::vector<int>& wanted,
                                 int available) {
    std::vector<int> widths = least;
    int room = available - std::accumulate(least.begin(), least.end(), 0);
    std::vector<std::size_t> growing;
    for (std::size_t c = 0; c < least.size() && c < wanted.size(); ++c)
        if (wanted[c] > least[c])
            growing.push_back(c);
    std::sort(growing.begin(), growing.end(), [&](std::size_t a, std::size_t b) {
        return wanted[a] - least[a] < wanted[b] - least[b];
    });
    // Each column, from the smallest wish, gets its wish or an equal share of
    // the room still left, whichever is less.
    for (std::size_t i = 0; i < growing.size() && room > 0; ++i) {
        const std::size_t c = growing[i];
        const int share = room / int(growing.size() - i);
        const int extra = std::min(wanted[c] - least[c], share);
        widths[c] += extra;
        room -= extra;
    }
    return widths;
}

} // namespace card
