// The distance matrix file ("dst") of a tree run.
//
// Contents: distance_matrix_text, distance_matrix_output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "trees/distance_matrix.h"

namespace malvorn {

// The file's text for store sequences 1..n: "%6d" with n; per sequence "\n%-*s " (max_names)
// and its row of "%6.3f " values (0 on the diagonal), a line feed and ten blanks after every
// eighth value unless it ends the row; no final line feed. Cost O(n^2).
std::string distance_matrix_text(const DistanceTable& dist, const std::vector<std::string>& names,
                                 int n, int max_names);

// Writes distance_matrix_text to the open file.
void distance_matrix_output(std::FILE* file, const DistanceTable& dist,
                            const std::vector<std::string>& names, int n, int max_names);

} // namespace malvorn
