// The vector kernels of the full pairwise method against the one-cell loops: the same best
// score, end and start cells, path entries and identity for every pair of a table of awkward
// inputs, on every level this processor runs, on int lanes and on 16-bit lanes (with pairs on
// both sides of the 16-bit bound); the same console text and distances, bit for bit, from the
// pair loop with each level forced through MALVORNW_SIMD; and the choice of the level.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "aligned_store.h"
#include "pairwise/full_pairwise.h"
#include "pairwise/full_pairwise_simd.h"
#include "pairwise_params.h"
#include "state/residue_codes.h"

namespace malvorn {
namespace {

using test::AlignedStore;
using test::codes;

// Sets MALVORNW_SIMD (or removes it with nullopt) for the life of the object.
class SimdEnvironment {
  public:
    explicit SimdEnvironment(std::optional<std::string> value) {
        if (const char* old = std::getenv("MALVORNW_SIMD")) old_ = old;
        if (value)
            setenv("MALVORNW_SIMD", value->c_str(), 1);
        else
            unsetenv("MALVORNW_SIMD");
    }
    ~SimdEnvironment() {
        if (old_)
            setenv("MALVORNW_SIMD", old_->c_str(), 1);
        else
            unsetenv("MALVORNW_SIMD");
    }
    SimdEnvironment(const SimdEnvironment&) = delete;
    SimdEnvironment& operator=(const SimdEnvironment&) = delete;

