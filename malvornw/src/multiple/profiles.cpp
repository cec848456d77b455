// Group profiles: weighted average scores (first group) and weighted frequencies (second).
//
// Contents: make_profile, calc_prf1, calc_prf2, residue_bounds, group_profile_pass.
#include "multiple/profiles.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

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

// The score cells of calc_prf1's record for one column from its code weights w (gap_pos1
// included), its gap count and the group's row count and total weight `sum`.
void prf1_record(ProfileColumn& rec, const CodeWeights& w, int count, int numseq, std::int64_t sum,
                 const WorkingMatrix& matrix) {
    auto m = [&](int a, int b) {
        return matrix[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    };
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
    for_each_column(rows, weights, first, last, prf_length, workers,
                    [&](int pos, const CodeWeights& w) {
                        prf1_record(profile[static_cast<std::size_t>(pos + 1)], w,
                                    gaps[static_cast<std::size_t>(pos)], numseq, sum, matrix);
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

// ---------------------------------------------------------------------------------------------
// Rows read in place
// ---------------------------------------------------------------------------------------------

namespace {

static_assert(gap_pos1 % 2 == 0 && (gap_pos1 | 1) == gap_pos2,
              "the two gap codes differ only in the lowest bit");

constexpr std::uint64_t byte_ones = 0x0101010101010101ULL;
constexpr std::uint64_t gap_word = byte_ones * static_cast<unsigned char>(gap_pos1);
constexpr bool little_endian = std::endian::native == std::endian::little;

// Eight codes from codes[0..7] as one word, the first in the lowest byte.
std::uint64_t load_word(const char* codes) {
    std::uint64_t x;
    std::memcpy(&x, codes, sizeof x);
    return x;
}

// Columns one item of the pass takes: few enough that the items spread evenly over the workers
// (a long alignment makes dozens), many enough that the items' own cost per row stays small;
// with the 3 columns read on either side for the hydrophilic runs, a stretch's hydrophilic
// marks fill one 64-bit word.
constexpr int run_reach = 3; // a run longer than this is a long one
constexpr int pass_columns = 64 - 2 * run_reach;

// What the pass takes from one code, found in one table look-up.
struct CodeFacts {
    std::uint8_t slot = uncounted_slot; // the CodeWeights slot its weight goes to; gap_pos1 for
                                        // gap_pos1, whose weight is found otherwise
    std::uint8_t residue = 0;           // 1 for a residue code
    std::uint8_t hydrophilic = 0;       // 1 for a hydrophilic code (when the runs are wanted)
    std::int32_t residue_weight = 0;    // its residue weight (when wanted)
};
using CodeFactsTable = std::array<CodeFacts, 256>;

CodeFactsTable code_facts(const int* residue_weight, const int* hydrophilic) {
    CodeFactsTable t{};
    for (int u = 0; u < 256; ++u) {
        const int code = static_cast<signed char>(u);
        CodeFacts& f = t[static_cast<std::size_t>(u)];
        if (is_residue_code(code) || code == gap_pos2 || code == gap_pos1)
            f.slot = static_cast<std::uint8_t>(code);
        f.residue = is_residue_code(code);
        if (hydrophilic != nullptr) f.hydrophilic = hydrophilic[u] != 0;
        if (residue_weight != nullptr) f.residue_weight = residue_weight[u];
    }
    return t;
}

// What one worker of the pass gathers for one stretch of columns.
struct PassScratch {
    std::array<std::array<std::int32_t, NUMRES>, pass_columns> weight{};
    std::array<int, pass_columns> residues{}, residue_weight{}, runs{};
    std::array<int, pass_columns + 1> cover{};
};

// Asks for the codes of a row's stretch ahead of their use (the rows lie apart in memory).
void prefetch(const char* at) {
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

// The matrix in double precision, when every sum of calc_prf1's cells is a whole number below
// 2^53 and so exact in double in any order: the weights' magnitudes add up to `magnitude`.
struct ExactMatrix {
    bool exact = false;
    std::array<std::array<double, NUMRES>, NUMRES> cell{};
};

ExactMatrix exact_matrix(const WorkingMatrix& matrix, std::int64_t magnitude) {
    ExactMatrix e;
    std::int64_t largest = 0;
    for (const auto& row : matrix)
        for (int v : row) largest = std::max(largest, std::abs(std::int64_t{v}));
    constexpr std::int64_t exact_limit = std::int64_t{1} << 53;
    e.exact = largest == 0 || magnitude <= exact_limit / largest - 1;
    if (!e.exact) return e;
    for (std::size_t d = 0; d < NUMRES; ++d)
        for (std::size_t r = 0; r < NUMRES; ++r) e.cell[d][r] = matrix[d][r];
    return e;
}

// prf1_record's cells for a column holding residues, its sums taken in double along the rows of
// the matrix (one row per code the column holds, every cell at once): whole numbers below 2^53,
// so the same values as the 64-bit sums, and rounded to single precision the same way.
void prf1_record_exact(ProfileColumn& rec, const CodeWeights& w, int count, int numseq,
                       std::int64_t sum, const ExactMatrix& e) {
    std::array<double, NUMRES> f{};
    for (int d = 0; d < NUMRES; ++d) {
        const std::int64_t wd = w[static_cast<std::size_t>(d)];
        if (wd == 0) continue;
        const double x = static_cast<double>(wd);
        const auto& row = e.cell[static_cast<std::size_t>(d)];
        for (std::size_t r = 0; r < NUMRES; ++r) f[r] += x * row[r];
    }
    const float scale = static_cast<float>(numseq - count) / static_cast<float>(numseq);
    auto cell = [&](int r) {
        return static_cast<int>(
            (static_cast<float>(f[static_cast<std::size_t>(r)]) / static_cast<float>(sum)) * scale);
    };
    for (int r = 0; r <= max_aa; ++r) rec[static_cast<std::size_t>(r)] = cell(r);
    for (int g : gap_codes) rec[static_cast<std::size_t>(g)] = cell(g);
}

} // namespace

ResidueBounds residue_bounds(const char* codes, int len, int* non_gaps) {
    int count = 0;
    for (int i = 0; i < len; ++i)
        count += (static_cast<unsigned char>(codes[i]) | 1) != static_cast<unsigned char>(gap_pos2);
    *non_gaps = count;
    int first = 0;
    while (first < len) {
        if (little_endian && first + 8 <= len && load_word(codes + first) == gap_word) {
            first += 8;
            continue;
        }
        if (is_residue_code(codes[first])) break;
        ++first;
    }
    if (first == len) return {};
    int end = len;
    while (end > first) {
        if (little_endian && end - 8 >= first && load_word(codes + end - 8) == gap_word) {
            end -= 8;
            continue;
        }
        if (is_residue_code(codes[end - 1])) break;
        --end;
    }
    return {first, end};
}

bool group_profile_pass(const RowsInPlace& rows, int first, int last, int prf_length,
                        const std::vector<int>& weights, const WorkingMatrix& matrix,
                        bool use_endgaps, const int* residue_weight, const int* hydrophilic,
                        GapColumnSums& sums, Profile& profile, unsigned workers) {
    const int numseq = last - first;
    // Every sum of a column below is held in 32 bits: the weights' magnitudes add up to no more.
    std::int64_t magnitude = 0;
    for (int i = first; i < last; ++i) {
        if (rows.lens[static_cast<std::size_t>(i)] > prf_length) return false;
        magnitude += std::abs(std::int64_t{weights[static_cast<std::size_t>(i)]});
    }
    if (magnitude > std::numeric_limits<std::int32_t>::max()) return false;
    const std::int64_t sum = total_weight(weights, first, last);
    const std::size_t len = static_cast<std::size_t>(prf_length);
    sums.gaps.assign(len, 0);
    sums.residue.assign(residue_weight != nullptr ? len : 0, 0);
    sums.hydrophilic.assign(hydrophilic != nullptr ? len : 0, 0);
    const CodeFactsTable facts = code_facts(residue_weight, hydrophilic);
    const ExactMatrix exact = exact_matrix(matrix, magnitude);
    const bool runs_wanted = hydrophilic != nullptr;

    auto stretch = [&](PassScratch& s, int c0, int c1) {
        const int width = c1 - c0;
        for (int j = 0; j < width; ++j) s.weight[static_cast<std::size_t>(j)].fill(0);
        s.residues.fill(0);
        s.residue_weight.fill(0);
        s.runs.fill(0);
        s.cover.fill(0);
        auto at = [c0](int c) { return static_cast<std::size_t>(c - c0); };
        auto hyd = [&](const char* codes, int c) -> std::uint64_t {
            return facts[static_cast<unsigned char>(codes[c])].hydrophilic;
        };
        constexpr int ahead = 8;
        for (int i = first; i < last; ++i) {
            const std::size_t row = static_cast<std::size_t>(i);
            if (i + ahead < last) {
                const std::size_t later = static_cast<std::size_t>(i + ahead);
                if (rows.lens[later] > c0) {
                    prefetch(rows.codes[later] + c0);
                    prefetch(rows.codes[later] + std::min(rows.lens[later], c1) - 1);
                }
            }
            const char* codes = rows.codes[row];
            const int n = rows.lens[row];
            const std::int32_t wt = weights[row];
            if (!use_endgaps) {
                // Inside its first and last residues a row counts every non-residue; the
                // residues are taken off per column below.
                const int lo = std::max(rows.first_residue[row], c0);
                const int hi = std::min(rows.residue_end[row], c1);
                if (lo < hi) {
                    ++s.cover[at(lo)];
                    --s.cover[at(hi)];
                }
            }
            // The row's end value holds neither a residue nor a gap code: its weight goes to no
            // cell.
            if (n >= c0 && n < c1) s.weight[at(n)][uncounted_slot] += wt;
            const int stop = std::min(n, c1);
            if (stop <= c0) continue;
            // Bit run_reach + j of marks: column c0 + j is hydrophilic.
            std::uint64_t marks = 0;
            auto cell = [&](int j, char code) {
                const CodeFacts& f = facts[static_cast<unsigned char>(code)];
                const std::size_t k = static_cast<std::size_t>(j);
                s.weight[k][f.slot] += wt;
                s.residues[k] += f.residue;
                s.residue_weight[k] += f.residue_weight;
                marks |= std::uint64_t{f.hydrophilic} << (j + run_reach);
            };
            // Eight columns of gap_pos1 cost one test; the others are taken without a test per
            // column (gap_pos1 adds nothing that is read).
            int c = c0;
            for (; c + 8 <= stop; c += 8) {
                const std::uint64_t x = load_word(codes + c);
                if (x == gap_word) continue;
                for (int b = 0; b < 8; ++b) cell(c - c0 + b, codes[c + b]);
            }
            for (; c < stop; ++c) cell(c - c0, codes[c]);
            if (!runs_wanted || marks == 0) continue;
            // The columns of a run longer than run_reach: those within some window of
            // run_reach + 1 hydrophilic columns, which the run_reach columns read on either
            // side of the stretch settle (columns before 0 or from the row's end on hold none).
            for (int k = 1; k <= run_reach && c0 - k >= 0; ++k)
                marks |= hyd(codes, c0 - k) << (run_reach - k);
            for (int k = 0; k < run_reach && c1 + k < n; ++k)
                marks |= hyd(codes, c1 + k) << (run_reach + width + k);
            std::uint64_t starts = marks;
            for (int k = 1; k <= run_reach; ++k) starts &= marks >> k;
            std::uint64_t inside = starts;
            for (int k = 1; k <= run_reach; ++k) inside |= starts << k;
            inside = (inside >> run_reach) & ((std::uint64_t{1} << width) - 1);
            for (; inside != 0; inside &= inside - 1)
                ++s.runs[static_cast<std::size_t>(std::countr_zero(inside))];
        }
        int cover = 0;
        for (int c = c0; c < c1; ++c) {
            const std::size_t j = at(c);
            const std::size_t col = static_cast<std::size_t>(c);
            cover += s.cover[j];
            const int gaps = (use_endgaps ? numseq : cover) - s.residues[j];
            sums.gaps[col] = gaps;
            if (residue_weight != nullptr) sums.residue[col] = s.residue_weight[j];
            if (runs_wanted) sums.hydrophilic[col] = 100 * s.runs[j];
            CodeWeights w{};
            std::int64_t other = 0;
            for (int slot = 0; slot < NUMRES; ++slot) {
                if (slot == gap_pos1) continue;
                w[static_cast<std::size_t>(slot)] = s.weight[j][static_cast<std::size_t>(slot)];
                other += w[static_cast<std::size_t>(slot)];
            }
            w[gap_pos1] = sum - other;
            w[uncounted_slot] = 0;
            if (exact.exact && gaps != numseq && sum != 0)
                prf1_record_exact(profile[col + 1], w, gaps, numseq, sum, exact);
            else
                prf1_record(profile[col + 1], w, gaps, numseq, sum, matrix);
        }
    };

    const int stretches = (prf_length + pass_columns - 1) / pass_columns;
    const long long cells = static_cast<long long>(numseq) * prf_length;
    const unsigned threads = workers <= 1 || cells < parallel_pass_cells
                                 ? 1u
                                 : std::min(workers, row_pass_threads_limit);
    // The stretches are taken one at a time by whichever worker is free, so a worker that
    // starts late takes fewer.
    compute_in_parallel(
        static_cast<std::size_t>(stretches), threads,
        [] { return std::make_unique<PassScratch>(); },
        [&](std::unique_ptr<PassScratch>& s, std::size_t k) {
            const int c0 = static_cast<int>(k) * pass_columns;
            stretch(*s, c0, std::min(prf_length, c0 + pass_columns));
        });
    return true;
}

} // namespace malvorn
