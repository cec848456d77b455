// The passes over the rows of a large group (gap counts and penalties, profiles, gap insertion)
// spread over several workers: the same values as the plain rules applied row by row and column
// by column on one thread, on groups large enough to be split.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "multiple/gap_penalties.h"
#include "multiple/prfalign.h"
#include "multiple/profiles.h"
#include "multiple/row_blocks.h"
#include "state/profile_masks.h"
#include "state/reporter.h"
#include "state/residue_codes.h"
#include "state/sequence_store.h"
#include "test_random.h"

namespace malvorn {
namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

using test::Lcg;

// A group as the aligner holds it: rows of residue and gap codes of varying lengths (some
// shorter than the profile), leading and trailing gaps, gap runs inside, input gaps, rows of
// gaps only, long runs of a few residues (hydrophilic runs of every length), each row ended by
// end_of_row.
struct Group {
    GroupRows rows;
    int prf_length = 0;
    std::vector<int> weights;
};

Group make_group(std::uint64_t seed, int nrows, int prf_length, const std::string& letters) {
    Lcg rng(seed);
    Group g;
    g.prf_length = prf_length;
    for (int r = 0; r < nrows; ++r) {
        const int len = rng.below(5) == 0 ? prf_length - rng.below(prf_length / 3) : prf_length;
        std::vector<char> row(sz(len), static_cast<char>(gap_pos1));
        if (rng.below(40) != 0) {
            const int lead = rng.below(4) == 0 ? rng.below(len / 4) : 0;
            const int trail = rng.below(4) == 0 ? rng.below(len / 4) : 0;
            for (int c = lead; c < len - trail; ++c) {
                const int kind = rng.below(20);
                char code;
                if (kind == 0)
                    code = static_cast<char>(gap_pos1);
                else if (kind == 1)
                    code = static_cast<char>(gap_pos2);
                else
                    code = static_cast<char>(
                        res_index(amino_acid_codes,
                                  letters[sz(rng.below(static_cast<int>(letters.size())))]));
                // Runs: often repeat the code before.
                if (c > lead && rng.below(3) == 0) code = row[sz(c - 1)];
                row[sz(c)] = code;
            }
        }
        row.push_back(end_of_row);
        g.rows.push_back(std::move(row));
        g.weights.push_back(1 + rng.below(300));
    }
    return g;
}

// The code of row r at column c; past the row's end a gap.
int code_at(const Group& g, int r, int c) {
    const auto& row = g.rows[sz(r)];
    return c < static_cast<int>(row.size()) ? row[sz(c)] : gap_pos1;
}
bool residue(int code) {
    return code >= 0 && code <= max_aa;
}

// Gap counts as the rule states them: per column, the rows with no residue there, leaving out
// (without use_endgaps) the positions before a row's first residue and after its last.
std::vector<int> plain_gap_counts(const Group& g, bool use_endgaps) {
    std::vector<int> counts(sz(g.prf_length), 0);
    for (int r = 0; r < static_cast<int>(g.rows.size()); ++r) {
        int first = 0, last = g.prf_length - 1;
        if (!use_endgaps) {
            first = g.prf_length;
            last = -1;
            for (int c = 0; c < g.prf_length; ++c)
                if (residue(code_at(g, r, c))) {
                    first = std::min(first, c);
                    last = c;
                }
        }
        for (int c = first; c <= last; ++c) counts[sz(c)] += !residue(code_at(g, r, c));
    }
    return counts;
}

// Hydrophilic weights as the rule states them: 100 per row for every column of a run of more
// than 3 consecutive residues of `hyd`, then divided by the number of rows.
std::vector<int> plain_h_weights(const Group& g, const std::string& hyd) {
    std::vector<int> sum(sz(g.prf_length), 0);
    for (int r = 0; r < static_cast<int>(g.rows.size()); ++r) {
        auto is_hyd = [&](int c) {
            const int code = code_at(g, r, c);
            return residue(code) && hyd.find(amino_acid_codes[sz(code)]) != std::string::npos;
        };
        for (int c = 0; c < g.prf_length;) {
            int end = c;
            while (end < g.prf_length && is_hyd(end)) ++end;
            if (end - c > 3)
                for (int k = c; k < end; ++k) sum[sz(k)] += 100;
            c = end == c ? c + 1 : end;
        }
    }
    for (int& v : sum)
        v = static_cast<int>(static_cast<float>(v) / static_cast<float>(g.rows.size()));
    return sum;
}

struct Case {
    const char* name;
    int nrows, prf_length;
    const char* letters; // residues drawn
    unsigned workers;
};

class LargeGroup : public testing::TestWithParam<Case> {};

TEST_P(LargeGroup, GapCountsAndHydrophilicWeightsFollowThePlainRules) {
    const Case& k = GetParam();
    const std::string hyd = "GPSNDQEKR";
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const Group g = make_group(seed, k.nrows, k.prf_length, k.letters);
        const int n = static_cast<int>(g.rows.size());
        SCOPED_TRACE(std::string(k.name) + " seed " + std::to_string(seed));
        for (bool use_endgaps : {false, true}) {
            GapSettings settings;
            settings.use_endgaps = use_endgaps;
            settings.workers = k.workers;
            std::vector<int> gaps;
            Profile profile = make_profile(g.prf_length);
            StringReporter quiet;
            calc_gap_coeff(g.rows, gaps, profile, false, "", 0, n, g.prf_length, 800, 20, settings,
                           quiet);
            EXPECT_EQ(gaps, plain_gap_counts(g, use_endgaps));

            // The penalties do not depend on how the rows were shared out.
            settings.workers = 1;
            std::vector<int> gaps1;
            Profile profile1 = make_profile(g.prf_length);
            calc_gap_coeff(g.rows, gaps1, profile1, false, "", 0, n, g.prf_length, 800, 20,
                           settings, quiet);
            EXPECT_EQ(profile, profile1);
        }
        std::vector<int> h;
        StringReporter quiet;
        calc_h_penalties(g.rows, g.prf_length, 0, n, hyd, 0, quiet, h, k.workers);
        h.resize(sz(g.prf_length));
        EXPECT_EQ(h, plain_h_weights(g, hyd));

        std::vector<int> p, p1;
        calc_p_penalties(g.rows, g.prf_length, 0, n, p, k.workers);
        calc_p_penalties(g.rows, g.prf_length, 0, n, p1, 1);
        EXPECT_EQ(p, p1);
    }
}

