// The alignment score: pairwise BLOSUM45 sums less a charge per gap opening.
//
// Contents: the rows as residue runs (AlignedRows), the per-pair values (pair matrix sum and
// gap openings, walked run by run), the column-count total, count_gaps, alignment_score_value,
// aln_score.
//
// The score of an alignment of N sequences and L columns visits N^2 / 2 pairs. Walking every
// column of every pair costs N^2 L, which for thousands of sequences in several thousand
// columns (most of them gaps in any one row) is hours. Each row is therefore held once as its
// runs of residues: a pair's gap openings are found at run boundaries, and the matrix part of
// a row against the rows before it is taken over its residue columns only, each column a pass
// over the residues of those rows in it (the residues held column by column). The pairs are worked
// out on the worker pool and added to the total one after the other in the pair order, because
// the running total passes through single precision at every pair (see accumulate_pair).
#include "multiple/alignment_score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "matrices/matrix_choice.h"
#include "state/allocator_arenas.h"
#include "state/residue_codes.h"
#include "state/worker_count.h"
#include "state/worker_pool.h"

namespace malvorn {

namespace {

// ---------------------------------------------------------------------------------------------
// Rows as runs of residues
// ---------------------------------------------------------------------------------------------

// One maximal run of columns first..last (from 1, inclusive) where a row holds residues.
struct ResidueRun {
    int first = 0;
    int last = 0;
};

bool is_residue(int code) {
    return code >= 0 && code <= max_aa;
}

// The most one gap opening is charged (x100 units): the opening cost the pairwise stage allows
// at most. Only absurd gap opening penalties (or "inf") reach it.
constexpr float max_opening_charge = static_cast<float>(std::numeric_limits<int>::max() / 16);

// A running score held in single precision, cut toward zero into 64 bits; kept within
// +-2^62 so that the conversion is defined whatever it holds.
long long whole_score(float score) {
    constexpr float bound = 4611686018427387904.0f; // 2^62
    if (!(score < bound)) return static_cast<long long>(bound);
    if (score < -bound) return -static_cast<long long>(bound);
    return static_cast<long long>(score);
}

// The number of columns of store sequence s that can hold a residue: positions beyond its
// length, and beyond its storage, read as gaps.
int readable_length(const SequenceStore& store, int s) {
    const auto& seq = store.seq_array[static_cast<std::size_t>(s)];
    const int stored = static_cast<int>(seq.size()) - 1;
    return std::max(0, std::min(store.seqlen_array[static_cast<std::size_t>(s)], stored));
}

// The most readable columns of any store sequence.
int readable_columns(const SequenceStore& store) {
    int columns = 0;
    for (int s = 1; s <= store.nseqs; ++s) columns = std::max(columns, readable_length(store, s));
    return columns;
}

// visit(s, c, code) for every residue of the store, sequence by sequence, in column order.
template <class Visit> void for_each_residue(const SequenceStore& store, Visit visit) {
    for (int s = 1; s <= store.nseqs; ++s) {
        const auto& seq = store.seq_array[static_cast<std::size_t>(s)];
        const int len = readable_length(store, s);
        for (int c = 1; c <= len; ++c) {
            const int code = seq[static_cast<std::size_t>(c)];
            if (is_residue(code)) visit(s, c, code);
        }
    }
}

// Appends the residue runs of store sequence s to `runs`, in column order.
void append_runs(const SequenceStore& store, int s, std::vector<ResidueRun>& runs) {
    const auto& seq = store.seq_array[static_cast<std::size_t>(s)];
    const int len = readable_length(store, s);
    int c = 1;
    while (c <= len) {
        while (c <= len && !is_residue(seq[static_cast<std::size_t>(c)])) ++c;
        if (c > len) break;
        const int first = c;
        while (c <= len && is_residue(seq[static_cast<std::size_t>(c)])) ++c;
        runs.push_back(ResidueRun{first, c - 1});
    }
}

// A view of one row: its runs and its codes (position c at codes[c]).
struct RowView {
    const ResidueRun* begin = nullptr;
    const ResidueRun* end = nullptr;
    const char* codes = nullptr;
};

// Every sequence of the store as residue runs, built once.
class AlignedRows {
  public:
    explicit AlignedRows(const SequenceStore& store) : store_(store) {
        offsets_.assign(static_cast<std::size_t>(store.nseqs) + 2, 0);
        for (int s = 1; s <= store.nseqs; ++s) {
            append_runs(store, s, runs_);
            offsets_[static_cast<std::size_t>(s) + 1] = runs_.size();
        }
    }
    RowView row(int s) const {
        const auto k = static_cast<std::size_t>(s);
        return RowView{runs_.data() + offsets_[k], runs_.data() + offsets_[k + 1],
                       store_.seq_array[k].data()};
    }

