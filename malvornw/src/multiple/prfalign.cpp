// Profile-profile alignment: groups to rows, the parameter record, profiles, the alignment,
// gap insertion and the write-back into the store.
//
// Contents: collect_groups, group_lengths, profile_params, add_ggaps, add_ggaps_mask, prfalign
// (with its debug prints), write_back_alignment, align_groups.
#include "multiple/prfalign.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "multiple/profile_dp.h"
#include "multiple/row_blocks.h"

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

// Positions 0..n - 1 of `codes` that hold neither gap code.
int non_gap_count(const char* codes, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i) count += !is_gap_code(codes[i]);
    return count;
}

// Mean count of the positions (below min(row length, prf_length)) that hold neither gap code,
// over the rows first..last - 1, truncated. A row no longer than prf_length takes the count
// collect_groups made of it, when there is one.
int mean_residue_count(const ProfileGroups& g, int first, int last, int prf_length) {
    if (last <= first) return 0;
    const bool counted = g.residue_counts.size() == g.alignment.size();
    long long total = 0;
    for (int r = first; r < last; ++r) {
        const int len = g.aln_len[sz(r)];
        if (counted && len <= prf_length)
            total += g.residue_counts[sz(r)];
        else
            total += non_gap_count(g.alignment[sz(r)].data(), std::min(len, prf_length));
    }
    return static_cast<int>(total / (last - first));
}

// True when positions 0..len - 1 of the path hold only 1 and 2.
bool plain_path(const std::vector<char>& path, int len) {
    for (int i = 0; i < len; ++i)
        if (path[sz(i)] != 1 && path[sz(i)] != 2) return false;
    return true;
}

// How many times faster than a pass over the rows' codes the in-place gap insertion moves them.
constexpr int in_place_move_speed = 16;

// A stretch of one path: positions at..at + count - 1 all 2 (taking the row's codes
// from..from + count - 1) or all 1 (gaps).
struct PathRun {
    int at = 0;
    int count = 0;
    int from = 0;
    bool takes = false;
};

// The stretches of positions 0..len - 1 of a path of 1 and 2, in order.
std::vector<PathRun> path_runs(const std::vector<char>& path, int len) {
    std::vector<PathRun> runs;
    int taken = 0;
    for (int i = 0; i < len;) {
        const char value = path[sz(i)];
        int j = i;
        while (j < len && path[sz(j)] == value) ++j;
        runs.push_back(PathRun{i, j - i, taken, value == 2});
        if (value == 2) taken += j - i;
        i = j;
    }
    return runs;
}

// Inserts the gaps of a path (its stretches `runs`, over alignment_len positions) into store
// row `seq`, whose positions 1..len hold the row before the alignment: positions
// 1..alignment_len then hold the row's next code for a 2 (an aligner gap once its codes are used
// up) and an aligner gap for a 1, position alignment_len + 1 the end mark. Stretches are moved
// from the last down: a stretch's codes come from the same or earlier positions (gaps only push
// codes right), which no later stretch has overwritten. seq must hold alignment_len + 2 entries.
void insert_gaps_in_place(std::vector<char>& seq, int len, const std::vector<PathRun>& runs,
                          int alignment_len) {
    char* codes = seq.data() + 1;
    constexpr char gap = static_cast<char>(gap_pos1);
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
        if (!r->takes) {
            std::memset(codes + r->at, gap, sz(r->count));
            continue;
        }
        const int valid = std::clamp(len - r->from, 0, r->count);
        if (valid > 0 && r->at != r->from) std::memmove(codes + r->at, codes + r->from, sz(valid));
        if (valid < r->count) std::memset(codes + r->at + valid, gap, sz(r->count - valid));
    }
    codes[alignment_len] = end_mark_char;
}

// Copies the rows of group 1 read in place into the group's own rows (each ended by
// end_of_row), for the passes that need copies.
void copy_rows_in_place(ProfileGroups& g) {
    RowsInPlace& in = g.in_place;
    for (std::size_t r = 0; r < in.codes.size(); ++r) {
        std::vector<char>& row = g.alignment[r];
        row.assign(in.codes[r], in.codes[r] + in.lens[r]);
        row.push_back(end_of_row);
    }
    in = RowsInPlace{};
}