// Columns are gathered a stretch at a time: a group whose columns repeat with a period that is
// not a multiple of the stretch gets equal records for equal columns, on either side of every
// stretch boundary, whatever the number of workers.
TEST_P(LargeGroup, ProfilesOfRepeatedColumnsRepeat) {
    const Case& k = GetParam();
    const int period = 97;
    Group g = make_group(7, k.nrows, period, k.letters);
    const int len = k.prf_length - k.prf_length % period;
    for (auto& row : g.rows) {
        row.resize(sz(period), static_cast<char>(gap_pos1)); // shorter rows padded with gaps
        std::vector<char> longer;
        for (int c = 0; c < len; ++c) longer.push_back(row[sz(c % period)]);
        longer.push_back(end_of_row);
        row = std::move(longer);
    }
    g.prf_length = len;
    const int n = static_cast<int>(g.rows.size());
    WorkingMatrix m{};
    Lcg rng(11);
    for (auto& line : m)
        for (int& v : line) v = rng.below(41) - 20;
    std::vector<int> gaps(sz(len), 0);
    for (int c = 0; c < len; ++c)
        for (int r = 0; r < n; ++r) gaps[sz(c)] += !residue(code_at(g, r, c));

    Profile prf1 = make_profile(len), prf2 = make_profile(len);
    calc_prf1(prf1, g.rows, gaps, m, g.weights, len, 0, n, k.workers);
    calc_prf2(prf2, g.rows, g.weights, len, 0, n, k.workers);
    Profile one1 = make_profile(len), one2 = make_profile(len);
    calc_prf1(one1, g.rows, gaps, m, g.weights, len, 0, n, 1);
    calc_prf2(one2, g.rows, g.weights, len, 0, n, 1);
    EXPECT_EQ(prf1, one1);
    EXPECT_EQ(prf2, one2);
    for (int c = period; c < len; ++c) {
        ASSERT_EQ(prf1[sz(c + 1)], prf1[sz(c - period + 1)]) << "column " << c;
        ASSERT_EQ(prf2[sz(c + 1)], prf2[sz(c - period + 1)]) << "column " << c;
    }
}