  private:
    std::optional<std::string> old_;
};

// The vector levels this processor runs.
std::vector<SimdLevel> vector_levels() {
    std::vector<SimdLevel> levels;
    for (SimdLevel level : {SimdLevel::sse41, SimdLevel::avx2})
        if (static_cast<int>(level) <= static_cast<int>(supported_simd_level()))
            levels.push_back(level);
    return levels;
}

std::string random_residues(const std::string& alphabet, int len, unsigned& seed) {
    std::string s;
    for (int i = 0; i < len; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += alphabet[(seed >> 16) % alphabet.size()];
    }
    return s;
}

// A relative of s: substitutions, deletions and insertions, each at about one position in eight.
std::string mutated(const std::string& s, const std::string& alphabet, unsigned& seed) {
    std::string out;
    for (char c : s) {
        seed = seed * 1103515245u + 12345u;
        const unsigned roll = (seed >> 16) % 24;
        if (roll == 0) continue;
        if (roll == 1) out += random_residues(alphabet, 2, seed);
        out += roll == 2 ? random_residues(alphabet, 1, seed)[0] : c;
    }
    return out.empty() ? s : out;
}

WorkingMatrix chosen_matrix(bool dna) {
    Settings settings;
    settings.dnaflag = dna;
    load_working_settings(settings);
    return test::chosen_full_pair_params(settings).matrix;
}

// +10 for identical residues, -5 otherwise; or +3 for every pair of residues, so that every
// alignment of the same length ties.
WorkingMatrix small_matrix(bool flat) {
    WorkingMatrix w{};
    for (int a = 0; a <= max_aa; ++a)
        for (int b = 0; b <= max_aa; ++b)
            w[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                flat ? 3 : (a == b ? 10 : -5);
    for (int a : {gap_pos1, gap_pos2})
        for (int b : {gap_pos1, gap_pos2})
            w[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = 1;
    return w;
}

struct PairOutcome {
    FullPairResult result;
    std::vector<int> path;
    bool vector_pair = false;
    bool narrow_pair = false;
};

PairOutcome align_with(const WorkingMatrix& w, SimdLevel level, bool narrow, const std::string& a,
                       const std::string& b, GapCosts costs) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    FullPairAligner aligner(w, std::max(n, m), level, narrow);
    const auto s1 = codes(a), s2 = codes(b);
    PairOutcome out;
    out.result = aligner.align(s1, n, s2, m, costs);
    out.path.assign(aligner.path().begin() + 1, aligner.path().begin() + aligner.print_ptr());
    out.vector_pair = aligner.vector_pair();
    out.narrow_pair = aligner.narrow_pair();
    return out;
}

// Every value of the pair on every vector level, with and without the 16-bit kernels, equals the
// one-cell loops' value; `vector` says whether the pair is meant to run on the kernels (false:
// outside their bound), `narrow` (when given) whether on the 16-bit ones where allowed.
void expect_same_on_every_level(const WorkingMatrix& w, const std::string& a, const std::string& b,
                                GapCosts costs, bool vector, const std::string& label,
                                std::optional<bool> narrow = std::nullopt) {
    const PairOutcome ref = align_with(w, SimdLevel::scalar, true, a, b, costs);
    ASSERT_FALSE(ref.vector_pair);
    ASSERT_FALSE(ref.narrow_pair);
    for (SimdLevel level : vector_levels())
        for (bool allow_narrow : {true, false}) {
            const PairOutcome got = align_with(w, level, allow_narrow, a, b, costs);
            const std::string where =
                label + " on " + simd_level_name(level) + (allow_narrow ? "" : " (int lanes only)");
            EXPECT_EQ(got.vector_pair, vector) << where;
            if (!allow_narrow || !vector) {
                EXPECT_FALSE(got.narrow_pair) << where;
            } else if (narrow) {
                EXPECT_EQ(got.narrow_pair, *narrow) << where;
            }
            EXPECT_EQ(got.result.maxscore, ref.result.maxscore) << where;
            EXPECT_EQ(got.result.se1, ref.result.se1) << where;
            EXPECT_EQ(got.result.se2, ref.result.se2) << where;
            EXPECT_EQ(got.result.sb1, ref.result.sb1) << where;
            EXPECT_EQ(got.result.sb2, ref.result.sb2) << where;
            EXPECT_EQ(got.result.len1, ref.result.len1) << where;
            EXPECT_EQ(got.result.len2, ref.result.len2) << where;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got.result.mm_score),
                      std::bit_cast<std::uint32_t>(ref.result.mm_score))
                << where;
            EXPECT_EQ(got.path, ref.path) << where;
        }
}

TEST(FullPairwiseKernels, AwkwardPairsMatchTheOneCellLoops) {
    if (vector_levels().empty()) GTEST_SKIP() << "no vector level on this processor";
    const WorkingMatrix simple = small_matrix(false), flat = small_matrix(true);
    const WorkingMatrix gonnet = chosen_matrix(false), dna = chosen_matrix(true);
    const std::string protein = "ACDEFGHIKLMNPQRSTVWY";
    unsigned seed = 11;
    const std::string p200 = random_residues(protein, 200, seed);
    const std::string p300 = random_residues(protein, 300, seed);
    const std::string d150 = random_residues("ACGT", 150, seed);
    const PairwiseMatrix gonnet_scales{1.0f, 1.0f, 10, 82};
    const float inf = std::numeric_limits<float>::infinity();
    // The costs at their cuts: opening int max / 16, extension int max / 4 / (n + m + 1).
    const GapCosts caps_100 = pairwise_gap_costs(false, inf, inf, gonnet_scales, 100, 100);
    ASSERT_EQ(caps_100.g, INT_MAX / 16);
    ASSERT_EQ(caps_100.gh, static_cast<int>((INT_MAX / 4) / 201.0));
    const GapCosts caps_3_5 = pairwise_gap_costs(false, inf, inf, gonnet_scales, 3, 5);
    const GapCosts open_cap = pairwise_gap_costs(false, inf, 0.1f, gonnet_scales, 200, 180);
    const GapCosts ext_cap = pairwise_gap_costs(false, 10.0f, inf, gonnet_scales, 200, 180);
    std::string p200_changed = p200;
    p200_changed[100] = p200_changed[100] == 'W' ? 'A' : 'W';

    struct Case {
        const char* label;
        const WorkingMatrix* w;
        std::string a, b;
        GapCosts costs;
        bool vector;
    } cases[] = {
        {"identical", &gonnet, p200, p200, {2425, 1}, true},
        {"related", &gonnet, p200, mutated(p200, protein, seed), {2425, 1}, true},
        {"unrelated", &gonnet, p200, p300, {2425, 1}, true},
        {"one residue each, same", &simple, "W", "W", {20, 5}, true},
        {"one residue each, different", &simple, "W", "A", {20, 5}, true},
        {"one residue against many", &gonnet, "W", p300, {1000, 1}, true},
        {"many against one residue", &gonnet, p300, "K", {1000, 1}, true},
        {"3 against 300", &gonnet, p300.substr(150, 3), p300, {2000, 10}, true},
        {"300 against 3", &gonnet, p300, p300.substr(7, 3), {2000, 10}, true},
        {"gaps only against residues", &gonnet, "--------", p200, {2425, 1}, true},
        {"residues against gaps only", &gonnet, p200.substr(0, 17), "-----", {2425, 1}, true},
        {"runs of one residue, equal scores everywhere",
         &flat,
         std::string(50, 'A'),
         std::string(45, 'A'),
         {20, 5},
         true},
        {"runs with a flat matrix and free gaps",
         &flat,
         std::string(33, 'C'),
         std::string(64, 'C'),
         {0, 0},
         true},
        {"repeats, flat matrix", &flat, "ACACACACACACACACAC", "CACACACACACACAC", {4, 1}, true},
        {"repeats, free gaps", &simple, "ACACACACACACACACAC", "CACACACACACACAC", {0, 0}, true},
        {"free gaps, related", &gonnet, p200, mutated(p200, protein, seed), {0, 0}, true},
        {"no positive cell", &simple, "AAAAAAAAA", "CCCCCCCCCCCC", {20, 5}, true},
        {"DNA related", &dna, d150, mutated(d150, "ACGT", seed), {2000, 500}, true},
        {"DNA unrelated", &dna, d150, random_residues("ACGT", 97, seed), {2000, 500}, true},
        {"both costs at their cuts", &gonnet, p200.substr(0, 100), p200_changed.substr(50, 100),
         caps_100, true},
        {"opening at its cut", &gonnet, p200, p200_changed.substr(10, 180), open_cap, true},
        {"extension at its cut", &gonnet, p200, p200_changed.substr(10, 180), ext_cap, true},
        // Beyond the kernels' bound, or negative costs: the one-cell loops run.
        {"cuts on tiny sequences", &gonnet, "WKC", "AWKCY", caps_3_5, false},
        {"negative opening", &simple, "ACDEFGHIK", "ACDGHIK", {-5, 2}, false},
        {"negative extension", &simple, "ACDEFGHIK", "ACDGHIK", {20, -1}, false},
    };
    for (const Case& c : cases)
        expect_same_on_every_level(*c.w, c.a, c.b, c.costs, c.vector, c.label);
}

TEST(FullPairwiseKernels, EveryLengthAroundTheLaneWidths) {
    if (vector_levels().empty()) GTEST_SKIP() << "no vector level on this processor";
    // Lengths on both sides of multiples of 4 and 8, so that the last chunk of a row holds from
    // one to every lane, and both passes and every split of diff end in each way.
    const WorkingMatrix gonnet = chosen_matrix(false), simple = small_matrix(false);
    const std::string protein = "ACDEFGHIKLMNPQRSTVWY";
    unsigned seed = 3;
    for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33, 64, 65}) {
        for (int m : {1, 3, 4, 6, 8, 9, 16, 23, 40, 71}) {
            const std::string a = random_residues(protein, n, seed);
            std::string b = mutated(a, protein, seed) + random_residues(protein, m, seed);
            b = b.substr(0, static_cast<std::size_t>(std::max(m, 1)));
            const std::string label = std::to_string(n) + " x " + std::to_string(m);
            expect_same_on_every_level(gonnet, a, b, {300, 2}, true, label);
            expect_same_on_every_level(gonnet, a, random_residues(protein, m, seed), {60, 40}, true,
                                       label + " unrelated");
            // Scores of at most 10 a residue: far inside the 16-bit range.
            expect_same_on_every_level(simple, a, b, {30, 2}, true, label + " small scores", true);
        }
    }
}