  private:
    const SequenceStore& store_;
    std::vector<ResidueRun> runs_;
    std::vector<std::size_t> offsets_; // row s: runs_[offsets_[s] .. offsets_[s + 1])
};

// ---------------------------------------------------------------------------------------------
// Per-pair values
// ---------------------------------------------------------------------------------------------

// The gap openings that the runs of gaps of row x within columns 1..L account for: a run of
// gaps opens one gap against row y when y holds a residue in at least one of its columns.
// (Column by column: the first column of the run where y has a residue finds y's run of gaps
// before it at least as long as x's; at any later one y's run is shorter.)
int openings_of(const RowView& x, const RowView& y, int L) {
    int openings = 0;
    const ResidueRun* py = y.begin;
    // Does y hold a residue somewhere in columns first..last? The runs of x's gaps come in
    // column order, so the cursor into y's runs only moves forward.
    auto hit = [&](int first, int last) {
        while (py != y.end && py->last < first) ++py;
        return py != y.end && py->first <= last;
    };
    int covered = 0; // columns 1..covered are behind us
    for (const ResidueRun* r = x.begin; r != x.end && covered < L; ++r) {
        const int gap_last = std::min(r->first - 1, L);
        if (gap_last > covered && hit(covered + 1, gap_last)) ++openings;
        covered = r->last;
    }
    if (covered < L && hit(covered + 1, L)) ++openings;
    return openings;
}

// The matrix sum of a pair over the columns where both rows hold a residue, run by run (for
// stores too large for ColumnResidues).
long long matrix_sum_of(const RowView& a, const RowView& b, const WorkingMatrix& matrix) {
    long long sum = 0;
    const ResidueRun* pa = a.begin;
    const ResidueRun* pb = b.begin;
    while (pa != a.end && pb != b.end) {
        const int first = std::max(pa->first, pb->first);
        const int last = std::min(pa->last, pb->last);
        for (int c = first; c <= last; ++c)
            sum +=
                matrix[static_cast<std::size_t>(a.codes[c])][static_cast<std::size_t>(b.codes[c])];
        if (pa->last < pb->last)
            ++pa;
        else
            ++pb;
    }
    return sum;
}

// The residues of every column, for the matrix sums of one row against many: for column c,
// the rows holding a residue there in increasing order, each entry (row << 8) | code; and per
// residue x a table of matrix[x][code] by code. A row's sums against the rows b..b + count - 1
// are then, for each of its residue columns, one pass over the entries of those rows in that
// column: only the pairs of residues are visited, and the entries take one word per residue of
// the alignment.
class ColumnResidues {
  public:
    ColumnResidues(const SequenceStore& store, const WorkingMatrix& matrix) {
        start_.assign(static_cast<std::size_t>(readable_columns(store)) + 2, 0);
        for_each_residue(store,
                         [&](int, int c, int) { ++start_[static_cast<std::size_t>(c) + 1]; });
        for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        entries_.resize(start_.back());
        std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
        for_each_residue(store, [&](int s, int c, int code) {
            entries_[next[static_cast<std::size_t>(c)]++] =
                static_cast<std::uint32_t>(s) << 8 | static_cast<std::uint32_t>(code);
        });
        for (std::size_t x = 0; x <= static_cast<std::size_t>(max_aa); ++x)
            for (std::size_t y = 0; y <= static_cast<std::size_t>(max_aa); ++y)
                tables_[x][y] = matrix[x][y];
    }