// The rows of `g` read in place, as collect_groups leaves group 1's rows in the store.
RowsInPlace in_place_of(const Group& g) {
    RowsInPlace in;
    for (const auto& row : g.rows) {
        const int len = static_cast<int>(row.size()) - 1;
        int non_gaps = 0;
        const ResidueBounds b = residue_bounds(row.data(), len, &non_gaps);
        in.codes.push_back(row.data());
        in.lens.push_back(len);
        in.first_residue.push_back(b.first);
        in.residue_end.push_back(b.end);
    }
    return in;
}

// The one pass over rows read in place gives group 1's profile, gap counts, penalties and
// debug text exactly as calc_gap_coeff and calc_prf1 reading copies row by row: with and
// without terminal gaps, protein and DNA, under a mask, with the hydrophilic and residue
// adjustments each off, weights of 0, weights and matrix cells so large that the cells' sums
// pass 2^53, any number of workers.
TEST_P(LargeGroup, OnePassGivesWhatTheRowByRowPassesGive) {
    const Case& k = GetParam();
    struct Variant {
        const char* name;
        bool use_endgaps, dna, masked, no_hyd, no_pref;
        int debug;
        int weight_factor; // each row's weight times this
        int cell_factor;   // each matrix cell times this
    };
    const Variant variants[] = {
        {"plain", false, false, false, false, false, 0, 1, 1},
        {"endgaps", true, false, false, false, false, 0, 1, 1},
        {"dna", false, true, false, false, false, 0, 1, 1},
        {"mask", false, false, true, false, false, 0, 1, 1},
        {"no_hyd", false, false, false, true, false, 2, 1, 1},
        {"no_pref", true, false, false, false, true, 2, 1, 1},
        {"zero_weights", false, false, false, false, false, 0, 0, 1},
        {"beyond_2_53", false, false, false, false, false, 0, 4000, 1 << 21},
    };
    WorkingMatrix base{};
    Lcg rng(17);
    for (auto& line : base)
        for (int& v : line) v = rng.below(61) - 30;
    for (std::uint64_t seed = 1; seed <= 2; ++seed) {
        const Group g = make_group(seed, k.nrows, k.prf_length, k.letters);
        const int n = static_cast<int>(g.rows.size());
        std::string mask;
        for (int c = 0; c < g.prf_length - 5; ++c) mask += static_cast<char>('0' + rng.below(10));
        for (const Variant& v : variants) {
            SCOPED_TRACE(std::string(k.name) + " " + v.name + " seed " + std::to_string(seed));
            WorkingMatrix m = base;
            for (auto& line : m)
                for (int& cell : line) cell *= v.cell_factor;
            std::vector<int> weights = g.weights;
            for (int& w : weights) w *= v.weight_factor;
            GapSettings settings;
            settings.use_endgaps = v.use_endgaps;
            settings.dnaflag = v.dna;
            settings.no_hyd_penalties = v.no_hyd;
            settings.no_pref_penalties = v.no_pref;
            settings.debug = v.debug;
            settings.workers = 1;
            std::vector<int> gaps;
            Profile expected = make_profile(g.prf_length);
            StringReporter expected_text;
            calc_gap_coeff(g.rows, gaps, expected, v.masked, mask, 0, n, g.prf_length, 800, 20,
                           settings, expected_text);
            calc_prf1(expected, g.rows, gaps, m, weights, g.prf_length, 0, n, 1);

            const GapSwitches sw = gap_switches(settings, v.masked, n, 0);
            const GapSumsWanted wanted = gap_sums_wanted(sw, v.dna);
            const CodeTable hyd = hydrophilic_codes(settings.hyd_residues);
            GapColumnSums sums;
            Profile profile = make_profile(g.prf_length);
            ASSERT_TRUE(group_profile_pass(
                in_place_of(g), 0, n, g.prf_length, weights, m, v.use_endgaps,
                wanted.residue ? propensity_weights().data() : nullptr,
                wanted.hydrophilic ? hyd.data() : nullptr, sums, profile, k.workers));
            std::vector<int> pass_gaps;
            StringReporter text;
            gap_coeff_from_sums(sums, {}, sw, pass_gaps, profile, v.masked, mask, n, g.prf_length,
                                800, 20, settings, text);
            EXPECT_EQ(pass_gaps, gaps);
            for (int c = 0; c < g.prf_length + 2; ++c)
                ASSERT_EQ(profile[sz(c)], expected[sz(c)]) << "record " << c;
            EXPECT_EQ(text.text, expected_text.text);
        }
    }
}

