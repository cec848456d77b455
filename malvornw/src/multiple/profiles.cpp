// Group profiles: weighted average scores (first group) and weighted frequencies (second).
//
// Contents: make_profile, calc_prf1, calc_prf2.
#include "multiple/profiles.h"

#include <algorithm>
#include <cstdint>

#include "multiple/row_blocks.h"

namespace malvorn {

namespace {

// The score cells every record fills: the residue codes and both gap codes.
constexpr int gap_codes[2] = {gap_pos1, gap_pos2};

// Total weight of the rows first..last.
std::int64_t total_weight(const std::vector<int>& weights, int first, int last) {
    std::int64_t sum = 0;
    for (int i = first; i < last; ++i) sum += weights[static_cast<std::size_t>(i)];
    return sum;
}

using CodeWeights = std::array<std::int64_t, NUMRES>;

// Columns taken together: their code weights are gathered in one pass over the rows (a short
// stretch of each), then turned into records. Small enough that the weights of a stretch stay
// in the cache.
constexpr int stretch_columns = 256;

// A slot of CodeWeights that no counted code uses: where the rows holding a code that is
// neither a residue nor a gap code are weighed, to be left out.
constexpr int uncounted_slot = gap_pos1 - 1;
static_assert(uncounted_slot > max_aa && uncounted_slot != gap_pos2);

// Weight of the rows holding each code in columns from..to - 1, into w[0..to - from - 1]
// (indexed by code; codes other than residue and gap codes are not counted; past a row's end
// it reads as gap_pos1). Row by row, so each row is read in order; integer sums do not depend
// on the order of the rows. Most positions of an aligned row are gap_pos1: those are not
// added one by one, the gap_pos1 weight of a column is the total weight `total` of the rows
// less the weight of the rows holding any other code there.
void column_weights(const GroupRows& rows, const std::vector<int>& weights, int first, int last,
                    int from, int to, std::int64_t total, CodeWeights* w) {
    std::fill(w, w + (to - from), CodeWeights{});
    for (int i = first; i < last; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        const std::int64_t weight = weights[static_cast<std::size_t>(i)];
        const int n = std::clamp(static_cast<int>(row.size()), from, to);
        for (int c = from; c < n; ++c) {
            const int code = row[static_cast<std::size_t>(c)];
            if (code == gap_pos1) continue;
            const int slot = is_residue_code(code) || code == gap_pos2 ? code : uncounted_slot;
            w[c - from][static_cast<std::size_t>(slot)] += weight;
        }
    }
    for (int c = 0; c < to - from; ++c) {
        CodeWeights& cw = w[c];
        std::int64_t other = 0;
        for (std::int64_t v : cw) other += v;
        cw[gap_pos1] = total - other;
        cw[uncounted_slot] = 0;
    }
}

// Calls fill(pos, weights of column pos) for every column 0..prf_length - 1, a stretch of
// columns at a time, the stretches spread over up to `workers` workers when the group is large.
template <class Fill>
void for_each_column(const GroupRows& rows, const std::vector<int>& weights, int first, int last,
                     int prf_length, unsigned workers, Fill fill) {
    const std::int64_t total = total_weight(weights, first, last);
    const int stretches = (prf_length + stretch_columns - 1) / stretch_columns;
    const int blocks =
        block_count(stretches, static_cast<long long>(last - first) * stretch_columns, workers);
    for_blocks(0, stretches, blocks, [&](int from, int to, int) {
        std::vector<CodeWeights> w(static_cast<std::size_t>(stretch_columns));
        for (int k = from; k < to; ++k) {
            const int c0 = k * stretch_columns;
            const int c1 = std::min(prf_length, c0 + stretch_columns);
            column_weights(rows, weights, first, last, c0, c1, total, w.data());
            for (int pos = c0; pos < c1; ++pos) fill(pos, w[static_cast<std::size_t>(pos - c0)]);
        }
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

Profile make_profile(int prf_length) {
    return Profile(static_cast<std::size_t>(prf_length + 2), ProfileColumn{});
}

// ---------------------------------------------------------------------------------------------
// First group: weighted average scores
// ---------------------------------------------------------------------------------------------

void calc_prf1(Profile& profile, const GroupRows& rows, const std::vector<int>& gaps,
               const WorkingMatrix& matrix, const std::vector<int>& weights, int prf_length,
               int first, int last, unsigned workers) {
    const int numseq = last - first;
    const std::int64_t sum = total_weight(weights, first, last);
    auto m = [&](int a, int b) {
        return matrix[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    };

    for_each_column(
        rows, weights, first, last, prf_length, workers, [&](int pos, const CodeWeights& w) {
            ProfileColumn& rec = profile[static_cast<std::size_t>(pos + 1)];
            const int count = gaps[static_cast<std::size_t>(pos)];
            if (count == numseq) {
                for (int r = 0; r <= max_aa; ++r) rec[static_cast<std::size_t>(r)] = m(r, gap_pos1);
                rec[gap_pos1] = m(gap_pos1, gap_pos1);
                rec[gap_pos2] = m(gap_pos2, gap_pos1);
                return;
            }
            if (sum == 0) {
                // Weights of 0 carry no scores; an empty share would divide by zero.
                for (int r = 0; r <= max_aa; ++r) rec[static_cast<std::size_t>(r)] = 0;
                rec[gap_pos1] = rec[gap_pos2] = 0;
                return;
            }
            const float scale = static_cast<float>(numseq - count) / static_cast<float>(numseq);
            // Only the codes the column holds add to a cell (64-bit sums, exact in any order).
            int present[NUMRES];
            int npresent = 0;
            for (int d = 0; d <= max_aa; ++d)
                if (w[static_cast<std::size_t>(d)] != 0) present[npresent++] = d;
            for (int g : gap_codes)
                if (w[static_cast<std::size_t>(g)] != 0) present[npresent++] = g;
            auto cell = [&](int r) {
                std::int64_t f = 0;
                for (int k = 0; k < npresent; ++k)
                    f += w[static_cast<std::size_t>(present[k])] * m(present[k], r);
                return static_cast<int>((static_cast<float>(f) / static_cast<float>(sum)) * scale);
            };
            for (int r = 0; r <= max_aa; ++r) rec[static_cast<std::size_t>(r)] = cell(r);
            for (int g : gap_codes) rec[static_cast<std::size_t>(g)] = cell(g);
        });
}

// ---------------------------------------------------------------------------------------------
// Second group: weighted frequencies
// ---------------------------------------------------------------------------------------------

void calc_prf2(Profile& profile, const GroupRows& rows, const std::vector<int>& weights,
               int prf_length, int first, int last, unsigned workers) {
    const std::int64_t sum = total_weight(weights, first, last);
    for_each_column(
        rows, weights, first, last, prf_length, workers, [&](int pos, const CodeWeights& w) {
            ProfileColumn& rec = profile[static_cast<std::size_t>(pos + 1)];
            if (sum == 0) {
                for (int r = 0; r <= max_aa; ++r) rec[static_cast<std::size_t>(r)] = 0;
                rec[gap_pos1] = rec[gap_pos2] = 0;
                return;
            }
            auto cell = [&](int r) {
                return static_cast<int>(10 * static_cast<float>(w[static_cast<std::size_t>(r)]) /
                                        static_cast<float>(sum));
            };
            for (int r = 0; r <= max_aa; ++r) rec[static_cast<std::size_t>(r)] = cell(r);
            for (int g : gap_codes) rec[static_cast<std::size_t>(g)] = cell(g);
        });
}

} // namespace malvorn