    // True when every store number fits an entry (below 2^24).
    static bool holds(int nseqs) { return nseqs < (1 << 24); }

    // sums[i] = the matrix sum of row a against row b + i (i < count), over the columns
    // where both hold a residue.
    void matrix_sums(const RowView& a, int b, int count, long long* sums) const {
        std::fill(sums, sums + count, 0LL);
        const std::uint32_t low = static_cast<std::uint32_t>(b) << 8;
        const std::uint32_t high = static_cast<std::uint32_t>(b + count) << 8;
        for (const ResidueRun* r = a.begin; r != a.end; ++r) {
            for (int c = r->first; c <= r->last; ++c) {
                const int* table = tables_[static_cast<std::size_t>(a.codes[c])].data();
                const std::uint32_t* e = entries_.data() + start_[static_cast<std::size_t>(c)];
                const std::uint32_t* end =
                    entries_.data() + start_[static_cast<std::size_t>(c) + 1];
                e = std::lower_bound(e, end, low);
                for (; e != end && *e < high; ++e)
                    sums[static_cast<int>(*e >> 8) - b] += table[*e & 0xff];
            }
        }
    }

  private:
    std::vector<std::uint32_t> start_;   // column c: entries_[start_[c] .. start_[c + 1])
    std::vector<std::uint32_t> entries_; // (row << 8) | code
    std::array<std::array<int, static_cast<std::size_t>(max_aa) + 1>,
               static_cast<std::size_t>(max_aa) + 1>
        tables_{};
};

// What one pair adds to the score before the cut: its matrix sum and its gap openings.
struct PairValues {
    long long matrix_sum = 0;
    int openings = 0;
};

// One step of the total: the pair's matrix sum joins the running score, and the charge for its
// openings is taken off in single precision, the result cut back to a whole number. Above 2^24
// the running score itself is rounded to single precision here, so the steps must be taken in
// the pair order.
long long accumulate_pair(long long score, const PairValues& v, float charge) {
    score += v.matrix_sum;
    return whole_score(static_cast<float>(score) - charge * static_cast<float>(v.openings));
}

// ---------------------------------------------------------------------------------------------
// The total from column counts
// ---------------------------------------------------------------------------------------------

// Sums over all pairs of rows of the matrix values at the columns where both hold a residue,
// taken column by column from the counts of each residue: the signed sum, and the sum of the
// absolute values. Needs a symmetric matrix. Cost O(L x 24^2).
struct ColumnTotals {
    long long matrix_sum = 0;
    long long absolute_sum = 0;
};

ColumnTotals column_totals(const SequenceStore& store, const WorkingMatrix& matrix) {
    const int columns = readable_columns(store);
    constexpr std::size_t residues = static_cast<std::size_t>(max_aa) + 1;
    std::vector<std::int64_t> counts(static_cast<std::size_t>(columns + 1) * residues, 0);
    for_each_residue(store, [&](int, int c, int code) {
        ++counts[static_cast<std::size_t>(c) * residues + static_cast<std::size_t>(code)];
    });
    ColumnTotals totals;
    for (int c = 1; c <= columns; ++c) {
        const std::int64_t* n = counts.data() + static_cast<std::size_t>(c) * residues;
        for (std::size_t x = 0; x < residues; ++x) {
            if (n[x] == 0) continue;
            // Pairs of two rows with the same residue, then pairs with a later residue.
            const long long same = n[x] * (n[x] - 1) / 2;
            totals.matrix_sum += same * matrix[x][x];
            totals.absolute_sum += same * std::abs(matrix[x][x]);
            for (std::size_t y = x + 1; y < residues; ++y) {
                if (n[y] == 0) continue;
                totals.matrix_sum += n[x] * n[y] * matrix[x][y];
                totals.absolute_sum += n[x] * n[y] * std::abs(matrix[x][y]);
            }
        }
    }
    return totals;
}

bool is_symmetric(const WorkingMatrix& matrix) {
    for (std::size_t x = 0; x <= static_cast<std::size_t>(max_aa); ++x)
        for (std::size_t y = 0; y < x; ++y)
            if (matrix[x][y] != matrix[y][x]) return false;
    return true;
}

// Below this many columns of pair work the pairs are done on the calling thread alone.
constexpr double parallel_work_threshold = 4.0e6;
// Pairs worked out between two rounds of adding them to the total, at least (bounds the values
// held for small alignments), and pairs a worker takes at a time.
constexpr std::size_t min_pairs_per_round = std::size_t{1} << 13;
constexpr std::size_t pairs_per_block = 256;

// Works out the values of every pair s1 > s2 and hands them to take(s1, s2, values) in the pair
// order (s1 ascending, s2 ascending). `with_matrix` false leaves the matrix sums 0.
// The pair (a, b), a > b >= 1, at position k of the pair order (from 0).
void pair_at(std::size_t k, int& a, int& b) {
    // Row a holds positions (a - 1)(a - 2) / 2 .. a (a - 1) / 2 - 1.
    auto first_of = [](std::size_t row) { return (row - 1) * (row - 2) / 2; };
    auto row =
        static_cast<std::size_t>((1.0 + std::sqrt(1.0 + 8.0 * static_cast<double>(k))) / 2.0 + 1.0);
    while (row > 2 && first_of(row) > k) --row;
    while (first_of(row + 1) <= k) ++row;
    a = static_cast<int>(row);
    b = static_cast<int>(k - first_of(row)) + 1;
}

template <class Take>
void for_each_pair_in_order(const SequenceStore& store, const AlignedRows& rows,
                            const WorkingMatrix& matrix, bool with_matrix, Take take) {
    const int n = store.nseqs;
    std::size_t runs = 0;
    for (int s = 1; s <= n; ++s) {
        const RowView r = rows.row(s);
        runs += static_cast<std::size_t>(r.end - r.begin) + 1;
    }
    const double work = static_cast<double>(n) * static_cast<double>(runs);
    const unsigned threads = work < parallel_work_threshold ? 1u : worker_count();

    // Rounds of consecutive pairs, each cut into blocks for the workers: some sixty rounds
    // (few thread starts, few values held at once), each with many blocks (work for every
    // worker whatever the row lengths).
    const std::size_t total = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
    const std::size_t round_size = std::max(min_pairs_per_round, total / 64 + 1);
    std::optional<ColumnResidues> by_column;
    if (with_matrix && ColumnResidues::holds(n)) by_column.emplace(store, matrix);
    std::vector<PairValues> values;
    for (std::size_t first = 0; first < total; first += round_size) {
        const std::size_t count = std::min(round_size, total - first);
        values.assign(count, PairValues{});
        const std::size_t blocks = (count + pairs_per_block - 1) / pairs_per_block;
        compute_in_parallel(
            blocks, threads, [] { return 0; },
            [&](int&, std::size_t block) {
                const std::size_t from = block * pairs_per_block;
                const std::size_t to = std::min(count, from + pairs_per_block);
                int a = 0, b = 0;
                pair_at(first + from, a, b);
                long long sums[pairs_per_block];
                // The block's pairs of one row a at a time: a against b..b + span - 1.
                for (std::size_t k = from; k < to;) {
                    const RowView ra = rows.row(a);
                    const int span = std::min(a - b, static_cast<int>(to - k));
                    if (by_column) by_column->matrix_sums(ra, b, span, sums);
                    const int L = store.seqlen_array[static_cast<std::size_t>(a)];
                    for (int i = 0; i < span; ++i, ++k) {
                        const RowView rb = rows.row(b + i);
                        PairValues& v = values[k];
                        if (by_column)
                            v.matrix_sum = sums[i];
                        else if (with_matrix)
                            v.matrix_sum = matrix_sum_of(ra, rb, matrix);
                        v.openings = openings_of(ra, rb, L) + openings_of(rb, ra, L);
                    }
                    b += span;
                    if (b == a) {
                        ++a;
                        b = 1;
                    }
                }
            });
        int a = 0, b = 0;
        pair_at(first, a, b);
        for (std::size_t k = 0; k < count; ++k) {
            take(a, b, values[k]);
            if (++b == a) {
                ++a;
                b = 1;
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Gap openings
// ---------------------------------------------------------------------------------------------

int count_gaps(const SequenceStore& store, int a, int b, int L) {
    std::vector<ResidueRun> runs;
    append_runs(store, a, runs);
    const std::size_t a_runs = runs.size();
    append_runs(store, b, runs);
    const char* no_codes = nullptr;
    const RowView ra{runs.data(), runs.data() + a_runs, no_codes};
    const RowView rb{runs.data() + a_runs, runs.data() + runs.size(), no_codes};
    return openings_of(ra, rb, L) + openings_of(rb, ra, L);
}

// ---------------------------------------------------------------------------------------------
// Score
// ---------------------------------------------------------------------------------------------

long long alignment_score_value(const SequenceStore& store, float gap_open, Reporter& reporter,
                                int debug) {
    WorkingMatrix matrix{};
    choose_score_matrix(reporter, matrix, debug);
    if (store.nseqs < 2) return 0;
    // The alignment just made leaves its freed work space resident; the score's tables of the
    // rows are made in pages given back first rather than on top of them.
    return_free_memory();
    const AlignedRows rows(store);

    // When every charge is a whole number and no running value leaves the range where single
    // precision holds every whole number, each step is exact integer arithmetic: the total is
    // the sum of all matrix values less the sum of all charges, and the matrix part comes from
    // the column counts instead of the pairs.
    constexpr long long exact_float_limit = 1LL << 24;
    float unit_charge = 100.0f * gap_open;
    if (!(unit_charge < max_opening_charge)) unit_charge = max_opening_charge;
    // A first bound without the column counts: every pair adds at most the largest matrix
    // value at each residue of its shorter row. Far above the range the counts are not built.
    int largest_value = 0;
    for (const auto& row : matrix)
        for (int v : row) largest_value = std::max(largest_value, std::abs(v));
    const int most_residues = readable_columns(store);
    const double pairs =
        0.5 * static_cast<double>(store.nseqs) * static_cast<double>(store.nseqs - 1);
    const bool may_fit =
        pairs * static_cast<double>(largest_value) * static_cast<double>(most_residues) <=
        64.0 * static_cast<double>(exact_float_limit);
    if (may_fit && std::isfinite(unit_charge) && std::floor(unit_charge) == unit_charge &&
        is_symmetric(matrix)) {
        const ColumnTotals totals = column_totals(store, matrix);
        if (totals.absolute_sum <= exact_float_limit) {
            long long charges = 0;
            long long absolute_charges = 0;
            bool exact = true;
            for_each_pair_in_order(store, rows, matrix, false, [&](int, int, const PairValues& v) {
                if (!exact) return;
                const auto charge =
                    static_cast<long long>(unit_charge * static_cast<float>(v.openings));
                charges += charge;
                absolute_charges += charge < 0 ? -charge : charge;
                if (totals.absolute_sum + absolute_charges > exact_float_limit) exact = false;
            });
            if (exact) return (totals.matrix_sum - charges) / 100;
        }
    }

    // Summed in 64 bits: large alignments exceed the range of an int long before /100.
    long long score = 0;
    for_each_pair_in_order(store, rows, matrix, true, [&](int, int, const PairValues& v) {
        score = accumulate_pair(score, v, unit_charge);
    });
    return score / 100;
}

void aln_score(const SequenceStore& store, float gap_open, Reporter& reporter, int debug) {
    reporter.info("Alignment Score %lld", alignment_score_value(store, gap_open, reporter, debug));
}

} // namespace malvorn