// Rebuilding the rows along the paths: each row takes its next code at a 2, an aligner gap at
// a 1, end_of_row once its codes are used up; a value other than 1 or 2 leaves end_of_row and
// is reported once per row (and per such position).
TEST_P(LargeGroup, GapInsertionFollowsThePathOfEachGroup) {
    const Case& k = GetParam();
    Group g = make_group(5, k.nrows, k.prf_length, k.letters);
    ProfileGroups groups;
    groups.nseqs1 = k.nrows - k.nrows / 3;
    groups.nseqs2 = k.nrows / 3;
    for (const auto& row : g.rows) groups.aln_len.push_back(static_cast<int>(row.size()) - 1);
    groups.alignment = g.rows;
    Lcg rng(9);
    const int alignment_len = k.prf_length + k.prf_length / 4;
    std::vector<char> path1(sz(alignment_len)), path2(sz(alignment_len));
    for (int i = 0; i < alignment_len; ++i) {
        path1[sz(i)] = static_cast<char>(rng.below(5) == 0 ? 1 : 2);
        path2[sz(i)] = static_cast<char>(rng.below(5) == 0 ? 1 : 2);
    }
    path2[sz(alignment_len / 2)] = 0; // one value the rebuild does not know

    StringReporter text;
    add_ggaps(groups, path1, path2, alignment_len, 0, text, k.workers);
    std::string expected_text;
    for (int r = 0; r < k.nrows; ++r) {
        const bool second = r >= groups.nseqs1;
        const std::vector<char>& path = second ? path2 : path1;
        const auto& old_row = g.rows[sz(r)];
        const int len = static_cast<int>(old_row.size()) - 1;
        std::vector<char> expected;
        int next = 0;
        for (int i = 0; i < alignment_len; ++i) {
            if (path[sz(i)] == 2) {
                expected.push_back(next < len ? old_row[sz(next)] : end_of_row);
                ++next;
            } else if (path[sz(i)] == 1)
                expected.push_back(static_cast<char>(gap_pos1));
            else
                expected.push_back(end_of_row);
        }
        expected.push_back(end_of_row);
        expected.push_back(end_of_row);
        ASSERT_EQ(groups.alignment[sz(r)], expected) << "row " << r;
        ASSERT_EQ(groups.aln_len[sz(r)], alignment_len);
        if (second) expected_text += "Error in aln_path\n";
    }
    EXPECT_EQ(text.text, expected_text);
}

// A store holding the rows of `g` as sequences 1..n (positions 1..len, the end mark behind),
// every weight 100.
SequenceStore store_of(const Group& g) {
    SequenceStore store;
    const int n = static_cast<int>(g.rows.size());
    store.alloc_aln(n);
    store.nseqs = n;
    for (int s = 1; s <= n; ++s) {
        const auto& row = g.rows[sz(s - 1)];
        const int len = static_cast<int>(row.size()) - 1;
        store.alloc_seq(s, len);
        for (int j = 1; j <= len; ++j) store.seq_array[sz(s)][sz(j)] = row[sz(j - 1)];
        store.seq_array[sz(s)][sz(len + 1)] = end_mark_char;
        store.seqlen_array[sz(s)] = len;
    }
    store.seq_weight.assign(sz(n), 100);
    return store;
}

