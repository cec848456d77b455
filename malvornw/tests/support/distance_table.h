// Test support: distance tables written as their upper triangle.
#pragma once

#include <cstddef>
#include <vector>

#include "trees/distance_matrix.h"

namespace malvorn::test {

inline std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// An (n + 1) x (n + 1) table, rows and columns from 1, symmetric, filled from the upper entries
// (1,2), (1,3), ..., (1,n), (2,3), ... in that order.
inline DistanceTable table_of(int n, const std::vector<double>& upper) {
    DistanceTable d(at(n) + 1, std::vector<double>(at(n) + 1, 0.0));
    std::size_t k = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) d[at(i)][at(j)] = d[at(j)][at(i)] = upper[k++];
    return d;
}

} // namespace malvorn::test
