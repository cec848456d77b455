// The distance matrix file ("dst") of a tree run.
#include "trees/distance_matrix_file.h"

#include "state/string_format.h"

namespace malvorn {

namespace {
// Values per line before a row continues on the next line.
constexpr int values_per_line = 8;
} // namespace

std::string distance_matrix_text(const DistanceTable& dist, const std::vector<std::string>& names,
                                 int n, int max_names) {
    std::string out = strprintf("%6d", n);
    for (int i = 1; i <= n; ++i) {
        const auto si = static_cast<std::size_t>(i);
        out += strprintf("\n%-*s ", max_names, names[si].c_str());
        for (int j = 1; j <= n; ++j) {
            const double d = i == j ? 0.0 : dist[si][static_cast<std::size_t>(j)];
            out += strprintf("%6.3f ", d);
            if (j % values_per_line == 0 && j != n) out += "\n          ";
        }
    }
    return out;
}

void distance_matrix_output(std::FILE* file, const DistanceTable& dist,
                            const std::vector<std::string>& names, int n, int max_names) {
    const std::string text = distance_matrix_text(dist, names, n, max_names);
    std::fwrite(text.data(), 1, text.size(), file);
}

} // namespace malvorn