// The record layout of the profile builders turned into the recursion's own layout.
DpProfile to_dp_profile(const Profile& p, int prf_length) {
    DpProfile d;
    d.resize(prf_length);
    for (int c = 0; c < prf_length + 2; ++c) {
        const auto& rec = p[sz(c)];
        auto& cell = d.cells[sz(c)];
        for (int r = 0; r <= max_aa; ++r) cell[sz(r)] = rec[sz(r)];
        cell[sz(cell_gap_pos1)] = rec[sz(gap_pos1)];
        cell[sz(cell_gap_pos2)] = rec[sz(gap_pos2)];
        d.open[sz(c)] = rec[sz(GAPCOL)];
        d.ext[sz(c)] = rec[sz(LENCOL)];
    }
    return d;
}

void dump_profile(Reporter& reporter, const Profile& p, int prf_length) {
    for (int r = 0; r <= max_aa; ++r) reporter.print("%c    ", amino_acid_codes[sz(r)]);
    reporter.print("\n");
    for (int c = 1; c <= prf_length; ++c) {
        const auto& rec = p[sz(c)];
        for (int r = 0; r <= max_aa; ++r) reporter.print("%d ", rec[sz(r)]);
        reporter.print("%d ", rec[sz(gap_pos1)]);
        reporter.print("%d ", rec[sz(gap_pos2)]);
        reporter.print("%d %d\n", rec[sz(GAPCOL)], rec[sz(LENCOL)]);
    }
}

// A penalty worked out in floating point, truncated toward zero, within -limit..limit (NaN
// counts as too high, like every value above the limit).
int bounded_cost(double value, int limit) {
    if (!(value < limit)) return limit;
    if (value < -limit) return -limit;
    return static_cast<int>(value);
}