// The write-back of a step whose rows were not rebuilt inserts the gaps into the store's rows
// itself: each row takes its next code at a 2 and an aligner gap at a 1 or once its codes are
// used up, the end mark behind the last position; the same store as the write-back of the rows
// add_ggaps rebuilt. Group 2 holds the first rows of the store here, so the rows of both groups
// interleave in store order; the mean residue counts are those of the rows.
TEST_P(LargeGroup, WriteBackInsertsTheGapsIntoTheStoreRowsAsTheRebuiltRowsGive) {
    const Case& k = GetParam();
    const Group g = make_group(13, k.nrows, k.prf_length, k.letters);
    const int n = k.nrows;
    SequenceStore store = store_of(g);
    std::vector<int> group(sz(n) + 1, 0), aligned(sz(n) + 1, 1);
    for (int s = 1; s <= n; ++s) group[sz(s)] = s % 3 == 0 ? 2 : 1;
    ProfileGroups groups = collect_groups(store, group, aligned, k.workers);
    ASSERT_EQ(groups.nseqs1 + groups.nseqs2, n);

    // Mean residue counts, by hand over the rows of each group.
    long long residues[2] = {0, 0};
    for (int r = 0; r < n; ++r) {
        const int s = groups.members[sz(r)];
        const auto& row = g.rows[sz(s - 1)];
        for (std::size_t c = 0; c + 1 < row.size(); ++c)
            residues[r < groups.nseqs1 ? 0 : 1] += row[c] != gap_pos1 && row[c] != gap_pos2;
    }
    const BasePenalties lengths = group_lengths(groups, false);
    EXPECT_EQ(lengths.len1, residues[0] / groups.nseqs1);
    EXPECT_EQ(lengths.len2, residues[1] / groups.nseqs2);

    Lcg rng(21);
    const int alignment_len = k.prf_length + k.prf_length / 4;
    ProfileAlignment in_place;
    in_place.aln_path1.resize(sz(alignment_len));
    in_place.aln_path2.resize(sz(alignment_len));
    for (int i = 0; i < alignment_len; ++i) {
        in_place.aln_path1[sz(i)] = static_cast<char>(rng.below(5) == 0 ? 1 : 2);
        in_place.aln_path2[sz(i)] = static_cast<char>(rng.below(5) == 0 ? 1 : 2);
    }
    in_place.alignment_len = alignment_len;
    ProfileAlignment rebuilt = in_place;
    rebuilt.groups = groups;
    StringReporter text;
    add_ggaps(rebuilt.groups, rebuilt.aln_path1, rebuilt.aln_path2, alignment_len, 0, text, 1);
    in_place.groups = groups;
    in_place.groups.alignment.clear();
    in_place.rows_rebuilt = false;

    ProfileMasks masks;
    SequenceStore from_rows = store;
    write_back_alignment(from_rows, masks, rebuilt, 1);
    write_back_alignment(store, masks, in_place, k.workers);
    for (int r = 0; r < n; ++r) {
        const int s = groups.members[sz(r)];
        const auto& path = r < groups.nseqs1 ? in_place.aln_path1 : in_place.aln_path2;
        const auto& old_row = g.rows[sz(s - 1)];
        const int len = static_cast<int>(old_row.size()) - 1;
        std::vector<char> expected{store.seq_array[sz(s)][0]};
        int next = 0;
        for (int i = 0; i < alignment_len; ++i) {
            const bool takes = path[sz(i)] == 2 && next < len;
            expected.push_back(takes ? old_row[sz(next)] : static_cast<char>(gap_pos1));
            next += path[sz(i)] == 2;
        }
        expected.push_back(end_mark_char);
        ASSERT_EQ(store.seq_array[sz(s)], expected) << "sequence " << s;
        ASSERT_EQ(store.seqlen_array[sz(s)], alignment_len);
        ASSERT_EQ(from_rows.seq_array[sz(s)], expected) << "sequence " << s;
    }
    EXPECT_EQ(store.max_aln_length, from_rows.max_aln_length);
}

