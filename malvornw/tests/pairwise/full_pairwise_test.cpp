// Full dynamic-programming pairwise distances: gap costs, the passes and path recovery against
// an independent aligner, identities, and the pair loop's report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "aligned_store.h"
#include "pairwise/full_pairwise.h"
#include "pairwise_params.h"
#include "state/residue_codes.h"

namespace malvorn {
namespace {

using test::AlignedStore;
using test::codes;

// ---------------------------------------------------------------------------------------------
// Gap costs
// ---------------------------------------------------------------------------------------------

TEST(FullPairwiseGapCosts, StatedValues) {
    struct Case {
        bool dna;
        float go, ge;
        PairwiseMatrix matrix;
        int n, m;
        int g, gh;
    } cases[] = {
        // Gonnet 250: trunc(2 x 82 x (10 + ln 120)) = 2425; trunc(10 x 0.1) = 1.
        {false, 10.0f, 0.1f, {1.0f, 1.0f, 10, 82}, 120, 200, 2425, 1},
        {false, 10.0f, 0.1f, {1.0f, 1.0f, 10, 82}, 200, 120, 2425, 1},
        // Without an average score: trunc(2 x (10 + ln 120) x 100) = 2957; trunc(100 x 0.1).
        {false, 10.0f, 0.1f, {1.0f, 1.0f, 100, 0}, 120, 200, 2957, 10},
        // The program's own DNA table: trunc(2 x 15 x 100 x 0.6667), trunc(100 x 6.66 x 0.751).
        {true, 15.0f, 6.66f, {0.6667f, 0.751f, 100, 0}, 10, 20, 2000, 500},
    };
    for (const Case& c : cases) {
        const GapCosts costs = pairwise_gap_costs(c.dna, c.go, c.ge, c.matrix, c.n, c.m);
        EXPECT_EQ(costs.g, c.g) << c.n << " " << c.m;
        EXPECT_EQ(costs.gh, c.gh);
    }
}

TEST(FullPairwiseGapCosts, FromTheChosenMatrices) {
    Settings settings;
    UserMatrices user;
    std::ostringstream out;
    std::istringstream in;
    Console console(out, in);
    WorkingMatrix w{};
    const PairwiseMatrix gonnet = choose_pairwise_matrix(settings, user, console, w);
    GapCosts costs = pairwise_gap_costs(false, 10.0f, 0.1f, gonnet, 120, 200);
    EXPECT_EQ(costs.g, 2425);
    EXPECT_EQ(costs.gh, 1);

    settings.dnaflag = true;
    settings.pw_dnamtrxname = "malvornw";
    const PairwiseMatrix own = choose_pairwise_matrix(settings, user, console, w);
    costs = pairwise_gap_costs(true, 15.0f, 6.66f, own, 120, 200);
    EXPECT_EQ(costs.g, 2000);
    EXPECT_EQ(costs.gh, 500);
}

// ---------------------------------------------------------------------------------------------
// Passes and path recovery
// ---------------------------------------------------------------------------------------------

// A small matrix: +10 for identical residues, -5 otherwise (gap code cells as the matrices
// give them).
WorkingMatrix simple_matrix() {
    WorkingMatrix w{};
    for (int a = 0; a <= max_aa; ++a)
        for (int b = 0; b <= max_aa; ++b)
            w[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = a == b ? 10 : -5;
    for (int a : {gap_pos1, gap_pos2})
        for (int b : {gap_pos1, gap_pos2})
            w[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = 1;
    return w;
}

TEST(FullPairwiseDp, HandCheckedSmallAlignments) {
    const WorkingMatrix w = simple_matrix();
    struct Case {
        std::string a, b;
        int g, gh;
        int maxscore, sb1, sb2, se1, se2;
        std::vector<int> path;
        float identity; // 100 x identical pairs
    } cases[] = {
        {"ACDE", "ACDE", 20, 5, 40, 1, 1, 4, 4, {0, 0, 0, 0}, 400.0f},
        // Local: the mismatching ends are left out.
        {"WACDW", "YACDY", 20, 5, 30, 2, 2, 4, 4, {0, 0, 0}, 300.0f},
        // One residue of the first against a gap: 6 x 10 - (20 + 5).
        {"ACDEFGH", "ACDFGH", 20, 5, 35, 1, 1, 7, 6, {0, 0, 0, -1, 0, 0, 0}, 600.0f},
        // Two residues of the second against gaps: 6 x 10 - (10 + 2 x 5).
        {"ACDFGH", "ACDEKFGH", 10, 5, 40, 1, 1, 6, 8, {0, 0, 0, 2, 0, 0, 0}, 600.0f},
        // A gap dearer than a mismatch: substitution instead.
        {"ACDEFG", "ACDKFG", 100, 5, 45, 1, 1, 6, 6, {0, 0, 0, 0, 0, 0}, 500.0f},
        // No positive cell: nothing aligned.
        {"AAA", "CCC", 20, 5, 0, 1, 1, 0, 0, {}, 0.0f},
    };
    for (const Case& c : cases) {
        FullPairAligner aligner(w, 20);
        const auto s1 = codes(c.a), s2 = codes(c.b);
        const FullPairResult r = aligner.align(s1, static_cast<int>(c.a.size()), s2,
                                               static_cast<int>(c.b.size()), {c.g, c.gh});
        EXPECT_EQ(r.maxscore, c.maxscore) << c.a << " / " << c.b;
        EXPECT_EQ(r.sb1, c.sb1) << c.a;
        EXPECT_EQ(r.sb2, c.sb2) << c.a;
        EXPECT_EQ(r.se1, c.se1) << c.a;
        EXPECT_EQ(r.se2, c.se2) << c.a;
        std::vector<int> path(aligner.path().begin() + 1,
                              aligner.path().begin() + aligner.print_ptr());
        EXPECT_EQ(path, c.path) << c.a;
        EXPECT_FLOAT_EQ(aligner.tracepath(r.sb1, r.sb2), c.identity) << c.a;
    }
}

TEST(FullPairwiseDp, PathEntriesMergeDeletionsAndPutInsertionsFirst) {
    const WorkingMatrix w = simple_matrix();
    FullPairAligner aligner(w, 10);
    const auto s = codes("ACDEFG");
    aligner.start_pair(s.data(), s.data(), {20, 5});
    aligner.del(1);
    aligner.del(2); // merged with the pending deletion
    aligner.add(4); // recorded ahead of the deletion
    aligner.add(1);
    std::vector<int> path(aligner.path().begin() + 1, aligner.path().begin() + aligner.print_ptr());
    EXPECT_EQ(path, (std::vector<int>{4, 1, -3}));
}

// The forward pass as its steps read, one cell after the other in row order.
struct PlainForward {
    int maxscore = 0, se1 = 0, se2 = 0;
};

PlainForward plain_forward(const WorkingMatrix& w, const std::vector<char>& s1,
                           const std::vector<char>& s2, int n, int m, int g, int gh) {
    std::vector<int> HH(static_cast<std::size_t>(m) + 1, 0), DD(HH.size(), -g);
    PlainForward out;
    auto code = [](char c) { return static_cast<std::size_t>(static_cast<unsigned char>(c)); };
    for (int r = 1; r <= n; ++r) {
        int p = 0, h = 0, f = -g;
        for (int c = 1; c <= m; ++c) {
            const auto k = static_cast<std::size_t>(c);
            f = f - gh;
            if (h - g - gh > f) f = h - g - gh;
            DD[k] = DD[k] - gh;
            if (HH[k] - g - gh > DD[k]) DD[k] = HH[k] - g - gh;
            h = p + w[code(s1[static_cast<std::size_t>(r)])][code(s2[k])];
            if (f > h) h = f;
            if (DD[k] > h) h = DD[k];
            if (h < 0) h = 0;
            p = HH[k];
            HH[k] = h;
            if (h > out.maxscore) {
                out.maxscore = h;
                out.se1 = r;
                out.se2 = c;
            }
        }
    }
    return out;
}

TEST(FullPairwiseDp, ForwardPassFindsTheSameBestCellAsTheCellByCellScan) {
    // Small alphabets and repeats give many cells of equal score: the first in row order must
    // win. Odd and even numbers of rows, single rows and columns.
    const WorkingMatrix w = simple_matrix();
    unsigned x = 11;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % r;
    };
    for (int trial = 0; trial < 300; ++trial) {
        const std::string alphabet = trial % 3 == 0   ? "AC"
                                     : trial % 3 == 1 ? "ACDE"
                                                      : "ACDEFGHIKLMNPQRSTVWY";
        auto random_seq = [&](int len) {
            std::string s;
            for (int k = 0; k < len; ++k)
                s += alphabet[next(static_cast<unsigned>(alphabet.size()))];
            return s;
        };
        const int n = 1 + static_cast<int>(next(trial < 40 ? 3 : 40));
        const int m = 1 + static_cast<int>(next(trial < 80 ? 3 : 40));
        const std::string a = random_seq(n), b = random_seq(m);
        const int g = static_cast<int>(next(30)), gh = static_cast<int>(next(6));
        const auto s1 = codes(a), s2 = codes(b);
        FullPairAligner aligner(w, 50);
        aligner.start_pair(s1.data(), s2.data(), {g, gh});
        aligner.forward_pass(s1.data(), s2.data(), n, m);
        const PlainForward expected = plain_forward(w, s1, s2, n, m, g, gh);
        EXPECT_EQ(aligner.maxscore(), expected.maxscore) << a << " / " << b;
        EXPECT_EQ(aligner.se1(), expected.se1) << a << " / " << b;
        EXPECT_EQ(aligner.se2(), expected.se2) << a << " / " << b;
    }
}

// Runs Biopython's local aligner (the same affine costs: opening g + gh, each further position
// gh) and returns its scores, one per pair; empty when Biopython is not available.
std::vector<int>
biopython_local_scores(const std::vector<std::pair<std::string, std::string>>& pairs, int g,
                       int gh) {
    std::string script = "import sys\n"
                         "from Bio import Align\n"
                         "a = Align.PairwiseAligner()\n"
                         "a.mode = 'local'\n"
                         "a.match_score = 10\n"
                         "a.mismatch_score = -5\n";
    script += "a.open_gap_score = -" + std::to_string(g + gh) + "\n";
    script += "a.extend_gap_score = -" + std::to_string(gh) + "\n";
    script += "for line in sys.stdin:\n"
              "    x, y = line.split()\n"
              "    print(int(a.score(x, y)))\n";
    char dir[] = "/tmp/malvorn_bioXXXXXX";
    if (!mkdtemp(dir)) return {};
    const std::string script_path = std::string(dir) + "/local.py";
    const std::string input_path = std::string(dir) + "/pairs.txt";
    if (std::FILE* f = std::fopen(script_path.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    if (std::FILE* f = std::fopen(input_path.c_str(), "w")) {
        for (const auto& [x, y] : pairs) std::fprintf(f, "%s %s\n", x.c_str(), y.c_str());
        std::fclose(f);
    }
    const std::string command =
        "/usr/bin/python3 " + script_path + " < " + input_path + " 2>/dev/null";
    std::vector<int> scores;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        int v;
        while (std::fscanf(p, "%d", &v) == 1) scores.push_back(v);
        pclose(p);
    }
    std::remove(script_path.c_str());
    std::remove(input_path.c_str());
    rmdir(dir);
    if (scores.size() != pairs.size()) return {};
    return scores;
}

TEST(FullPairwiseDp, BestLocalScoresAgreeWithBiopython) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    std::vector<std::pair<std::string, std::string>> pairs;
    unsigned x = 2024;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 16) % r;
    };
    const std::string alphabet = "ACDEFGHIKLMNPQRSTVWY";
    for (int k = 0; k < 40; ++k) {
        std::string a;
        const unsigned len = 5 + next(60);
        for (unsigned i = 0; i < len; ++i) a += alphabet[next(k % 2 ? 4 : 20)];
        // A mutated copy: substitutions, insertions and deletions.
        std::string b;
        for (char c : a) {
            const unsigned roll = next(10);
            if (roll == 0) continue;
            if (roll == 1) b += alphabet[next(20)];
            if (roll == 2) b += alphabet[next(20)];
            b += c;
        }
        if (b.empty()) b = "W";
        pairs.emplace_back(a, b);
    }
    const int g = 15, gh = 4;
    const std::vector<int> expected = biopython_local_scores(pairs, g, gh);
    if (expected.empty()) GTEST_SKIP() << "Biopython not available";
    const WorkingMatrix w = simple_matrix();
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto& [a, b] = pairs[k];
        FullPairAligner aligner(w, 200);
        const auto s1 = codes(a), s2 = codes(b);
        const FullPairResult r =
            aligner.align(s1, static_cast<int>(a.size()), s2, static_cast<int>(b.size()), {g, gh});
        EXPECT_EQ(r.maxscore, expected[k]) << a << " / " << b;
        // The recovered path between the start and end cells scores the same.
        // Adjacent entries of one kind are one gap.
        int score = 0, p1 = r.sb1, p2 = r.sb2, last = 0;
        for (int e = 1; e < aligner.print_ptr(); ++e) {
            const int entry = aligner.path()[static_cast<std::size_t>(e)];
            if (entry != 0 && last != 0 && (entry > 0) == (last > 0)) score += g;
            if (entry == 0) {
                score += s1[static_cast<std::size_t>(p1++)] == s2[static_cast<std::size_t>(p2++)]
                             ? 10
                             : -5;
            } else {
                const int k2 = entry > 0 ? entry : -entry;
                score -= g + gh * k2;
                (entry > 0 ? p2 : p1) += k2;
            }
            last = entry;
        }
        EXPECT_EQ(score, expected[k]) << a << " / " << b;
        EXPECT_EQ(p1, r.se1 + 1);
        EXPECT_EQ(p2, r.se2 + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The pair loop
// ---------------------------------------------------------------------------------------------

std::string random_protein(int len, unsigned seed) {
    std::string s;
    for (int i = 0; i < len; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += "ACDEFGHIKLMNPQRSTVWY"[(seed >> 16) % 20];
    }
    return s;
}

// The pair loop on sequences istart + 1.. against jstart + 1.. with the values the pairwise step
// gives it: the working settings loaded and the matrix chosen (what the choice prints is left
// out), one pair after the other.
int run_pairalign(AlignedStore& t, int istart, int iend, int jstart, int jend) {
    load_working_settings(t.settings);
    return pairalign(t.store, test::chosen_full_pair_params(t.settings), t.store.tmat(), t.reporter,
                     istart, iend, jstart, jend, 1);
}

TEST(FullPairwiseLoop, IdenticalProteinsGiveIdentity100AndTheReportLine) {
    const std::string s = random_protein(100, 1);
    AlignedStore t({{"a", s}, {"b", s}});
    EXPECT_EQ(run_pairalign(t, 0, 2, 0, 2), 1);
    EXPECT_DOUBLE_EQ(t.store.tmat()[1][2], 0.0);
    EXPECT_DOUBLE_EQ(t.store.tmat()[2][1], 0.0);
    EXPECT_EQ(t.reporter.text, "\nSequences (1:2) Aligned. Score:  100");
}

TEST(FullPairwiseLoop, IdentityIsOverTheShorterResidueCountOfTheLocalAlignment) {
    const std::string outer = random_protein(300, 5);
    AlignedStore t({{"long", outer},
                    {"inner", outer.substr(120, 50)},
                    // W run aligned; the A before it is left out of the local alignment.
                    {"w1", "APPPPWWWWWWWWWW"},
                    {"w2", "AGGGGWWWWWWWWWW"},
                    {"gaps", "-----"},
                    {"empty", ""}});
    run_pairalign(t, 0, 6, 0, 6);
    const auto& tmat = t.store.tmat();
    EXPECT_DOUBLE_EQ(tmat[1][2], 0.0);
    const float w_identity = 1000.0f / 15.0f;
    EXPECT_DOUBLE_EQ(tmat[3][4], (100.0 - static_cast<double>(w_identity)) / 100.0);
    EXPECT_DOUBLE_EQ(tmat[1][5], 1.0); // no residues: identity 0
    EXPECT_DOUBLE_EQ(tmat[1][6], 1.0); // empty: not aligned at all
    const std::string out = t.reporter.text;
    EXPECT_NE(out.find("\nSequences (1:2) Aligned. Score:  100"), std::string::npos);
    EXPECT_NE(out.find("\nSequences (3:4) Aligned. Score:  66"), std::string::npos);
    EXPECT_NE(out.find("\nSequences (1:5) Aligned. Score:  0"), std::string::npos);
    EXPECT_EQ(out.find("(1:6)"), std::string::npos);
    EXPECT_EQ(out.find("(5:6)"), std::string::npos);
}

TEST(FullPairwiseLoop, OnlyPairsWithANewSequenceAreAligned) {
    AlignedStore t({{"a", "ACDEFGHIK"}, {"b", "ACDEFGHIK"}, {"c", "ACDEFGHIK"}});
    auto& tmat = t.store.tmat();
    tmat[1][2] = tmat[2][1] = 0.42;
    const int new_seq = 3;
    run_pairalign(t, 0, 3, new_seq - 2, 3);
    EXPECT_DOUBLE_EQ(tmat[1][2], 0.42);
    EXPECT_DOUBLE_EQ(tmat[1][3], 0.0);
    EXPECT_DOUBLE_EQ(tmat[2][3], 0.0);
    EXPECT_EQ(t.reporter.text, "\nSequences (1:3) Aligned. Score:  100"
                               "\nSequences (2:3) Aligned. Score:  100");
}

TEST(FullPairwiseLoop, HugeGapPenaltiesStillAlignWithoutGaps) {
    // Gap costs beyond any score the pair can reach only forbid gaps: identical sequences stay
    // 100% identical, and a single substitution in 100 residues leaves 99 identities.
    const std::string s = random_protein(100, 7);
    std::string changed = s;
    changed[50] = changed[50] == 'W' ? 'A' : 'W';
    for (float go : {1.0e7f, 1.0e9f, std::numeric_limits<float>::infinity()}) {
        for (float ge : {0.1f, 1.0e7f, std::numeric_limits<float>::infinity()}) {
            AlignedStore t({{"a", s}, {"b", s}, {"c", changed}});
            t.settings.prot_pw_go_penalty = go;
            t.settings.prot_pw_ge_penalty = ge;
            run_pairalign(t, 0, 3, 0, 3);
            EXPECT_EQ(t.reporter.text, "\nSequences (1:2) Aligned. Score:  100"
                                       "\nSequences (1:3) Aligned. Score:  99"
                                       "\nSequences (2:3) Aligned. Score:  99")
                << go << " " << ge;
        }
    }
}

TEST(FullPairwiseLoop, DebugReportShowsCostsPathAndCompScore) {
    AlignedStore t({{"a", "ACDE"}, {"b", "ACDE"}});
    t.settings.debug = 2;
    run_pairalign(t, 0, 2, 0, 2);
    const std::string out = t.reporter.text;
    // Gonnet at scale 10: g = trunc(2 x 82 x (10 + ln 4)), gh = 1.
    EXPECT_NE(out.find("go 1867 ge 1\n0 0 0 0 Sequences (1:2) Aligned. Score: 100 CompScore:  "),
              std::string::npos)
        << out;

    // A sequence of gaps only has no residues to divide the score by: both scores are 0 and the
    // path is empty (gap codes score 0 against residues, so no cell is positive).
    AlignedStore gaps({{"a", "ACDE"}, {"b", "----"}});
    gaps.settings.debug = 2;
    run_pairalign(gaps, 0, 2, 0, 2);
    EXPECT_NE(
        gaps.reporter.text.find("go 1867 ge 1\nSequences (1:2) Aligned. Score: 0 CompScore:  0\n"),
        std::string::npos)
        << gaps.reporter.text;
    EXPECT_DOUBLE_EQ(gaps.store.tmat()[1][2], 1.0);
}

} // namespace
} // namespace malvorn
