// Counting how often the clusters of a tree recur in bootstrap samples; the cluster diagram.
#include "trees/bootstrap_counts.h"

#include "state/string_format.h"

namespace malvorn {

namespace {
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}
} // namespace

void compare_tree(const NjTree& full, const NjTree& sample, std::vector<int>& boot_totals, int n) {
    // Row n - 2 stays out of both loops because it holds the top-level group numbers, not a
    // cluster; with n of 3 or less nothing is counted.
    for (int c = 1; c <= n - 3; ++c) {
        const TreeMarks& row = full.standard_tree[at(c)];
        for (int k = 1; k <= n - 3; ++k) {
            const TreeMarks& other = sample.standard_tree[at(k)];
            int same = 0, differ = 0;
            for (int s = 1; s <= n; ++s) {
                if (row[at(s)] == other[at(s)])
                    ++same;
                else
                    ++differ;
            }
            // Rows of 0 and 1 with n = 5: 11000 against 00111 gives same = 0, differ = 5 and
            // counts; 11000 against 11100 gives 4 and 1 and does not.
            if (same == n || differ == n) ++boot_totals[at(c)];
        }
    }
}

std::string print_tree(const NjTree& full, const std::vector<int>& boot_totals) {
    const int n = full.n;
    std::string out = "\n";
    for (int c = 1; c <= n - 3; ++c) {
        out += " \n";
        for (int s = 1; s <= n; ++s) out += full.standard_tree[at(c)][at(s)] == 0 ? '*' : '.';
        // A line without a number means a count of 0; 95 is padded to seven characters directly
        // after the marks.
        if (boot_totals[at(c)] > 0) out += strprintf("%7d", boot_totals[at(c)]);
    }
    out += " \n";
    for (int s = 1; s <= n; ++s)
        out += strprintf("%1d", static_cast<int>(full.standard_tree[at(n - 2)][at(s)]));
    out += "\n";
    return out;
}

} // namespace malvorn