// A step whose group 1 is read in the store (as align_groups collects it) gives what the same
// step gives on copied rows: the paths, score, messages and standard error text, and the store
// after the write-back. Groups 1 of one row, of two rows (whose rules read copies), a debug
// level that prints the rebuilt rows, and a large group over several workers.
TEST(RowsInPlace, AStepGivesWhatItGivesOnCopiedRows) {
    struct K {
        const char* name;
        int nrows, prf_length;
        int every; // every such sequence in group 2, the others in group 1
        int debug;
        unsigned workers;
    };
    const K cases[] = {
        {"one_row", 2, 60, 2, 0, 1},
        {"two_rows", 3, 80, 3, 0, 1},
        {"debug", 30, 90, 4, 1, 1},
        {"large", 900, 640, 300, 0, 8},
    };
    WorkingMatrix m{};
    Lcg rng(23);
    for (auto& line : m)
        for (int& v : line) v = rng.below(41) - 12;
    for (const K& k : cases) {
        SCOPED_TRACE(k.name);
        const Group g = make_group(31, k.nrows, k.prf_length, "ACDEFGHIKLMNPQRSTVWY");
        const SequenceStore store = store_of(g);
        std::vector<int> group(sz(k.nrows) + 1, 0), aligned(sz(k.nrows) + 1, 1);
        for (int s = 1; s <= k.nrows; ++s) group[sz(s)] = s % k.every == 0 ? 2 : 1;
        std::vector<int> group_copied = group, group_in_place = group;
        ProfileGroups copied = collect_groups(store, group_copied, aligned, k.workers);
        ProfileGroups in_place = collect_groups(store, group_in_place, aligned, k.workers, true);
        EXPECT_EQ(group_in_place, group_copied);
        EXPECT_EQ(in_place.residue_counts, copied.residue_counts);

        ProfileParams params;
        params.gap_settings.debug = k.debug;
        params.limits = cost_limits(copied.prf_length1, copied.prf_length2);
        params.gap_settings.limits = params.limits;
        params.matrix = m;
        params.base = group_lengths(copied, false);
        EXPECT_EQ(group_lengths(in_place, false).len1, params.base.len1);
        params.base.gapcoef = 600;
        params.base.lencoef = 30;
        params.workers = k.workers;
        params.rebuild_rows = false;
        const ProfileMasks masks;
        const ProfileAlignment a = prfalign(std::move(copied), masks, params);
        const ProfileAlignment b = prfalign(std::move(in_place), masks, params);
        EXPECT_EQ(b.aln_path1, a.aln_path1);
        EXPECT_EQ(b.aln_path2, a.aln_path2);
        EXPECT_EQ(b.alignment_len, a.alignment_len);
        EXPECT_EQ(b.score, a.score);
        EXPECT_EQ(b.messages, a.messages);
        EXPECT_EQ(b.stderr_text, a.stderr_text);
        EXPECT_EQ(b.rows_rebuilt, a.rows_rebuilt);
        SequenceStore after_a = store, after_b = store;
        ProfileMasks masks_a, masks_b;
        write_back_alignment(after_a, masks_a, a, 1);
        write_back_alignment(after_b, masks_b, b, k.workers);
        for (int s = 1; s <= k.nrows; ++s)
            ASSERT_EQ(after_b.seq_array[sz(s)], after_a.seq_array[sz(s)]) << "sequence " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeGroup,
    testing::Values(
        // Protein with every residue; hydrophilic letters only (long runs); DNA letters; one
        // worker (the plain path on the same group); blocks of unequal size.
        Case{"protein", 700, 900, "ACDEFGHIKLMNPQRSTVWYBZX", 4},
        Case{"hydrophilic", 800, 1000, "GPSNDQEKRA", 8}, Case{"dna", 900, 800, "ACGTU", 3},
        Case{"one_worker", 700, 900, "ACDEFGHIKLMNPQRSTVWY", 1},
        Case{"many_workers", 1500, 1001, "ACDEFGHIKLMNPQRSTVWY", 15}),
    [](const testing::TestParamInfo<Case>& param_info) {
        return std::string(param_info.param.name);
    });

// The split itself: small passes stay on one block; large ones get at most one block per
// worker, per item and per row_pass_threads_limit.
TEST(BlockCount, SmallPassesStayWholeAndLargeOnesSplitUpToTheWorkers) {
    EXPECT_EQ(block_count(1000, 500, 8), 1);   // below parallel_pass_cells
    EXPECT_EQ(block_count(1000, 2000, 1), 1);  // one worker
    EXPECT_EQ(block_count(1, 1 << 22, 8), 1);  // one item
    EXPECT_EQ(block_count(1000, 2000, 3), 3);  // the workers
    EXPECT_EQ(block_count(4, 1 << 22, 15), 4); // the items
    EXPECT_EQ(block_count(1000, 600, 15), 2);  // 600,000 cells: two of cells_per_block
    EXPECT_EQ(block_count(1000, 530, 15), 2);  // just above parallel_pass_cells
    EXPECT_EQ(block_count(1000, 4000, 15), 8); // row_pass_threads_limit
    EXPECT_EQ(block_count(1000, 4000, 6), 6);  // the workers again

    // Every row of the range in exactly one block, blocks in order.
    std::vector<int> seen(sz(1000), 0);
    std::vector<int> block_of(sz(1000), -1);
    for_blocks(0, 1000, 7, [&](int from, int to, int b) {
        for (int r = from; r < to; ++r) {
            ++seen[sz(r)];
            block_of[sz(r)] = b;
        }
    });
    for (int r = 0; r < 1000; ++r) {
        ASSERT_EQ(seen[sz(r)], 1);
        if (r > 0) {
            ASSERT_LE(block_of[sz(r - 1)], block_of[sz(r)]);
        }
    }
}

} // namespace
} // namespace malvorn
