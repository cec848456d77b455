// Distances between the aligned sequences of a store range, for nucleic acid and protein.
//
// Contents: residue tests (transition, is_ambiguity), gap columns (tree_gap_delete), the protein
// conversion table, the per-pair calculators, column weights and the pair counts of the range
// loops, the report headers, and the two range loops.
#include "trees/distance_matrix.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "state/residue_codes.h"
#include "state/worker_pool.h"

namespace malvorn {

namespace {

// Residue codes of the four nucleotides (and U) in the residue alphabet.
const int code_a = res_index(amino_acid_codes, 'A');
const int code_c = res_index(amino_acid_codes, 'C');
const int code_g = res_index(amino_acid_codes, 'G');
const int code_t = res_index(amino_acid_codes, 'T');
const int code_u = res_index(amino_acid_codes, 'U');

// Bounds of the protein conversion table: observed divergence below the first is corrected by
// formula, above the second is saturated.
constexpr double kimura_formula_limit = 0.75;
constexpr double kimura_table_limit = 0.93;

// The code in column m of a stored sequence. Columns past the sequence's own end (an unaligned
// store) read as gaps so that they are never compared.
int code_at(const std::vector<char>& seq, int m) {
    if (m < 1 || static_cast<std::size_t>(m) + 1 >= seq.size()) return gap_pos1;
    return static_cast<unsigned char>(seq[static_cast<std::size_t>(m)]);
}

int range_length(const SequenceStore& store, int first_seq) {
    return store.seqlen_array[static_cast<std::size_t>(first_seq)];
}

const std::vector<char>& range_seq(const SequenceStore& store, int first_seq, int i) {
    return store.seq_array[static_cast<std::size_t>(first_seq + i - 1)];
}

void set_pair(DistanceTable& dist, int i, int j, double value) {
    dist[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = value;
    dist[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = value;
}

// -------------------------------------------------------------------------------------------
// Report headers
// -------------------------------------------------------------------------------------------

void print_dna_header(std::FILE* report, const DistanceSettings& opts) {
    std::fprintf(report, "\n");
    std::fprintf(report, "\n DIST   = percentage divergence (/100)");
    std::fprintf(report, "\n p      = rate of transition (A <-> G; C <-> T)");
    std::fprintf(report, "\n q      = rate of transversion");
    std::fprintf(report, "\n Length = number of sites used in comparison");
    std::fprintf(report, "\n");
    if (opts.tossgaps) {
        std::fprintf(report, "\n All sites with gaps (in any sequence) deleted!");
        std::fprintf(report, "\n");
    }
    if (opts.kimura) {
        std::fprintf(report, "\n Distances corrected by Kimura's 2 parameter model:");
        std::fprintf(report, "\n\n Kimura, M. (1980)");
        std::fprintf(report, " A simple method for estimating evolutionary ");
        std::fprintf(report, "rates of base");
        std::fprintf(report, "\n substitutions through comparative studies of ");
        std::fprintf(report, "nucleotide sequences.");
        std::fprintf(report, "\n J. Mol. Evol., 16, 111-120.");
        std::fprintf(report, "\n\n");
    }
}

void print_prot_header(std::FILE* report, const DistanceSettings& opts) {
    std::fprintf(report, "\n");
    std::fprintf(report, "\n DIST   = percentage divergence (/100)");
    std::fprintf(report, "\n Length = number of sites used in comparison");
    std::fprintf(report, "\n\n");
    if (opts.tossgaps) {
        std::fprintf(report, "\n All sites with gaps (in any sequence) deleted");
        std::fprintf(report, "\n");
    }
    if (opts.kimura) {
        std::fprintf(report, "\n Distances up tp 0.75 corrected by Kimura's empirical method:");
        std::fprintf(report, "\n\n Kimura, M. (1983)");
        std::fprintf(report, " The Neutral Theory of Molecular Evolution.");
        std::fprintf(report, "\n Page 75. Cambridge University Press, Cambridge, England.");
        std::fprintf(report, "\n\n");
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings, columns and residues
// ---------------------------------------------------------------------------------------------

DistanceSettings distance_settings(const Settings& settings) {
    return DistanceSettings{settings.tossgaps, settings.kimura, settings.use_ambiguities};
}

std::vector<char> tree_gap_delete(const SequenceStore& store, int first_seq, int last_seq) {
    const int length = range_length(store, first_seq);
    std::vector<char> gaps(static_cast<std::size_t>(length) + 1, 0);
    for (int m = 1; m <= length; ++m) {
        for (int s = first_seq; s <= last_seq; ++s) {
            const std::vector<char>& seq = store.seq_array[static_cast<std::size_t>(s)];
            // A shorter sequence has no gap past its end, only nothing to compare there.
            if (static_cast<std::size_t>(m) + 1 >= seq.size()) continue;
            if (is_gap_code(code_at(seq, m))) {
                gaps[static_cast<std::size_t>(m)] = 1;
                break;
            }
        }
    }
    return gaps;
}

std::vector<int> identity_positions(int length) {
    std::vector<int> positions(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, 0);
    for (int l = 1; l <= length; ++l) positions[static_cast<std::size_t>(l)] = l;
    return positions;
}

bool transition(int code1, int code2) {
    return (code1 == code_a && code2 == code_g) || (code1 == code_g && code2 == code_a) ||
           (code1 == code_c && code2 == code_t) || (code1 == code_t && code2 == code_c);
}

bool is_ambiguity(int code, bool use_ambiguities) {
    if (use_ambiguities) return false;
    if (code < 0 || code > max_aa) return true;
    constexpr std::string_view unambiguous = "ACGTU";
    return unambiguous.find(amino_acid_codes[static_cast<std::size_t>(code)]) ==
           std::string_view::npos;
}

const std::vector<int>& dayhoff_pams() {
    static const std::vector<int> table = {
        195, 196, 197, 198, 199, 200, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 209,
        210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 226, 227,
        228, 229, 230, 231, 232, 233, 234, 236, 237, 238, 239, 240, 241, 243, 244, 245, 246,
        248, 249, 250, 252, 253, 254, 255, 257, 258, 260, 261, 262, 264, 265, 267, 268, 270,
        271, 273, 274, 276, 277, 279, 281, 282, 284, 285, 287, 289, 291, 292, 294, 296, 298,
        299, 301, 303, 305, 307, 309, 311, 313, 315, 317, 319, 321, 323, 325, 328, 330, 332,
        335, 337, 339, 342, 344, 347, 349, 352, 354, 357, 360, 362, 365, 368, 371, 374, 377,
        380, 383, 386, 389, 393, 396, 399, 403, 407, 410, 414, 418, 422, 426, 430, 434, 438,
        442, 447, 451, 456, 461, 466, 471, 476, 482, 487, 493, 498, 504, 511, 517, 524, 531,
        538, 545, 553, 560, 569, 577, 586, 595, 605, 615, 626, 637, 649, 661, 675, 688, 703,
        719, 736, 754, 775, 796, 819, 845, 874, 907, 945, 988};
    return table;
}

// ---------------------------------------------------------------------------------------------
// One pair
// ---------------------------------------------------------------------------------------------

namespace {

// The distance of a nucleic-acid pair from its counts of sites e, transitions and transversions.
DnaPairDistance dna_distance_from_counts(double e, double transitions, double transversions,
                                         const DistanceSettings& opts) {
    DnaPairDistance out;
    out.sites = e;
    out.p = transitions > 0.0 ? transitions / e : 0.0;
    out.q = transversions > 0.0 ? transversions / e : 0.0;
    if (e == 0.0) {
        out.non_overlapping = true;
        out.p = out.q = 0.0;
    }
    if (!opts.kimura) {
        out.distance = e == 0.0 ? 0.0 : (transitions + transversions) / e;
        return out;
    }
    const double p = out.p, q = out.q;
    const double a = (2.0 * p + q == 1.0) ? 0.0 : 1.0 / (1.0 - 2.0 * p - q);
    const double b = (q == 0.5) ? 0.0 : 1.0 / (1.0 - 2.0 * q);
    if (a <= 0.0 || b <= 0.0) {
        out.distance = dna_saturated_distance;
        out.saturated = true;
    } else {
        out.distance = 0.5 * std::log(a) + 0.25 * std::log(b);
    }
    return out;
}

// The distance of a protein pair from its counts of sites e and differences.
ProtPairDistance prot_distance_from_counts(double e, double differences,
                                           const DistanceSettings& opts) {
    ProtPairDistance out;
    out.sites = e;
    double d = differences > 0.0 ? differences / e : 0.0;
    if (opts.kimura) {
        if (d < kimura_formula_limit) {
            if (d > 0.0) d = -std::log(1.0 - d - (d * d) / 5.0);
        } else if (d > kimura_table_limit) {
            d = prot_saturated_distance;
            out.saturated = true;
        } else {
            const int k = static_cast<int>(d * 1000.0 - 750.0);
            d = dayhoff_pams()[static_cast<std::size_t>(k)] / 100.0;
        }
    }
    out.distance = d;
    return out;
}

// Calls count(res1, res2) for the two sequences' codes at every place of the column map that
// is compared: its column is not left out by tossgaps and holds no gap in either sequence.
template <class Count>
void for_each_compared_column(const std::vector<char>& seq1, const std::vector<char>& seq2,
                              const std::vector<int>& boot_positions,
                              const std::vector<char>& tree_gaps, const DistanceSettings& opts,
                              Count count) {
    const std::size_t columns = boot_positions.empty() ? 0 : boot_positions.size() - 1;
    for (std::size_t l = 1; l <= columns; ++l) {
        const int m = boot_positions[l];
        if (opts.tossgaps && m >= 1 && static_cast<std::size_t>(m) < tree_gaps.size() &&
            tree_gaps[static_cast<std::size_t>(m)])
            continue;
        const int res1 = code_at(seq1, m);
        const int res2 = code_at(seq2, m);
        if (is_gap_code(res1) || is_gap_code(res2)) continue;
        count(res1, res2);
    }
}

} // namespace

DnaPairDistance dna_pair_distance(const std::vector<char>& seq1, const std::vector<char>& seq2,
                                  const std::vector<int>& boot_positions,
                                  const std::vector<char>& tree_gaps,
                                  const DistanceSettings& opts) {
    double e = 0.0, transitions = 0.0, transversions = 0.0;
    for_each_compared_column(seq1, seq2, boot_positions, tree_gaps, opts, [&](int res1, int res2) {
        if (is_ambiguity(res1, opts.use_ambiguities) || is_ambiguity(res2, opts.use_ambiguities))
            return;
        e += 1.0;
        if (res1 != res2) {
            if (transition(res1, res2))
                transitions += 1.0;
            else
                transversions += 1.0;
        }
    });
    return dna_distance_from_counts(e, transitions, transversions, opts);
}

ProtPairDistance prot_pair_distance(const std::vector<char>& seq1, const std::vector<char>& seq2,
                                    const std::vector<int>& boot_positions,
                                    const std::vector<char>& tree_gaps,
                                    const DistanceSettings& opts) {
    double e = 0.0, differences = 0.0;
    for_each_compared_column(seq1, seq2, boot_positions, tree_gaps, opts, [&](int res1, int res2) {
        e += 1.0;
        if (res1 != res2) differences += 1.0;
    });
    return prot_distance_from_counts(e, differences, opts);
}

// ---------------------------------------------------------------------------------------------
// Column weights for the range loops
// ---------------------------------------------------------------------------------------------

// The range loops count the sites of a pair column by column of the alignment instead of place
// by place of the column map: a column drawn k times counts k times. The counts are whole
// numbers, and a sum of ones in double precision is exact whatever order they come in, so the
// counts, and all that is computed from them, are the same as the per-pair calculators give.

namespace {

// weight[m] for columns m = 1..last: how many places of the column map name column m, 0 for a
// column left out by tossgaps. Places naming no column of any sequence (below 1) never count.
struct ColumnWeights {
    std::vector<int> weight;
    int last = 0;
};

ColumnWeights column_weights(const std::vector<int>& boot_positions,
                             const std::vector<char>& tree_gaps, const DistanceSettings& opts) {
    ColumnWeights w;
    for (std::size_t l = 1; l < boot_positions.size(); ++l)
        w.last = std::max(w.last, boot_positions[l]);
    w.weight.assign(static_cast<std::size_t>(w.last) + 1, 0);
    for (std::size_t l = 1; l < boot_positions.size(); ++l) {
        const int m = boot_positions[l];
        if (m < 1) continue;
        if (opts.tossgaps && static_cast<std::size_t>(m) < tree_gaps.size() &&
            tree_gaps[static_cast<std::size_t>(m)])
            continue;
        ++w.weight[static_cast<std::size_t>(m)];
    }
    return w;
}

// The last column both sequences hold (code_at reads columns past a sequence's end as gaps).
int compared_end(const ColumnWeights& w, const std::vector<char>& seq1,
                 const std::vector<char>& seq2) {
    const auto held = [](const std::vector<char>& seq) {
        return seq.size() < 2 ? 0 : static_cast<int>(seq.size()) - 2;
    };
    return std::min({w.last, held(seq1), held(seq2)});
}

const unsigned char* codes_of(const std::vector<char>& seq) {
    return reinterpret_cast<const unsigned char*>(seq.data());
}

// Sites and differences of a protein pair. Written without branches so that the compiler can
// count many columns at once. Cost O(L).
ProtPairDistance prot_range_pair(const std::vector<char>& seq1, const std::vector<char>& seq2,
                                 const ColumnWeights& w, const DistanceSettings& opts) {
    const int end = compared_end(w, seq1, seq2);
    const unsigned char* const s1 = codes_of(seq1);
    const unsigned char* const s2 = codes_of(seq2);
    const int* const weight = w.weight.data();
    // The two gap codes differ only in their lowest bit: a code is a gap when it reads as
    // gap_pos2 with that bit set.
    static_assert(gap_pos2 == (gap_pos1 | 1) && gap_pos1 != gap_pos2);
    int sites = 0, differences = 0;
    for (int m = 1; m <= end; ++m) {
        const int a = s1[m], b = s2[m];
        const int gap =
            static_cast<int>((a | 1) == gap_pos2) | static_cast<int>((b | 1) == gap_pos2);
        const int k = weight[m] & (gap - 1); // the weight, or 0 at a gap
        sites += k;
        differences += k & -static_cast<int>(a != b);
    }
    return prot_distance_from_counts(sites, differences, opts);
}

// Sites, transitions and transversions of a nucleic-acid pair. A code is compared when it is
// no gap and, unless every residue counts (use_ambiguities), one of A, C, G, T and U, which is
// what is_ambiguity and the gap test say. Written without branches so that the compiler can
// count many columns at once. Cost O(L).
template <bool every_residue>
DnaPairDistance dna_range_counts(const std::vector<char>& seq1, const std::vector<char>& seq2,
                                 const ColumnWeights& w, const DistanceSettings& opts) {
    const int end = compared_end(w, seq1, seq2);
    const unsigned char* const s1 = codes_of(seq1);
    const unsigned char* const s2 = codes_of(seq2);
    const int* const weight = w.weight.data();
    const int A = code_a, C = code_c, G = code_g, T = code_t, U = code_u;
    auto usable = [&](int c) {
        if constexpr (every_residue)
            return static_cast<int>((c | 1) != gap_pos2);
        else
            return static_cast<int>(c == A) | static_cast<int>(c == C) | static_cast<int>(c == G) |
                   static_cast<int>(c == T) | static_cast<int>(c == U);
    };
    int sites = 0, transitions = 0, transversions = 0;
    for (int m = 1; m <= end; ++m) {
        const int a = s1[m], b = s2[m];
        const int k = weight[m] & -(usable(a) & usable(b));
        const int differ = static_cast<int>(a != b);
        const int purines = static_cast<int>(a == A) & static_cast<int>(b == G);
        const int purines2 = static_cast<int>(a == G) & static_cast<int>(b == A);
        const int pyrimidines = static_cast<int>(a == C) & static_cast<int>(b == T);
        const int pyrimidines2 = static_cast<int>(a == T) & static_cast<int>(b == C);
        const int is_transition = purines | purines2 | pyrimidines | pyrimidines2;
        sites += k;
        transitions += k & -is_transition;
        transversions += k & -(differ & (is_transition ^ 1));
    }
    return dna_distance_from_counts(sites, transitions, transversions, opts);
}

DnaPairDistance dna_range_pair(const std::vector<char>& seq1, const std::vector<char>& seq2,
                               const ColumnWeights& w, const DistanceSettings& opts) {
    return opts.use_ambiguities ? dna_range_counts<true>(seq1, seq2, w, opts)
                                : dna_range_counts<false>(seq1, seq2, w, opts);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The whole range
// ---------------------------------------------------------------------------------------------

namespace {

struct PairNumbers {
    int i, j;
};

// Calls emit(i, j, compute(i, j)) for the range positions 1 <= i < j <= n in the order i, then
// j. With one thread the pairs are computed one after the other; with more, batches of pairs are
// computed at once (compute must be pure in the pair) and then emitted one after the other in
// that order, so whatever emit prints or stores comes out the same.
template <class Result, class Compute, class Emit>
void for_each_pair_in_order(int n, unsigned threads, Compute compute, Emit emit) {
    if (threads <= 1) {
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) emit(i, j, compute(i, j));
        return;
    }
    auto batches = in_order_batches<PairNumbers, Result>(
        threads, []() { return 0; }, [&](int&, const PairNumbers& p) { return compute(p.i, p.j); },
        [&](const PairNumbers& p, const Result& r) { emit(p.i, p.j, r); });
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j) batches.add({i, j});
    batches.finish();
}

// The range loop of both types: the column weights of the range once, then emit(i, j, result)
// for every pair in order, with result = pair(seq_i, seq_j, weights, opts).
template <class Result, class Pair, class Emit>
void for_each_range_pair(const SequenceStore& store, int first_seq, int last_seq,
                         const std::vector<int>& boot_positions, const DistanceSettings& opts,
                         unsigned threads, Pair pair, Emit emit) {
    const std::vector<char> tree_gaps = tree_gap_delete(store, first_seq, last_seq);
    const ColumnWeights weights = column_weights(boot_positions, tree_gaps, opts);
    for_each_pair_in_order<Result>(
        last_seq - first_seq + 1, threads,
        [&](int i, int j) {
            return pair(range_seq(store, first_seq, i), range_seq(store, first_seq, j), weights,
                        opts);
        },
        emit);
}

} // namespace

int dna_distance_matrix(const SequenceStore& store, int first_seq, int last_seq,
                        const std::vector<int>& boot_positions, const DistanceSettings& opts,
                        DistanceTable& dist, Reporter& reporter, std::FILE* report, bool verbose,
                        unsigned threads) {
    if (verbose) print_dna_header(report, opts);
    int saturated = 0;
    for_each_range_pair<DnaPairDistance>(
        store, first_seq, last_seq, boot_positions, opts, threads, dna_range_pair,
        [&](int i, int j, const DnaPairDistance& r) {
            if (r.non_overlapping)
                reporter.print("\n WARNING: sequences %d and %d are non-overlapping\n", i, j);
            if (r.saturated) ++saturated;
            set_pair(dist, i, j, r.distance);
            if (verbose)
                std::fprintf(report,
                             "%4d vs.%4d:  DIST = %7.4f; p = %6.4f; q = %6.4f; length = %6.0f\n", i,
                             j, r.distance, r.p, r.q, r.sites);
        });
    return saturated;
}

int prot_distance_matrix(const SequenceStore& store, int first_seq, int last_seq,
                         const std::vector<int>& boot_positions, const DistanceSettings& opts,
                         DistanceTable& dist, std::FILE* report, bool verbose, unsigned threads) {
    if (verbose) print_prot_header(report, opts);
    int saturated = 0;
    for_each_range_pair<ProtPairDistance>(
        store, first_seq, last_seq, boot_positions, opts, threads, prot_range_pair,
        [&](int i, int j, const ProtPairDistance& r) {
            if (r.saturated) ++saturated;
            set_pair(dist, i, j, r.distance);
            if (verbose)
                std::fprintf(report, "%4d vs.%4d  DIST = %6.4f;  length = %6.0f\n", i, j,
                             r.distance, r.sites);
        });
    return saturated;
}

} // namespace malvorn
