// Position-specific gap penalties of a group profile.
//
// Contents: propensity_weights, hydrophilic_codes, cost_limits, gap_settings, gap_switches,
// percentid, calc_v_penalties, calc_p_penalties, calc_h_penalties, local_penalty, gap_positions,
// length_factors, calc_gap_coeff, gap_sums_wanted, gap_coeff_from_sums.
#include "multiple/gap_penalties.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "multiple/row_blocks.h"

namespace malvorn {

namespace {

// The letter of a residue code, or 0 for a gap or any other code.
char residue_letter(int code) {
    return is_residue_code(code) ? amino_acid_codes[static_cast<std::size_t>(code)] : '\0';
}

int& at(std::vector<int>& v, int i) {
    return v[static_cast<std::size_t>(i)];
}
int at(const std::vector<int>& v, int i) {
    return v[static_cast<std::size_t>(i)];
}

// The passes over the rows, each adding the share of rows from..to - 1 into column sums (from
// column 0); integer sums, the same in any order of the rows.

// Gap counts; terminal gaps are left out unless use_endgaps. Columns past a row's end read as
// gaps.
void add_gap_counts(const GroupRows& rows, int from, int to, int prf_length, bool use_endgaps,
                    int* counts) {
    for (int i = from; i < to; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        const int n = std::min(prf_length, static_cast<int>(row.size()));
        const char* code = row.data();
        int is = 0;
        int ie = prf_length;
        if (!use_endgaps) {
            while (is < n && !is_residue_code(code[is])) ++is;
            if (is == n) continue; // no residue: every gap is terminal
            ie = n;
            while (!is_residue_code(code[ie - 1])) --ie;
        }
        const int inside = std::min(ie, n);
        for (int j = is; j < inside; ++j) counts[j] += !is_residue_code(code[j]);
        for (int j = inside; j < ie; ++j) ++counts[j];
    }
}

// Residue weights before the division: 180 - pas_op of each residue letter (0 for others).
void add_residue_weights(const GroupRows& rows, int from, int to, int prf_length, int* sums) {
    const CodeTable& by_code = propensity_weights();
    for (int k = from; k < to; ++k) {
        const auto& row = rows[static_cast<std::size_t>(k)];
        const int n = std::min(prf_length, static_cast<int>(row.size()));
        for (int i = 0; i < n; ++i)
            sums[i] += by_code[static_cast<unsigned char>(row[static_cast<std::size_t>(i)])];
    }
}

// Hydrophilic runs: each run of more than 3 hydrophilic residues adds 100 to its columns, kept
// as +100 at the run's first column and -100 behind its last (steps has prf_length + 1
// entries), summed along the columns afterwards. Columns past a row's end hold no residue.
void add_hydrophilic_steps(const GroupRows& rows, int from, int to, int prf_length,
                           const CodeTable& is_hydrophilic, int* step) {
    for (int k = from; k < to; ++k) {
        const auto& row = rows[static_cast<std::size_t>(k)];
        const int n = std::min(prf_length, static_cast<int>(row.size()));
        const char* code = row.data();
        // The current run is columns start..i - 1. Only the start is carried from column to
        // column, kept or moved behind a column that ends the run by a mask (all ones for a
        // hydrophilic code), so no column waits for a product or a guessed branch of the one
        // before; one branch, taken only where a long run ends.
        int start = 0;
        for (int i = 0; i < n; ++i) {
            const int hyd = is_hydrophilic[static_cast<unsigned char>(code[i])];
            if ((hyd == 0) & (i - start > 3)) {
                step[start] += 100;
                step[i] -= 100;
            }
            const int keep = -hyd;
            start = (start & keep) | ((i + 1) & ~keep);
        }
        if (n - start > 3) {
            step[start] += 100;
            step[n] -= 100;
        }
    }
}

// The residue weights from their sums: divided by numseq in integer arithmetic.
void finish_residue_weights(std::vector<int>& weight, int prf_length, int numseq) {
    for (int i = 0; i < prf_length; ++i) at(weight, i) = numseq > 0 ? at(weight, i) / numseq : 0;
}

// The run steps of add_hydrophilic_steps summed along the columns: per column, 100 x the rows
// whose column lies in a long run.
std::vector<int> hydrophilic_levels(const std::vector<int>& steps, int prf_length) {
    std::vector<int> level(static_cast<std::size_t>(prf_length), 0);
    int sum = 0;
    for (int i = 0; i < prf_length; ++i) {
        sum += steps[static_cast<std::size_t>(i)];
        at(level, i) = sum;
    }
    return level;
}

// The hydrophilic weights from their levels: divided by numseq (single precision, truncated);
// printed as "%d " and a line end when debug > 1.
void finish_hydrophilic_weights(const std::vector<int>& levels, int prf_length, int numseq,
                                int debug, Reporter& reporter, std::vector<int>& weight) {
    weight.assign(static_cast<std::size_t>(prf_length + 2), 0);
    for (int i = 0; i < prf_length; ++i) at(weight, i) = at(levels, i);
    const float scale = static_cast<float>(numseq);
    for (int i = 0; i < prf_length && scale > 0.0f; ++i)
        at(weight, i) = static_cast<int>(static_cast<float>(at(weight, i)) / scale);
    if (debug > 1) {
        for (int i = 0; i < prf_length; ++i) reporter.print("%d ", at(weight, i));
        reporter.print("\n");
    }
}

// A column cost computed in 64 bits, brought into 1..limit.
int column_cost(std::int64_t cost, int limit) {
    return static_cast<int>(std::clamp<std::int64_t>(cost, 1, limit));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Code tables
// ---------------------------------------------------------------------------------------------

// 180 - pas_op of the residue letter for the residue codes whose letter is one of pr; 0 for
// every other code, gaps included.
const CodeTable& propensity_weights() {
    static const CodeTable table = [] {
        CodeTable t{};
        for (int code = 0; code <= max_aa; ++code) {
            const auto p = pr.find(amino_acid_codes[static_cast<std::size_t>(code)]);
            if (p != std::string_view::npos) t[static_cast<std::size_t>(code)] = 180 - pas_op[p];
        }
        return t;
    }();
    return table;
}

// 1 for the residue codes whose letter is in hyd_residues, 0 for every other code.
CodeTable hydrophilic_codes(std::string_view hyd_residues) {
    CodeTable t{};
    for (int code = 0; code <= max_aa; ++code)
        t[static_cast<std::size_t>(code)] =
            hyd_residues.find(amino_acid_codes[static_cast<std::size_t>(code)]) !=
            std::string_view::npos;
    return t;
}

// ---------------------------------------------------------------------------------------------
// Cost limits and settings
// ---------------------------------------------------------------------------------------------

CostLimits cost_limits(int prf_length1, int prf_length2) {
    constexpr int int_max = std::numeric_limits<int>::max();
    const std::int64_t columns = std::int64_t{prf_length1} + prf_length2 + 1;
    const int along = static_cast<int>(
        std::max<std::int64_t>((int_max / 4) / std::max<std::int64_t>(columns, 1), 1));
    CostLimits limits;
    limits.open = int_max / 32;
    limits.ext = along;
    limits.score = std::min(along, int_max / 64);
    return limits;
}

GapSettings gap_settings(const Settings& settings) {
    GapSettings g;
    g.dnaflag = settings.dnaflag;
    g.debug = settings.debug;
    g.gap_dist = settings.gap_dist;
    g.no_var_penalties = settings.no_var_penalties;
    g.no_hyd_penalties = settings.no_hyd_penalties;
    g.no_pref_penalties = settings.no_pref_penalties;
    g.use_endgaps = settings.use_endgaps;
    g.hyd_residues = settings.hyd_residues;
    return g;
}

// ---------------------------------------------------------------------------------------------
// Switches
// ---------------------------------------------------------------------------------------------

GapSwitches gap_switches(const GapSettings& settings, bool struct_penalties, int numseq, int pcid) {
    GapSwitches sw;
    if (struct_penalties) {
        sw.nhyd_pen = sw.npref_pen = sw.nvar_pen = true;
        sw.gdist = 0;
    } else if (!settings.no_var_penalties && numseq == 2 && pcid > 60) {
        sw.nhyd_pen = sw.npref_pen = true;
        sw.nvar_pen = false;
        // Closely related pairs keep the user's separation distance, like every other group.
        sw.gdist = settings.gap_dist;
        sw.variable_zones = true;
    } else {
        sw.nvar_pen = true;
        sw.nhyd_pen = settings.no_hyd_penalties;
        sw.npref_pen = settings.no_pref_penalties;
        sw.gdist = settings.gap_dist;
    }
    return sw;
}

// ---------------------------------------------------------------------------------------------
// Per-column weights
// ---------------------------------------------------------------------------------------------

float percentid(const std::vector<char>& a, const std::vector<char>& b, int len) {
    int count = 0;
    int total = 0;
    for (int i = 0; i < len; ++i) {
        int ca = i < static_cast<int>(a.size()) ? a[static_cast<std::size_t>(i)] : gap_pos1;
        int cb = i < static_cast<int>(b.size()) ? b[static_cast<std::size_t>(i)] : gap_pos1;
        if (ca >= 0 && ca < max_aa) {
            ++total;
            if (ca == cb) ++count;
        }
    }
    if (total == 0) return 0.0f;
    return static_cast<float>(100.0 * static_cast<float>(count) / static_cast<float>(total));
}

void calc_v_penalties(const GroupRows& rows, int prf_length, int first, int /*last*/,
                      std::vector<int>& weight) {
    weight.assign(static_cast<std::size_t>(prf_length + 2), 0);
    for (int i = 0; i < prf_length; ++i) {
        int w = 0;
        int t = 0;
        for (int j = i - vwindow; j < i + vwindow; ++j) {
            if (j < 0 || j >= prf_length) continue;
            int c1 = row_code(rows, first, j);
            int c2 = row_code(rows, first + 1, j);
            if (!is_residue_code(c1) || !is_residue_code(c2)) continue;
            w += vlut(residue_letter(c1), residue_letter(c2));
            ++t;
        }
        w += t;
        w = t > 0 ? (w * 100) / (2 * t) : 100;
        if (w < vll) w = vll;
        at(weight, i) = w;
    }
}

void calc_p_penalties(const GroupRows& rows, int prf_length, int first, int last,
                      std::vector<int>& weight, unsigned workers) {
    weight.assign(static_cast<std::size_t>(prf_length + 2), 0);
    sum_over_row_blocks(first, last, prf_length, workers, weight.data(),
                        [&](int from, int to, int* sums) {
                            add_residue_weights(rows, from, to, prf_length, sums);
                        });
    finish_residue_weights(weight, prf_length, last - first);
}

void calc_h_penalties(const GroupRows& rows, int prf_length, int first, int last,
                      std::string_view hyd_residues, int debug, Reporter& reporter,
                      std::vector<int>& weight, unsigned workers) {
    const CodeTable is_hydrophilic = hydrophilic_codes(hyd_residues);
    std::vector<int> steps(static_cast<std::size_t>(prf_length) + 1, 0);
    sum_over_row_blocks(first, last, prf_length + 1, workers, steps.data(),
                        [&](int from, int to, int* step) {
                            add_hydrophilic_steps(rows, from, to, prf_length, is_hydrophilic, step);
                        });
    finish_hydrophilic_weights(hydrophilic_levels(steps, prf_length), prf_length, last - first,
                               debug, reporter, weight);
}

int local_penalty(int penalty, int c, const std::vector<int>& p_weight,
                  const std::vector<int>& h_weight, const std::vector<int>& v_weight,
                  const GapSwitches& sw, bool dnaflag) {
    if (dnaflag) return 1;
    float gw = 1.0f;
    bool hydrophilic = false;
    // Each step is the product of the running weight with weight / 100 worked out in double,
    // stored back in single precision.
    if (!sw.nvar_pen) gw = static_cast<float>(gw * (static_cast<float>(at(v_weight, c)) / 100.0));
    if (!sw.nhyd_pen && at(h_weight, c) > 0) {
        gw = static_cast<float>(gw * 0.5);
        hydrophilic = true;
    }
    if (!sw.npref_pen && !hydrophilic)
        gw = static_cast<float>(gw * (static_cast<float>(at(p_weight, c)) / 100.0));
    gw *= static_cast<float>(penalty);
    return static_cast<int>(gw);
}

std::vector<int> gap_positions(const std::vector<int>& gaps, int prf_length, int gdist,
                               bool dnaflag) {
    std::vector<int> mark(static_cast<std::size_t>(prf_length), 0);
    if (dnaflag || gdist < 1) {
        for (int i = 0; i < prf_length; ++i) at(mark, i) = at(gaps, i);
        return mark;
    }
    // Left to right: each block gets its counts and the gap-free columns after it (at most
    // gdist of them) their distances; the walk resumes behind those. The starts of the blocks
    // are kept for the marks before them.
    std::vector<int> starts;
    int i = 0;
    while (i < prf_length) {
        if (at(gaps, i) <= 0) {
            at(mark, i) = at(gaps, i);
            ++i;
            continue;
        }
        starts.push_back(i);
        while (i < prf_length && at(gaps, i) > 0) {
            at(mark, i) = at(gaps, i);
            ++i;
        }
        int d = 0;
        while (d < gdist && i + d < prf_length && at(gaps, i + d) == 0) {
            at(mark, i + d) = -(d + 1);
            ++d;
        }
        i += d;
    }
    // Before a block starting at b, the gap-free columns b - d for d = 1..gdist - 1 are marked
    // -d over everything marked until then, so a column keeps the mark of the furthest block
    // start that reaches it. One pass finds that start for every column: the last start at
    // or before c + gdist - 1 moves only forward as c grows.
    std::size_t next = 0; // the first start beyond c + gdist - 1
    for (int c = 0; c < prf_length; ++c) {
        const std::int64_t reach = std::int64_t{c} + gdist - 1;
        while (next < starts.size() && starts[next] <= reach) ++next;
        if (next == 0 || at(gaps, c) != 0) continue;
        const int b = starts[next - 1];
        if (b > c) at(mark, c) = -(b - c);
    }
    return mark;
}

// ---------------------------------------------------------------------------------------------
// Length factors of the base opening penalty
// ---------------------------------------------------------------------------------------------

LengthFactors length_factors(int len1, int len2) {
    LengthFactors f;
    if (len1 == 0 || len2 == 0) return f;
    f.from_lengths = true;
    const int shorter = len1 < len2 ? len1 : len2;
    const int longer = len1 < len2 ? len2 : len1;
    f.minlen = shorter;
    f.logmin = 1.0 / std::log10(static_cast<double>(shorter));
    f.logdiff =
        len1 == len2
            ? 1.0
            : 1.0 + 0.5 * std::log10(static_cast<double>(shorter) / static_cast<double>(longer));
    if (f.logdiff < min_logdiff) f.logdiff = min_logdiff;
    return f;
}

// ---------------------------------------------------------------------------------------------
// The penalties of a group
// ---------------------------------------------------------------------------------------------

GapSwitches calc_gap_coeff(const GroupRows& rows, std::vector<int>& gaps, Profile& profile,
                           bool struct_penalties, std::string_view gap_penalty_mask, int first,
                           int last, int prf_length, int gapcoef, int lencoef,
                           const GapSettings& settings, Reporter& reporter) {
    const int numseq = last - first;
    const bool dna = settings.dnaflag;
    int pcid = 0;
    if (numseq == 2)
        pcid = static_cast<int>(percentid(rows[static_cast<std::size_t>(first)],
                                          rows[static_cast<std::size_t>(first + 1)], prf_length));

    const GapSwitches sw = gap_switches(settings, struct_penalties, numseq, pcid);
    if (sw.variable_zones && settings.debug > 0) {
        char line[96];
        std::snprintf(line, sizeof line, "Using variable zones to set gap penalties (pcid = %d)\n",
                      pcid);
        if (settings.stderr_text != nullptr)
            settings.stderr_text->append(line);
        else
            std::fputs(line, stderr);
    }

    // The gap counts and the residue and hydrophilic sums in one pass over the rows (one
    // share of the workers for all three), side by side in one array of column sums.
    const GapSumsWanted wanted = gap_sums_wanted(sw, dna);
    const std::size_t len = static_cast<std::size_t>(prf_length);
    const int width =
        prf_length + (wanted.residue ? prf_length : 0) + (wanted.hydrophilic ? prf_length + 1 : 0);
    std::vector<int> all(static_cast<std::size_t>(width), 0);
    const CodeTable is_hydrophilic = hydrophilic_codes(settings.hyd_residues);
    sum_over_row_blocks(
        first, last, width, settings.workers, all.data(), [&](int from, int to, int* out) {
            add_gap_counts(rows, from, to, prf_length, settings.use_endgaps, out);
            int* next = out + prf_length;
            if (wanted.residue) {
                add_residue_weights(rows, from, to, prf_length, next);
                next += prf_length;
            }
            if (wanted.hydrophilic)
                add_hydrophilic_steps(rows, from, to, prf_length, is_hydrophilic, next);
        });
    GapColumnSums sums;
    auto part = [&](std::size_t from, std::size_t n) {
        return std::vector<int>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                all.begin() + static_cast<std::ptrdiff_t>(from + n));
    };
    sums.gaps = part(0, len);
    std::size_t next = len;
    if (wanted.residue) {
        sums.residue = part(next, len);
        next += len;
    }
    if (wanted.hydrophilic) sums.hydrophilic = hydrophilic_levels(part(next, len + 1), prf_length);
    std::vector<int> v_weight;
    if (!dna && !sw.nvar_pen) calc_v_penalties(rows, prf_length, first, last, v_weight);
    gap_coeff_from_sums(sums, v_weight, sw, gaps, profile, struct_penalties, gap_penalty_mask,
                        numseq, prf_length, gapcoef, lencoef, settings, reporter);
    return sw;
}

GapSumsWanted gap_sums_wanted(const GapSwitches& sw, bool dnaflag) {
    return {!dnaflag && !sw.npref_pen, !dnaflag && !sw.nhyd_pen};
}

void gap_coeff_from_sums(const GapColumnSums& sums, const std::vector<int>& v_weight,
                         const GapSwitches& sw, std::vector<int>& gaps, Profile& profile,
                         bool struct_penalties, std::string_view gap_penalty_mask, int numseq,
                         int prf_length, int gapcoef, int lencoef, const GapSettings& settings,
                         Reporter& reporter) {
    const bool dna = settings.dnaflag;
    const GapSumsWanted wanted = gap_sums_wanted(sw, dna);
    const std::size_t len = static_cast<std::size_t>(prf_length);
    gaps.assign(sums.gaps.begin(), sums.gaps.begin() + static_cast<std::ptrdiff_t>(len));
    std::vector<int> p_weight, h_weight;
    if (wanted.residue) {
        p_weight.assign(len + 2, 0);
        std::copy(sums.residue.begin(), sums.residue.begin() + static_cast<std::ptrdiff_t>(len),
                  p_weight.begin());
        finish_residue_weights(p_weight, prf_length, numseq);
    }
    if (wanted.hydrophilic)
        finish_hydrophilic_weights(sums.hydrophilic, prf_length, numseq, settings.debug, reporter,
                                   h_weight);

    const std::vector<int> gap_pos = gap_positions(gaps, prf_length, sw.gdist, dna);

    if (settings.debug > 1) {
        reporter.print("gap open %d gap ext %d\n", gapcoef, lencoef);
        reporter.print("gaps:\n");
        for (int i = 0; i < prf_length; ++i) reporter.print("%d ", at(gaps, i));
        reporter.print("\n");
        reporter.print("gap_pos:\n");
        for (int i = 0; i < prf_length; ++i) reporter.print("%d ", at(gap_pos, i));
        reporter.print("\n");
    }

    for (int c = 0; c < prf_length; ++c) {
        ProfileColumn& rec = profile[static_cast<std::size_t>(c + 1)];
        const int mark = at(gap_pos, c);
        // Worked in 64 bits: the factors below can take a base penalty near its limit past
        // the int range before the limit brings it back.
        std::int64_t open = 0;
        std::int64_t ext = 0;
        if (mark > 0) {
            const float s =
                static_cast<float>(numseq - at(gaps, c)) / static_cast<float>(numseq) * reduced_gap;
            open = static_cast<int>(s * static_cast<float>(gapcoef));
            ext = static_cast<int>(0.5 * lencoef);
        } else {
            open = dna ? gapcoef : local_penalty(gapcoef, c, p_weight, h_weight, v_weight, sw, dna);
            ext = lencoef;
            if (mark < 0) {
                // Near a gapped block: up to 4 times the penalty next to it, twice at gdist.
                const double factor = 2.0 + 2.0 * (sw.gdist + mark) / sw.gdist;
                open = static_cast<std::int64_t>(static_cast<double>(open) * factor);
            }
        }
        if (struct_penalties && c < static_cast<int>(gap_penalty_mask.size())) {
            const int v = gap_penalty_mask[static_cast<std::size_t>(c)] - '0';
            if (v > 0 && v < 10) {
                open *= v;
                ext *= v;
            }
        }
        rec[GAPCOL] = column_cost(open, settings.limits.open);
        rec[LENCOL] = column_cost(ext, settings.limits.ext);
    }

    // Free end gaps: nothing is charged before the first column or at the last.
    profile[0][GAPCOL] = profile[0][LENCOL] = 0;
    if (prf_length >= 0) {
        profile[static_cast<std::size_t>(prf_length)][GAPCOL] = 0;
        profile[static_cast<std::size_t>(prf_length)][LENCOL] = 0;
    }

    if (settings.debug > 0) {
        reporter.print("Opening penalties:\n");
        for (int i = 0; i <= prf_length; ++i)
            reporter.print(" %d:%d ", i, profile[static_cast<std::size_t>(i)][GAPCOL]);
        reporter.print("\n");
        reporter.print("Extension penalties:\n");
        for (int i = 0; i <= prf_length; ++i)
            reporter.print("%d:%d ", i, profile[static_cast<std::size_t>(i)][LENCOL]);
        reporter.print("\n");
    }
}

} // namespace malvorn