// Brings every cell of the matrix within -limit..limit.
void bound_matrix(WorkingMatrix& w, int limit) {
    for (auto& row : w)
        for (int& cell : row) cell = std::clamp(cell, -limit, limit);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Groups and lengths
// ---------------------------------------------------------------------------------------------

ProfileGroups collect_groups(const SequenceStore& store, std::vector<int>& group,
                             const std::vector<int>& aligned, unsigned workers,
                             bool rows_in_place) {
    ProfileGroups g;
    const int nseqs = store.nseqs;
    for (int s = 1; s <= nseqs; ++s) {
        if (aligned[sz(s)] == 0) group[sz(s)] = 0;
        if (group[sz(s)] == 1) ++g.nseqs1;
        if (group[sz(s)] == 2) ++g.nseqs2;
    }
    if (g.nseqs1 == 0 || g.nseqs2 == 0) return g;

    if (g.nseqs1 < g.nseqs2) {
        g.switch_profiles = true;
        for (int s = 1; s <= nseqs; ++s) {
            if (group[sz(s)] == 1)
                group[sz(s)] = 2;
            else if (group[sz(s)] == 2)
                group[sz(s)] = 1;
        }
        std::swap(g.nseqs1, g.nseqs2);
    }

    for (int which = 1; which <= 2; ++which) {
        int longest = 0;
        for (int s = 1; s <= nseqs; ++s) {
            if (group[sz(s)] != which) continue;
            const int len = store.seqlen_array[sz(s)];
            g.members.push_back(s);
            g.aln_len.push_back(len);
            g.aln_weight.push_back(store.seq_weight[sz(s - 1)]);
            longest = std::max(longest, len);
        }
        (which == 1 ? g.prf_length1 : g.prf_length2) = longest;
    }
    // The rows are allocated here, on the calling thread, and only filled by the workers, so
    // that they all come from the calling thread's memory.
    const int nrows = static_cast<int>(g.members.size());
    g.alignment.resize(sz(nrows));
    g.residue_counts.assign(sz(nrows), 0);
    // Group 1's rows read where they are: only the counts and bounds of their residues are made
    // here, a fast read of each row.
    const int copied_from = rows_in_place ? g.nseqs1 : 0;
    if (rows_in_place) {
        RowsInPlace& in = g.in_place;
        in.codes.resize(sz(g.nseqs1));
        in.lens.resize(sz(g.nseqs1));
        in.first_residue.resize(sz(g.nseqs1));
        in.residue_end.resize(sz(g.nseqs1));
        // A read at the speed of memory: a few workers gain what there is, and each more adds
        // to the wait for the last of them.
        const int scan_blocks =
            block_count(g.nseqs1, g.prf_length1, std::min(workers, step_threads_limit));
        for_blocks(0, g.nseqs1, scan_blocks, [&](int from, int to, int) {
            for (int r = from; r < to; ++r) {
                const char* codes = store.seq_array[sz(g.members[sz(r)])].data() + 1;
                const int len = g.aln_len[sz(r)];
                const ResidueBounds b = residue_bounds(codes, len, &g.residue_counts[sz(r)]);
                in.codes[sz(r)] = codes;
                in.lens[sz(r)] = len;
                in.first_residue[sz(r)] = b.first;
                in.residue_end[sz(r)] = b.end;
            }
        });
    }
    for (int r = copied_from; r < nrows; ++r) g.alignment[sz(r)].reserve(sz(g.aln_len[sz(r)]) + 1);
    const int blocks =
        block_count(nrows - copied_from, std::max(g.prf_length1, g.prf_length2), workers);
    for_blocks(copied_from, nrows, blocks, [&](int from, int to, int) {
        for (int r = from; r < to; ++r) {
            const auto& seq = store.seq_array[sz(g.members[sz(r)])];
            const int len = g.aln_len[sz(r)];
            std::vector<char>& row = g.alignment[sz(r)];
            row.assign(seq.begin() + 1, seq.begin() + 1 + len);
            row.push_back(end_of_row);
            g.residue_counts[sz(r)] = non_gap_count(row.data(), len);
        }
    });
    return g;
}

BasePenalties group_lengths(const ProfileGroups& groups, bool dnaflag) {
    BasePenalties b;
    const int n1 = groups.nseqs1;
    b.len1 = mean_residue_count(groups, 0, n1, groups.prf_length1);
    b.len2 = mean_residue_count(groups, n1, n1 + groups.nseqs2, groups.prf_length2);
    // A group without residues has no length to speak of: minlen 0, so the length-dependent
    // choices take their short-sequence branch, the same on every call.
    b.minlen = std::min(b.len1, b.len2);
    if (dnaflag) return b;

    const LengthFactors f = length_factors(b.len1, b.len2);
    if (!f.from_lengths) return b;
    b.logdiff = f.logdiff;
    // A mean of one residue would make 1 / log10(minlen) infinite; two is the shortest length
    // the logarithm can weigh.
    b.logmin = b.minlen < 2 ? 1.0 / std::log10(2.0) : f.logmin;
    return b;
}

// ---------------------------------------------------------------------------------------------
// Gap insertion
// ---------------------------------------------------------------------------------------------

void add_ggaps(ProfileGroups& groups, const std::vector<char>& aln_path1,
               const std::vector<char>& aln_path2, int alignment_len, int debug, Reporter& reporter,
               unsigned workers) {
    const int nrows = groups.nseqs1 + groups.nseqs2;
    // A path value other than 1 or 2 is reported once per row that meets it, as the row is
    // rebuilt; the paths are the same for every row of a group, so the count per row is known
    // from the path alone.
    auto bad_values = [alignment_len](const std::vector<char>& path) {
        int n = 0;
        for (int i = 0; i < alignment_len; ++i) n += path[sz(i)] != 1 && path[sz(i)] != 2;
        return n;
    };
    const int bad1 = bad_values(aln_path1), bad2 = bad_values(aln_path2);
    // Every row is rebuilt in its own storage, so the step never holds a second copy of its
    // rows: the storage grows on the calling thread (the rows stay in its memory), then the
    // workers fill it from the last position down. A position's residue comes from the same or
    // an earlier position of the old row (gaps only push residues right), which has not been
    // overwritten yet when going down.
    for (int j = 0; j < nrows; ++j) groups.alignment[sz(j)].reserve(sz(alignment_len) + 2);
    const int blocks = block_count(nrows, alignment_len, workers);
    for_blocks(0, nrows, blocks, [&](int from, int to, int) {
        for (int j = from; j < to; ++j) {
            const std::vector<char>& path = j < groups.nseqs1 ? aln_path1 : aln_path2;
            std::vector<char>& row = groups.alignment[sz(j)];
            const int len = groups.aln_len[sz(j)];
            int ix = 0; // the old row's residues the path takes
            for (int i = 0; i < alignment_len; ++i) ix += path[sz(i)] == 2;
            if (row.size() < sz(alignment_len) + 2) row.resize(sz(alignment_len) + 2);
            for (int i = alignment_len - 1; i >= 0; --i) {
                if (path[sz(i)] == 2) {
                    --ix;
                    row[sz(i)] = ix < len ? row[sz(ix)] : end_of_row;
                } else if (path[sz(i)] == 1) {
                    row[sz(i)] = static_cast<char>(gap_pos1);
                } else {
                    row[sz(i)] = end_of_row;
                }
            }
            row.resize(sz(alignment_len) + 2);
            row[sz(alignment_len)] = end_of_row;
            row[sz(alignment_len) + 1] = end_of_row;
        }
    });
    for (int j = 0; j < nrows; ++j) groups.aln_len[sz(j)] = alignment_len;
    for (int j = 0; j < nrows; ++j)
        for (int k = j < groups.nseqs1 ? bad1 : bad2; k > 0; --k)
            reporter.print("Error in aln_path\n");

    if (debug > 0) {
        for (int i = 0; i < nrows; ++i) {
            const auto& row = groups.alignment[sz(i)];
            for (int j = 0; j < alignment_len; ++j) {
                if (row[sz(j)] == end_of_row) break;
                reporter.print("%c", code_to_char(row[sz(j)]));
            }
            reporter.print("\n\n");
        }
    }
}

std::string add_ggaps_mask(const std::string& mask, int len, const std::vector<char>& path) {
    std::string ta(sz(len), static_cast<char>(gap_pos1));
    std::size_t ix = 0;
    for (int i = 0; i < len; ++i) {
        if (path[sz(i)] == 2) {
            if (ix < mask.size()) ta[sz(i)] = mask[ix];
            ++ix;
        }
    }
    return ta;
}

// ---------------------------------------------------------------------------------------------
// The parameter record
// ---------------------------------------------------------------------------------------------

ProfileParams profile_params(const SequenceStore& store, const ProfileGroups& g,
                             const Settings& settings, const UserMatrices& user, bool distance_tree,
                             bool& series_warned, Reporter& reporter) {
    const int debug = settings.debug;
    const int nseqs1 = g.nseqs1, nseqs2 = g.nseqs2;
    ProfileParams params;
    params.gap_settings = gap_settings(settings);
    params.use_ss1 = settings.use_ss1;
    params.use_ss2 = settings.use_ss2;
    params.limits = cost_limits(g.prf_length1, g.prf_length2);
    params.gap_settings.limits = params.limits;
    const CostLimits& limits = params.limits;

    // Mean similarity between the groups.
    double pcid = 0.0;
    {
        double sum = 0.0;
        for (int a = 0; a < nseqs1; ++a)
            for (int b = nseqs1; b < nseqs1 + nseqs2; ++b)
                sum += store.similarity(g.members[sz(a)], g.members[sz(b)]);
        pcid = sum / static_cast<double>(nseqs1 * nseqs2);
    }
    if (debug > 0) reporter.print("mean tmat %3.1f\n", pcid);
    if (debug > 0) {
        reporter.print("sequences profile 1:\n");
        for (int r = 0; r < nseqs1; ++r)
            reporter.print("%s\n", store.names[sz(g.members[sz(r)])].c_str());
        reporter.print("sequences profile 2:\n");
        for (int r = nseqs1; r < nseqs1 + nseqs2; ++r)
            reporter.print("%s\n", store.names[sz(g.members[sz(r)])].c_str());
    }

    // Matrix and base penalties. Each is held within the limits of the two profile lengths,
    // which only absurd settings or user scores reach.
    BasePenalties& bp = params.base;
    bp = group_lengths(g, settings.dnaflag);
    ProfileMatrix chosen;
    if (settings.dnaflag) {
        chosen = choose_profile_matrix(settings, user, pcid, bp.minlen, distance_tree,
                                       series_warned, reporter, params.matrix);
        // Single precision throughout, left to right: 6.66 x 100 is 666 here, 665 in double.
        bp.gapcoef = bounded_cost(settings.gap_open * 100.0f * chosen.scale, limits.open);
        bp.lencoef = bounded_cost(settings.gap_extend * 100.0f * chosen.scale, limits.ext);
    } else {
        if (debug > 0)
            reporter.print("%d %d logmin %f   logdiff %f\n", bp.len1, bp.len2, bp.logmin,
                           bp.logdiff);
        chosen = choose_profile_matrix(settings, user, pcid, bp.minlen, distance_tree,
                                       series_warned, reporter, params.matrix);
        if (settings.neg_matrix) {
            bp.gapcoef = bounded_cost(settings.gap_open * 100, limits.open);
        } else if (chosen.mat_avscore > 0) {
            const float bracket = static_cast<float>(settings.gap_open * bp.logdiff / bp.logmin);
            bp.gapcoef = bounded_cost(
                static_cast<float>(chosen.mat_avscore) * chosen.scale * bracket, limits.open);
        } else {
            const float sum = static_cast<float>(settings.gap_open + bp.logmin);
            bp.gapcoef = bounded_cost(sum * 100, limits.open);
        }
        bp.lencoef = bounded_cost(settings.gap_extend * 100, limits.ext);
    }
    bound_matrix(params.matrix, limits.score);
    if (debug > 0) {
        reporter.print("matavscore %d\n", chosen.mat_avscore);
        reporter.print("Gap Open1 %d  Gap Open2 %d  Gap Extend1 %d   Gap Extend2 %d\n", bp.gapcoef,
                       bp.gapcoef, bp.lencoef, bp.lencoef);
        reporter.print("Matrix  %s\n", settings.mtrxname.c_str());
    }
    return params;
}

// ---------------------------------------------------------------------------------------------
// The alignment
// ---------------------------------------------------------------------------------------------

ProfileAlignment prfalign(ProfileGroups groups, const ProfileMasks& masks,
                          const ProfileParams& params) {
    ProfileAlignment result;
    StringReporter messages;
    ProfileGroups& g = groups;
    const int debug = params.gap_settings.debug;
    const int nseqs1 = g.nseqs1, nseqs2 = g.nseqs2;
    const int prf_length1 = g.prf_length1, prf_length2 = g.prf_length2;
    const BasePenalties& bp = params.base;
    GapSettings gap = params.gap_settings;
    gap.stderr_text = &result.stderr_text;
    gap.workers = params.workers;

    // Profiles: each group's mask is the one read with its sequences.
    const bool mask1_on = masks.struct_penalties1 != struct_none && params.use_ss1;
    const bool mask2_on = masks.struct_penalties2 != struct_none && params.use_ss2;
    const bool sw = g.switch_profiles;
    std::vector<int> gaps;
    Profile profile1 = make_profile(prf_length1);
    Profile profile2 = make_profile(prf_length2);
    const bool struct1 = sw ? mask2_on : mask1_on;
    const std::string& mask1 = sw ? masks.gap_penalty_mask2 : masks.gap_penalty_mask1;
    bool profile1_done = false;
    // A two-row group's switches depend on the rows' identity, read from copies.
    if (!g.in_place.codes.empty() && nseqs1 != 2) {
        const GapSwitches s1 = gap_switches(gap, struct1, nseqs1, 0);
        const GapSumsWanted wanted = gap_sums_wanted(s1, gap.dnaflag);
        const CodeTable is_hydrophilic = hydrophilic_codes(gap.hyd_residues);
        GapColumnSums sums;
        profile1_done = group_profile_pass(
            g.in_place, 0, nseqs1, prf_length1, g.aln_weight, params.matrix, gap.use_endgaps,
            wanted.residue ? propensity_weights().data() : nullptr,
            wanted.hydrophilic ? is_hydrophilic.data() : nullptr, sums, profile1, params.workers);
        if (profile1_done)
            gap_coeff_from_sums(sums, {}, s1, gaps, profile1, struct1, mask1, nseqs1, prf_length1,
                                bp.gapcoef, bp.lencoef, gap, messages);
    }
    if (!profile1_done) {
        if (!g.in_place.codes.empty()) copy_rows_in_place(g);
        calc_gap_coeff(g.alignment, gaps, profile1, struct1, mask1, 0, nseqs1, prf_length1,
                       bp.gapcoef, bp.lencoef, gap, messages);
        calc_prf1(profile1, g.alignment, gaps, params.matrix, g.aln_weight, prf_length1, 0, nseqs1,
                  params.workers);
    }
    calc_gap_coeff(g.alignment, gaps, profile2, sw ? mask1_on : mask2_on,
                   sw ? masks.gap_penalty_mask1 : masks.gap_penalty_mask2, nseqs1, nseqs1 + nseqs2,
                   prf_length2, bp.gapcoef, bp.lencoef, gap, messages);
    calc_prf2(profile2, g.alignment, g.aln_weight, prf_length2, nseqs1, nseqs1 + nseqs2,
              params.workers);
    if (debug > 4) {
        dump_profile(messages, profile1, prf_length1);
        dump_profile(messages, profile2, prf_length2);
    }

    // Align: the opening penalties of the end records are 0, so neither end gap is charged.
    {
        const DpProfile dp1 = to_dp_profile(profile1, prf_length1);
        const DpProfile dp2 = to_dp_profile(profile2, prf_length2);
        // The recursion reads its own copies; the records are not needed any more.
        Profile().swap(profile1);
        Profile().swap(profile2);
        std::vector<int>().swap(gaps);
        ProfileDp dp(dp1, dp2, debug, &messages, params.workers);
        dp.path.clear();
        const int score =
            dp.pdiff(0, 0, prf_length1, prf_length2, dp1.open[0], dp1.open[sz(prf_length1)]);
        result.score = score / 100;
        result.alignment_len =
            ptracepath(dp.path, result.aln_path1, result.aln_path2, debug, &messages);
    }
    const bool rebuild = params.rebuild_rows || debug > 0 ||
                         !plain_path(result.aln_path1, result.alignment_len) ||
                         !plain_path(result.aln_path2, result.alignment_len);
    if (rebuild) {
        if (!g.in_place.codes.empty()) copy_rows_in_place(g);
        add_ggaps(g, result.aln_path1, result.aln_path2, result.alignment_len, debug, messages,
                  params.workers);
    } else {
        // The store's rows take the gaps at the write-back; these copies are done with.
        GroupRows().swap(g.alignment);
        std::vector<int>().swap(g.residue_counts);
        g.in_place = RowsInPlace{};
    }
    result.rows_rebuilt = rebuild;
    result.groups = std::move(groups);
    result.messages = std::move(messages.text);
    return result;
}

void write_back_alignment(SequenceStore& store, ProfileMasks& masks, const ProfileAlignment& result,
                          unsigned workers) {
    store.max_aln_length = result.groups.prf_length1 + result.groups.prf_length2 + 2;
    write_back_rows(store, masks, result, workers);
}

void write_back_rows(SequenceStore& store, ProfileMasks& masks, const ProfileAlignment& result,
                     unsigned workers) {
    const ProfileGroups& g = result.groups;
    const int alignment_len = result.alignment_len;

    // The masks follow the sequences they were read with.
    const bool sw = g.switch_profiles;
    const std::vector<char>& path_p1 = sw ? result.aln_path2 : result.aln_path1;
    const std::vector<char>& path_p2 = sw ? result.aln_path1 : result.aln_path2;
    if (masks.struct_penalties1 != struct_none) {
        masks.gap_penalty_mask1 = add_ggaps_mask(masks.gap_penalty_mask1, alignment_len, path_p1);
        if (masks.struct_penalties1 == struct_secondary)
            masks.sec_struct_mask1 = add_ggaps_mask(masks.sec_struct_mask1, alignment_len, path_p1);
    }
    if (masks.struct_penalties2 != struct_none) {
        masks.gap_penalty_mask2 = add_ggaps_mask(masks.gap_penalty_mask2, alignment_len, path_p2);
        if (masks.struct_penalties2 == struct_secondary)
            masks.sec_struct_mask2 = add_ggaps_mask(masks.sec_struct_mask2, alignment_len, path_p2);
    }

    // Group 1 then group 2, each in increasing store order. Positions past the end of a
    // shorter member hold no residue of it: they are stored as aligner gaps, so the store only
    // ever holds residue and gap codes. The end mark follows the last position.
    // Storage is resized on the calling thread (the rows stay in its memory), with a little
    // room to grow, as the alignment lengthens step by step; the workers only copy.
    const int nrows = static_cast<int>(g.members.size());
    for (int r = 0; r < nrows; ++r) {
        const int s = g.members[sz(r)];
        auto& seq = store.seq_array[sz(s)];
        const std::size_t needed = sz(alignment_len) + 2;
        if (seq.capacity() < needed) seq.reserve(needed + needed / 32);
        store.seqlen_array[sz(s)] = alignment_len;
        store.realloc_seq(s, alignment_len);
    }
    if (!result.rows_rebuilt) {
        const std::vector<PathRun> runs1 = path_runs(result.aln_path1, alignment_len);
        const std::vector<PathRun> runs2 = path_runs(result.aln_path2, alignment_len);
        // Moving codes within a row runs at the speed of memory, many times that of the other
        // passes over the rows: only a far larger group is worth the workers' wake-up.
        const int blocks = block_count(nrows, alignment_len / in_place_move_speed, workers);
        for_blocks(0, nrows, blocks, [&](int from, int to, int) {
            for (int r = from; r < to; ++r)
                insert_gaps_in_place(store.seq_array[sz(g.members[sz(r)])], g.aln_len[sz(r)],
                                     r < g.nseqs1 ? runs1 : runs2, alignment_len);
        });
        return;
    }
    for_blocks(0, nrows, block_count(nrows, alignment_len, workers), [&](int from, int to, int) {
        for (int r = from; r < to; ++r) {
            const int s = g.members[sz(r)];
            auto& seq = store.seq_array[sz(s)];
            const auto& row = g.alignment[sz(r)];
            for (int i = 0; i < alignment_len; ++i) {
                const char c = row[sz(i)];
                seq[sz(i) + 1] = c == end_of_row ? static_cast<char>(gap_pos1) : c;
            }
            seq[sz(alignment_len) + 1] = end_mark_char;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// One alignment in order
// ---------------------------------------------------------------------------------------------

int align_groups(ProfileContext& context, std::vector<int>& group, const std::vector<int>& aligned,
                 bool distance_tree) {
    // One step at a time: its passes over the rows may take every worker.
    const unsigned workers = context.workers;
    // Nothing changes the store's rows before the write-back: group 1 is read where it is.
    ProfileGroups groups = collect_groups(context.store, group, aligned, workers, true);
    if (groups.nseqs1 == 0 || groups.nseqs2 == 0) return 0;
    ProfileParams params =
        profile_params(context.store, groups, context.settings, context.user_matrices,
                       distance_tree, context.user_matrices.series_warned, context.reporter);
    params.workers = workers;
    params.rebuild_rows = false;
    const ProfileAlignment result = prfalign(std::move(groups), context.masks, params);
    if (!result.stderr_text.empty()) std::fputs(result.stderr_text.c_str(), stderr);
    context.reporter.write(result.messages);
    write_back_alignment(context.store, context.masks, result, workers);
    return result.score;
}

} // namespace malvorn
