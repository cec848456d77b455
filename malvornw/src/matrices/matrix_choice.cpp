// Expansion of packed substitution tables into working matrices, and the rules by which each
// stage chooses its matrix.
//
// Contents: cross-references and start-up; expansion; DNA transitions; selection rules;
// choice operations.
#include "matrices/matrix_choice.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "matrices/builtin_tables.h"

namespace malvorn {

namespace {

// Table positions whose pairs are DNA transitions: A-G, C-T and C-U in nucleic_acid_order.
constexpr int transition_pairs[][2] = {{0, 4}, {2, 11}, {2, 12}};

// Entry p becomes the residue code of the p-th letter of the order; positions past its end stay
// -1, which get_matrix skips. Each letter of a packed table needs a code here: get_matrix consumes
// no value for a position marked -1, so the values after it would slide onto the wrong pairs.
CrossReference xref_of(std::string_view order) {
    CrossReference x{};
    x.fill(-1);
    for (std::size_t p = 0; p < order.size() && p < x.size(); ++p)
        x[p] = static_cast<std::int16_t>(res_index(amino_acid_codes, order[p]));
    return x;
}

// fmt must hold exactly one %c, which receives the letter. '*' is let through without a message
// even when it has no code.
void report_unknown(std::string_view order, const char* fmt, Console& console) {
    for (char c : order)
        if (res_index(amino_acid_codes, c) < 0 && c != '*') console.error(fmt, c);
}

void clear(WorkingMatrix& w) {
    for (auto& row : w) row.fill(0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cross-references and start-up
// ---------------------------------------------------------------------------------------------

const CrossReference& def_aa_xref() {
    // Built on the first call and kept until the program ends, so a MatrixSelection may hold the
    // address of this object.
    static const CrossReference x = xref_of(amino_acid_order);
    return x;
}

const CrossReference& def_dna_xref() {
    static const CrossReference x = xref_of(nucleic_acid_order);
    return x;
}

void init_matrix(Console& console) {
    report_unknown(amino_acid_order, "residue %c in matrices is not recognised", console);
    report_unknown(nucleic_acid_order, "nucleic acid %c in matrices is not recognised", console);
    // Build both cross-references now, so no stage pays for it later.
    (void)def_aa_xref();
    (void)def_dna_xref();
}

// ---------------------------------------------------------------------------------------------
// Expansion
// ---------------------------------------------------------------------------------------------

int get_matrix(const std::int16_t* table, const CrossReference& xref, WorkingMatrix& w, bool neg,
               int scale, int debug, Reporter& console, int& mat_avscore) {
    // The whole matrix starts at 0, so codes the table does not cover (and the unused codes
    // between max_aa and the gap codes) score nothing, whatever the matrix held before.
    clear(w);

    int ndiag = 0;
    // k moves on only when both positions carry a letter, so the table must hold its values in
    // exactly this visiting order. In the DNA order G is position 4, so rows 0 to 3 use 1 + 2 + 3
    // + 4 = 10 values and the G-A score is table[10].
    std::size_t k = 0;
    for (int i = 0; i <= max_aa; ++i) {
        const int xi = xref[static_cast<std::size_t>(i)];
        if (xi == -1) continue; // no letter here: its row consumes no value
        for (int j = 0; j <= i; ++j) {
            const int xj = xref[static_cast<std::size_t>(j)];
            if (xj == -1) continue;
            const int v = table[k++] * scale;
            if (xi == xj) {
                w[xi][xi] = v;
                ++ndiag;
            } else {
                // Both halves are written because the codes need not rise in the order of the
                // table's letters, and because the sums below read only cells with i >= j.
                w[xi][xj] = v;
                w[xj][xi] = v;
            }
        }
    }
    const int m = ndiag - 1;

    // Extremes and sums over the lower triangle of the residue codes (64-bit sums: a user
    // table of large values at scale 100 would overflow 32 bits).
    int minval = w[0][0], maxval = w[0][0];
    std::int64_t s_all = 0, s_diag = 0;
    for (int i = 0; i <= max_aa; ++i) {
        for (int j = 0; j <= i; ++j) {
            const int v = w[i][j];
            if (v < minval) minval = v;
            if (v > maxval) maxval = v;
            s_all += v;
            if (i == j) s_diag += v;
        }
    }
    const std::int64_t s_off = s_all - s_diag;

    // With m = 1 both divisors below would be 0: (1 * 1) / 2 in integers and (1 - 1) / 2.0. At m =
    // 2 they are 2 and 1.
    if (m >= 2) {
        const std::int64_t av_score = s_all / ((m * m) / 2);
        const std::int64_t av_match = s_diag / m;
        // The cast truncates toward zero, and the sign is then flipped: a quotient of -7.5 becomes
        // -7 and mat_avscore 7. It is computed from the values before the shift below, so neg does
        // not affect it, and apply_transitions runs too late to change it.
        const int av_mismatch = static_cast<int>(static_cast<double>(s_off) / ((m * m - m) / 2.0));
        mat_avscore = -av_mismatch;
        if (debug > 1) {
            console.print("average mismatch score %d\n", av_mismatch);
            console.print("average match score %d\n", static_cast<int>(av_match));
            console.print("average score %d\n", static_cast<int>(av_score));
        }
    } else {
        // Averages over fewer than three residues divide by zero; such tables are refused
        // when they are read, so only a caller's own table can get here.
        console.error("matrix of %d residues has no average score", ndiag);
        mat_avscore = 0;
    }

    // Without neg the lowest score is raised to 0 and the others move up by the same amount: the
    // IUB table at scale 1 goes from -9..10 to 0..19. Only pairs of letters the table covers are
    // shifted, so uncovered codes stay at 0.
    if (!neg) {
        if (debug > 1) console.print("min %d max %d\n", minval, maxval);
        if (minval < 0) {
            for (int i = 0; i <= max_aa; ++i) {
                const int xi = xref[static_cast<std::size_t>(i)];
                if (xi == -1) continue;
                // This loop runs over the full square, unlike the reading loop, since both halves
                // need the shift. Each cell is shifted once as long as no letter occurs twice in
                // the order.
                for (int j = 0; j <= max_aa; ++j) {
                    const int xj = xref[static_cast<std::size_t>(j)];
                    if (xj != -1) w[xi][xj] -= minval;
                }
            }
        }
    }

    // Set after the shift, so these values are the same with and without neg: a residue against
    // either gap code scores 0, two gap codes score 1.
    for (int i = 0; i < gap_pos1; ++i) {
        w[i][gap_pos1] = w[gap_pos1][i] = 0;
        w[i][gap_pos2] = w[gap_pos2][i] = 0;
    }
    w[gap_pos1][gap_pos1] = w[gap_pos2][gap_pos2] = 1;
    w[gap_pos1][gap_pos2] = w[gap_pos2][gap_pos1] = 1;

    // One more than the number of letters placed, so 24 for the 23-letter protein order. The
    // choice operations below ignore it and use only w and mat_avscore.
    return ndiag + 1;
}

// Call this after get_matrix, which clears w and supplies the A-A score read here. With IUB scores
// of 10 and -9 and a weight of 0.5, the transition cells become 5; if the matrix was shifted to
// 0..19 first, they become 9, as 9.5 is truncated.
void apply_transitions(WorkingMatrix& w, const CrossReference& xref, float transition_weight) {
    // The weight is taken of the A-A cell (code 0), whatever the table's first letter.
    float weight = transition_weight;
    // Only NaN differs from itself. NaN passes both range tests below, and converting it, or a
    // product too large for int, is undefined; hence the zero and the clamping before the cast.
    if (weight != weight) weight = 0.0f;
    if (weight > max_transition_weight) weight = max_transition_weight;
    if (weight < -max_transition_weight) weight = -max_transition_weight;
    const int t = static_cast<int>(static_cast<float>(w[0][0]) * weight);
    for (const auto& pair : transition_pairs) {
        const int x = xref[static_cast<std::size_t>(pair[0])];
        const int y = xref[static_cast<std::size_t>(pair[1])];
        // A position without a letter has no cell, and -1 must not be used as an index.
        if (x == -1 || y == -1) continue;
        w[x][y] = w[y][x] = t;
    }
}

// ---------------------------------------------------------------------------------------------
// Selection rules
// ---------------------------------------------------------------------------------------------

namespace {

// The selection stores the addresses of the table and the cross-reference, not copies. For user
// tables these point into UserMatrices, which must stay in place and unchanged until get_matrix
// has read them.
MatrixSelection builtin(const std::int16_t* table, const CrossReference& xref) {
    MatrixSelection s;
    s.table = table;
    s.xref = &xref;
    return s;
}

MatrixSelection protein(const ProteinTable& t) {
    return builtin(t.data(), def_aa_xref());
}

MatrixSelection dna(const DnaTable& t) {
    MatrixSelection s = builtin(t.data(), def_dna_xref());
    // This flag makes the choice operations call apply_transitions after the expansion.
    s.dna = true;
    return s;
}

MatrixSelection user_table(const PackedTable& t, const CrossReference& x) {
    return builtin(t.data(), x);
}

// The series member for pcid: the first whose band (both ends included) holds it, else the
// first member with the fallback flag set.
MatrixSelection series_member(const UserMatrices& user, double pcid) {
    const UserMatrixSeries& series = user.matseries;
    int chosen = -1;
    // Where bands overlap, the earlier member wins: with 0..40 and 40..100, a pcid of 40 takes the
    // first. Bounds that leave a gap can miss a fractional pcid: 40.5 fits neither 0..40 nor
    // 41..100.
    for (int i = 0; i < series.nmat && i < max_series_members; ++i) {
        const SeriesMember& m = series.mat[static_cast<std::size_t>(i)];
        if (m.llimit <= pcid && pcid <= m.ulimit) {
            chosen = i;
            break;
        }
    }
    bool fallback = chosen < 0;
    if (fallback) chosen = 0;
    const SeriesMember& m = series.mat[static_cast<std::size_t>(chosen)];
    const auto slot = static_cast<std::size_t>(m.slot);
    MatrixSelection s = user_table(user.usermatseries[slot], user.aa_xrefseries[slot]);
    s.series_member = chosen;
    s.series_fallback = fallback;
    // A band of zero width would divide by zero, so it keeps the default scale. Inside a band the
    // scale climbs from 0.5 at llimit to 1.0 at ulimit: for 40..60 and pcid 50 it is 10 / 40 + 0.5
    // = 0.75.
    if (m.ulimit > m.llimit)
        s.scale = static_cast<float>((pcid - m.llimit) / (2.0 * (m.ulimit - m.llimit)) + 0.5);
    return s;
}

// The thresholds are strict, so a pcid of exactly 80 falls to the next lower branch. Names are
// compared exactly, and any name that is not built in ends at the user's series or single table.
MatrixSelection profile_protein(const Settings& settings, const UserMatrices& user, double pcid,
                                double minlen, bool distance_tree) {
    const std::string& name = settings.mtrxname;
    const bool fixed = settings.neg_matrix || !distance_tree; // one table whatever pcid
    MatrixSelection s;
    if (name == "blosum") {
        if (fixed) return protein(blosum40mt);
        if (pcid > 80) return protein(blosum80mt);
        if (pcid > 60) return protein(blosum62mt2);
        if (pcid > 40) return protein(blosum45mt);
        // Down to just above 20 the table stays blosum45mt and only the scale changes; blosum30mt
        // takes over at 20 and below.
        if (pcid > 30) {
            s = protein(blosum45mt);
            s.scale = 0.5f;
        } else if (pcid > 20) {
            s = protein(blosum45mt);
            s.scale = 0.6f;
        } else {
            s = protein(blosum30mt);
            s.scale = 0.6f;
        }
        return s;
    }
    if (name == "pam") {
        if (fixed) return protein(pam120mt);
        if (pcid > 80) return protein(pam20mt);
        if (pcid > 60) return protein(pam60mt);
        if (pcid > 40) return protein(pam120mt);
        return protein(pam350mt);
    }
    if (name == "gonnet") {
        // Kept in a local and stored at the end, because each assignment from protein() replaces
        // the whole selection, scale included.
        float scale = 0.375f;
        if (fixed) {
            s = protein(gon250mt);
        } else if (pcid > 35) {
            s = protein(gon80mt);
            scale = 0.1875f;
        } else if (pcid > 25) {
            // From a minlen above 99 the table for the smaller PAM distance is taken: gon120mt
            // rather than gon250mt here, gon160mt rather than gon350mt below.
            s = protein(minlen > 99 ? gon120mt : gon250mt);
        } else {
            s = protein(minlen > 99 ? gon160mt : gon350mt);
        }
        s.scale = scale;
        // get_matrix multiplies by this while expanding, so a stored 24 enters the matrix as 240.
        // The factor is also returned to the caller in ProfileMatrix.
        s.int_scale = 10;
        return s;
    }
    if (name == "id") return protein(idmat);
    if (settings.user_series) return series_member(user, pcid);
    return user_table(user.usermat, user.aa_xref);
}

} // namespace

// The choice depends on the settings alone, not on sequence identity or length. The gap factors
// gscale and ghscale are changed only for the "malvornw" DNA table and int_scale only for
// "gonnet"; they are set after the table, whose assignment would overwrite them.
MatrixSelection select_pairwise_matrix(const Settings& settings, const UserMatrices& user) {
    MatrixSelection s;
    if (settings.dnaflag) {
        const std::string& name = settings.pw_dnamtrxname;
        if (name == "iub") {
            s = dna(swgapdnamt);
        } else if (name == "malvornw") {
            s = dna(malvornvdnamt);
            s.gscale = 0.6667f;
            s.ghscale = 0.751f;
        } else {
            s = user_table(user.pw_userdnamat, user.pw_dna_xref);
            // user_table serves protein tables too and leaves this flag unset; without it a user's
            // DNA table would get no transition scores.
            s.dna = true;
        }
    } else {
        const std::string& name = settings.pw_mtrxname;
        if (name == "blosum") {
            s = protein(blosum30mt);
        } else if (name == "pam") {
            s = protein(pam350mt);
        } else if (name == "gonnet") {
            s = protein(gon250mt);
            s.int_scale = 10;
        } else if (name == "id") {
            s = protein(idmat);
        } else {
            s = user_table(user.pw_usermat, user.pw_aa_xref);
        }
    }
    return s;
}

MatrixSelection select_profile_matrix(const Settings& settings, const UserMatrices& user,
                                      double pcid, double minlen, bool distance_tree) {
    // pcid, minlen and distance_tree matter for proteins only; the DNA choice below goes by name
    // alone.
    if (!settings.dnaflag) return profile_protein(settings, user, pcid, minlen, distance_tree);
    MatrixSelection s;
    const std::string& name = settings.dnamtrxname;
    if (name == "iub") {
        s = dna(swgapdnamt);
    } else if (name == "malvornw") {
        s = dna(malvornvdnamt);
        s.scale = 0.66f;
    } else {
        s = user_table(user.userdnamat, user.dna_xref);
        s.dna = true;
    }
    if (name != "malvornw") s.scale = 1.0f;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Choice operations
// ---------------------------------------------------------------------------------------------

PairwiseMatrix choose_pairwise_matrix(const Settings& settings, const UserMatrices& user,
                                      Reporter& console, WorkingMatrix& w) {
    if (settings.debug > 1)
        console.print("matrix %s\n",
                      (settings.dnaflag ? settings.pw_dnamtrxname : settings.pw_mtrxname).c_str());
    const MatrixSelection s = select_pairwise_matrix(settings, user);
    PairwiseMatrix result;
    result.gscale = s.gscale;
    result.ghscale = s.ghscale;
    result.int_scale = s.int_scale;
    // neg is fixed to true, so pairwise scores keep their negative values whatever
    // settings.neg_matrix says.
    get_matrix(s.table, *s.xref, w, true, s.int_scale, settings.debug, console, result.mat_avscore);
    if (s.dna) apply_transitions(w, *s.xref, settings.transition_weight);
    return result;
}

ProfileMatrix choose_profile_matrix(const Settings& settings, const UserMatrices& user, double pcid,
                                    double minlen, bool distance_tree, bool& series_warned,
                                    Reporter& console, WorkingMatrix& w) {
    const MatrixSelection s = select_profile_matrix(settings, user, pcid, minlen, distance_tree);
    if (s.series_member >= 0) {
        // series_warned belongs to the caller, so the warning appears once for as long as the
        // caller keeps the same flag. The percentage shown is cut to a whole number, 39.7 as 39.
        if (s.series_fallback && !series_warned) {
            console.warning("\nSeries matrix not found for sequence percent identity = %d.\n"
                            "(Using first matrix in series as a default.)\n"
                            "This alignment may not be optimal!\n"
                            "SUGGESTION: Check your matrix series input file and try again.",
                            static_cast<int>(pcid));
            series_warned = true;
        }
        if (settings.debug > 0)
            console.print("pcid %d  matrix %d\n", static_cast<int>(pcid), s.series_member + 1);
    }
    ProfileMatrix result;
    result.scale = s.scale;
    result.int_scale = s.int_scale;
    // Here the setting decides: unless neg_matrix is on, the scores are shifted to start at 0, and
    // the transition scores that follow are then taken from the shifted A-A cell.
    get_matrix(s.table, *s.xref, w, settings.neg_matrix, s.int_scale, settings.debug, console,
               result.mat_avscore);
    if (s.dna) apply_transitions(w, *s.xref, settings.transition_weight);
    return result;
}

// Uses blosum45mt whatever matrix the settings name, with negative scores kept. Scores and the
// returned average are both 100 times the table's units, so they can be compared with each other
// but not with unscaled values.
int choose_score_matrix(Reporter& console, WorkingMatrix& w, int debug) {
    int mat_avscore = 0;
    get_matrix(blosum45mt.data(), def_aa_xref(), w, true, 100, debug, console, mat_avscore);
    return mat_avscore;
}

} // namespace malvorn