// A matrix scoring `self` for a residue against itself (`c_self` for C) and `other` otherwise.
WorkingMatrix scaled_matrix(int self, int c_self, int other) {
    WorkingMatrix w = small_matrix(false);
    for (int a = 0; a <= max_aa; ++a)
        for (int b = 0; b <= max_aa; ++b)
            w[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = a == b ? self : other;
    const auto c = static_cast<std::size_t>(res_index(amino_acid_codes, 'C'));
    w[c][c] = c_self;
    return w;
}

TEST(FullPairwiseKernels, PairsOnBothSidesOfTheSixteenBitBound) {
    if (vector_levels().empty()) GTEST_SKIP() << "no vector level on this processor";
    // The best score plus the largest matrix score must stay below 32767: 31 A and a C against
    // themselves score 31 x 1000 + the C's score, and 1000 more reaches 32766 or 32767.
    const WorkingMatrix below = scaled_matrix(1000, 766, -1000);
    const WorkingMatrix at_top = scaled_matrix(1000, 767, -1000);
    const std::string a31c = std::string(31, 'A') + "C";
    // 40 A score 40000, past the top: the saturating forward pass gives way to the int lanes.
    const std::string a40 = std::string(40, 'A');
    // The lowest values: 3 g + (n + m + 36) gh + 2 x the largest score + 2 at most 32767; with
    // scores of 10 and 20 + 20 residues, g = 10915 and gh = 0 just fit, g = 10916 does not; so
    // do g = 0 and gh = 430, gh = 431 not.
    const WorkingMatrix simple = small_matrix(false);
    const std::string p20 = "ACDEFGHIKLMNPQRSTVWY", q20 = "ACDEFGHKLMNPWQRSTVWY";
    // Scores beyond 16 bits: never on the narrow kernels. ACDACD against ACDCD: five pairs of
    // 40000 and a gap of one (5 + 1).
    const WorkingMatrix huge = scaled_matrix(40000, 40000, -3);
    const WorkingMatrix dna = chosen_matrix(true);
    unsigned seed = 17;
    // 30 bases score at most 30 x 1000 (the IUB table's 10, times 100).
    const std::string d30 = random_residues("ACGT", 30, seed);
    const std::string d30_related = mutated(d30, "ACGT", seed);

    const struct Case {
        const char* label;
        const WorkingMatrix* w;
        std::string a, b;
        GapCosts costs;
        bool narrow;
        int maxscore; // by hand; 0: not checked
    } cases[] = {
        {"best + top score 32766", &below, a31c, a31c, {100, 1}, true, 31766},
        {"best + top score 32767", &at_top, a31c, a31c, {100, 1}, false, 31767},
        {"best past the top", &below, a40, a40, {100, 1}, false, 40000},
        {"best past the top, a gap inside",
         &below,
         a40,
         a40.substr(0, 19) + "W" + a40.substr(19),
         {100, 1},
         false,
         0},
        {"lowest values at the bottom", &simple, p20, q20, {10915, 0}, true, 0},
        {"lowest values past the bottom", &simple, p20, q20, {10916, 0}, false, 0},
        {"extensions at the bottom", &simple, p20, q20, {0, 430}, true, 0},
        {"extensions past the bottom", &simple, p20, q20, {0, 431}, false, 0},
        {"scores beyond 16 bits", &huge, "ACDACD", "ACDCD", {5, 1}, false, 199994},
        {"DNA related", &dna, d30, d30_related, {300, 20}, true, 0},
        {"one residue each", &below, "C", "C", {100, 1}, true, 766},
    };
    for (const Case& c : cases) {
        expect_same_on_every_level(*c.w, c.a, c.b, c.costs, true, c.label, c.narrow);
        if (c.maxscore != 0) {
            EXPECT_EQ(align_with(*c.w, SimdLevel::scalar, true, c.a, c.b, c.costs).result.maxscore,
                      c.maxscore)
                << c.label;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The pair loop with each level forced
// ---------------------------------------------------------------------------------------------

struct StageText {
    std::string console;
    std::vector<std::uint64_t> tmat_bits;
};

StageText run_stage(const std::vector<std::pair<std::string, std::string>>& set, bool dna,
                    int debug, unsigned threads) {
    AlignedStore t(set, dna);
    t.settings.debug = debug;
    load_working_settings(t.settings);
    auto& tmat = t.store.tmat();
    for (auto& row : tmat)
        for (double& d : row) d = 0.4242;
    const int n = t.store.nseqs;
    pairalign(t.store, test::chosen_full_pair_params(t.settings), tmat, t.reporter, 0, n, 0, n,
              threads);
    StageText run;
    run.console = t.reporter.text;
    for (const auto& row : tmat)
        for (double d : row) run.tmat_bits.push_back(std::bit_cast<std::uint64_t>(d));
    return run;
}

TEST(FullPairwiseKernels, ForcedLevelsGiveTheSameReportAndDistances) {
    unsigned seed = 5;
    for (bool dna : {false, true}) {
        const std::string alphabet = dna ? "ACGT" : "ACDEFGHIKLMNPQRSTVWY";
        // The first sequence holds one residue code, the next ones many: the aligners' score
        // rows grow between pairs.
        std::vector<std::pair<std::string, std::string>> set;
        const std::string root = random_residues(alphabet, 120, seed);
        set.emplace_back("one", root.substr(3, 1));
        for (int k = 0; k < 6; ++k)
            set.emplace_back("m" + std::to_string(k), mutated(root, alphabet, seed));
        set.emplace_back("short", root.substr(40, 9));
        set.emplace_back("other", random_residues(alphabet, 77, seed));
        set.emplace_back("gaps", "------");
        set.emplace_back("empty", "");
        for (int debug : {0, 2}) {
            StageText ref;
            {
                SimdEnvironment env(std::string("scalar"));
                ref = run_stage(set, dna, debug, 1);
            }
            for (const char* level : {"sse41", "avx2", "sse41-32", "avx2-32"}) {
                SimdEnvironment env{std::string(level)};
                for (unsigned threads : {1u, 3u}) {
                    const StageText got = run_stage(set, dna, debug, threads);
                    EXPECT_EQ(got.console, ref.console) << level << " " << threads;
                    EXPECT_EQ(got.tmat_bits, ref.tmat_bits) << level << " " << threads;
                }
            }
        }
    }
}

TEST(FullPairwiseKernels, LevelFromTheEnvironment) {
    const SimdLevel top = supported_simd_level();
    auto lowered = [top](SimdLevel level) {
        return static_cast<int>(level) < static_cast<int>(top) ? level : top;
    };
    const struct {
        std::optional<std::string> value;
        SimdLevel level;
    } cases[] = {
        {std::nullopt, top},
        {"scalar", SimdLevel::scalar},
        {"sse41", lowered(SimdLevel::sse41)},
        {"avx2", lowered(SimdLevel::avx2)},
        {"", top},
        {"AVX2", top},
        {"sse4.1", top},
        {"sse41-32", lowered(SimdLevel::sse41)},
        {"avx2-32", lowered(SimdLevel::avx2)},
        {"scalar-32", top},
        {"avx2-", top},
        {"avx2-3", top},
    };
    for (const auto& c : cases) {
        SimdEnvironment env(c.value);
        EXPECT_EQ(full_pair_simd_level(), c.level) << c.value.value_or("(unset)");
        const bool wide_only = c.value == "sse41-32" || c.value == "avx2-32";
        EXPECT_EQ(full_pair_narrow_lanes(), !wide_only) << c.value.value_or("(unset)");
    }
    EXPECT_EQ(full_pair_kernels(SimdLevel::scalar), nullptr);
    EXPECT_STREQ(simd_level_name(SimdLevel::sse41), "sse41");
}

} // namespace
} // namespace malvorn
