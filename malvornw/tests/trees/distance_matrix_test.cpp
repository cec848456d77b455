// Distances from an alignment: counts, corrections, saturation, gap and ambiguity rules, and the
// report lines, on small aligned fixtures counted by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aligned_store.h"
#include "state/residue_codes.h"
#include "trees/distance_matrix.h"

namespace malvorn {
namespace {

using test::AlignedStore;

// Nucleotide letters are looked up in the amino acid table too, so both kinds of sequence share
// one set of codes.
int code(char c) {
    return res_index(amino_acid_codes, c);
}

// A FILE* that collects what is written into a string.
class MemoryFile {
  public:
    // The stream keeps the addresses of buffer_ and size_ and writes to them later, so the object
    // must stay where it was built.
    MemoryFile() : file_(open_memstream(&buffer_, &size_)) {}
    // Closing comes first because it may still update buffer_; the memory belongs to the caller
    // and is released with free afterwards.
    ~MemoryFile() {
        if (file_) std::fclose(file_);
        std::free(buffer_);
    }
    std::FILE* get() { return file_; }
    // The flush is required: buffer_ and size_ describe the written text only after a flush or a
    // close. The stream stays open, so more can be written and text() called again.
    std::string text() {
        std::fflush(file_);
        return std::string(buffer_, size_);
    }

  private:
    // These two are declared before file_ so that their initial values are set before
    // open_memstream receives their addresses; in the other order the initialisers would run after
    // the stream was opened.
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// One pair of aligned sequences with its settings, the distance expected for it, and whether the
// correction is expected to give up and use its fixed limit.
struct PairCase {
    std::string a, b;
    DistanceSettings opts;
    double distance;
    bool saturated;
};

// Runs the whole matrix function on a store of just two sequences, each column used once. The
// saturation count and the console text are handed back only when the caller passes a place for
// them.
double dna_pair(const std::string& a, const std::string& b, const DistanceSettings& opts,
                int* saturated = nullptr, std::string* console = nullptr) {
    AlignedStore t({{"a", a}, {"b", b}}, true);
    auto& store = t.store;
    const int sat = dna_distance_matrix(store, 1, 2, identity_positions(store.seqlen_array[1]),
                                        opts, store.tmat(), t.reporter, nullptr, false);
    if (saturated) *saturated = sat;
    if (console) *console = t.reporter.text;
    // The distance must be written to both halves of the table.
    EXPECT_DOUBLE_EQ(store.tmat()[1][2], store.tmat()[2][1]);
    return store.tmat()[1][2];
}

// The protein counterpart of dna_pair. The protein function takes no reporter, so there is no
// console text to hand back.
double prot_pair(const std::string& a, const std::string& b, const DistanceSettings& opts,
                 int* saturated = nullptr) {
    AlignedStore t({{"a", a}, {"b", b}});
    auto& store = t.store;
    const int sat = prot_distance_matrix(store, 1, 2, identity_positions(store.seqlen_array[1]),
                                         opts, store.tmat(), nullptr, false);
    if (saturated) *saturated = sat;
    EXPECT_EQ(t.reporter.text, ""); // protein pairs never warn
    return store.tmat()[1][2];
}

// ---------------------------------------------------------------------------------------------
// Residues and columns
// ---------------------------------------------------------------------------------------------

TEST(DistanceResidues, TransitionsAndAmbiguities) {
    EXPECT_TRUE(transition(code('A'), code('G')));
    EXPECT_TRUE(transition(code('G'), code('A')));
    EXPECT_TRUE(transition(code('C'), code('T')));
    EXPECT_TRUE(transition(code('T'), code('C')));
    EXPECT_FALSE(transition(code('C'), code('U'))); // U is not T
    EXPECT_FALSE(transition(code('A'), code('T')));
    EXPECT_FALSE(transition(code('A'), code('A')));
    // The second argument decides whether ambiguity letters are singled out: with false N, R, Y, B
    // and X are, with true they pass as ordinary residues. The plain bases are not singled out
    // with false.
    for (char c : std::string("ACGTU")) EXPECT_FALSE(is_ambiguity(code(c), false)) << c;
    for (char c : std::string("NRYBX")) {
        EXPECT_TRUE(is_ambiguity(code(c), false)) << c;
        EXPECT_FALSE(is_ambiguity(code(c), true)) << c;
    }
}

TEST(DistanceResidues, GapColumnsOfTheRange) {
    AlignedStore t({{"a", "AC-GT"}, {"b", "ACGG-"}, {"c", "-CGGT"}});
    // Element l is 1 when any sequence of the range has a gap in column l, and element 0 is
    // unused. Here a has its gap in column 3, b in 5 and c in 1, so leaving a out below clears
    // column 3 only.
    const std::vector<char> all = tree_gap_delete(t.store, 1, 3);
    EXPECT_EQ(all, (std::vector<char>{0, 1, 0, 1, 0, 1}));
    // Only sequences 2 and 3.
    EXPECT_EQ(tree_gap_delete(t.store, 2, 3), (std::vector<char>{0, 1, 0, 0, 0, 1}));
}

// ---------------------------------------------------------------------------------------------
// Nucleic acid
// ---------------------------------------------------------------------------------------------

TEST(DistanceDna, CountsAndKimuraCorrection) {
    // The settings are filled by position: tossgaps, then kimura, then the use of ambiguities.
    // Reordering the fields would silently change what these cases test.
    const DistanceSettings plain{}, kimura{false, true, false}, amb{false, false, true};
    // A->G at 1 (transition), A->T at 9 (transversion): e 10, p = q = 0.1.
    const std::string a = "ACGTACGTAC", b = "GCGTACGTTC";
    // The corrected distance is 0.5 ln(a) + 0.25 ln(b) with a = 1 / (1 - 2p - q) and b = 1 / (1 -
    // 2q). When either denominator is zero or negative there is no logarithm to take, and the pair
    // gets 3.5 and counts as saturated. The last case stays inside the limits: 1 - 0.5 - 0.25 =
    // 0.25 gives a = 4, and 1 - 0.5 = 0.5 gives b = 2, about 0.866 in all.
    const PairCase cases[] = {
        {a, b, plain, 0.2, false},
        // 0.5 ln(1 / 0.7) + 0.25 ln(1 / 0.8)
        {a, b, kimura, 0.23412335979791865, false},
        // The gap (column 5) and the N (column 9) leave 8 identical sites.
        {a, "ACGT-CGTNC", plain, 0.0, false},
        // With ambiguities the N counts as a transversion: 1 of 9.
        {a, "ACGT-CGTNC", amb, 1.0 / 9.0, false},
        // U against T is a transversion: 1 of 4.
        {"ACGU", "ACGT", plain, 0.25, false},
        // p = q = 0.5: 1 - 2p - q < 0.
        {"AAAA", "GGTT", kimura, 3.5, true},
        // 2p + q = 1 exactly.
        {"AAAA", "GGAA", kimura, 3.5, true},
        // q = 0.5 exactly.
        {"AAAA", "TTAA", kimura, 3.5, true},
        // Just below: p = 0.25, q = 0.25: a = 4, b = 2.
        {"AAAA", "GTAA", kimura, 0.5 * std::log(4.0) + 0.25 * std::log(2.0), false},
    };
    for (const PairCase& c : cases) {
        // Starting from -1, which no case expects, shows up a count that was not handed back.
        int saturated = -1;
        EXPECT_NEAR(dna_pair(c.a, c.b, c.opts, &saturated), c.distance, 1e-12)
            << c.a << " / " << c.b;
        // The matrix function returns the number of saturated pairs, and with one pair that is 0
        // or 1.
        EXPECT_EQ(saturated, c.saturated ? 1 : 0) << c.a << " / " << c.b;
    }
}

TEST(DistanceDna, TossgapsLeavesOutEveryGappedColumnOfTheRange) {
    // Only c has a gap, in column 5, while a and b differ in columns 1 and 9. Dropping the gapped
    // column for the whole range leaves the pair a, b with 2 differences in 9 sites; without
    // tossgaps it keeps all 10.
    AlignedStore t({{"a", "ACGTACGTAC"}, {"b", "GCGTACGTTC"}, {"c", "ACGT-CGTAC"}}, true);
    auto& store = t.store;
    DistanceSettings opts;
    opts.tossgaps = true;
    dna_distance_matrix(store, 1, 3, identity_positions(10), opts, store.tmat(), t.reporter,
                        nullptr, false);
    EXPECT_DOUBLE_EQ(store.tmat()[1][2], 2.0 / 9.0); // column 5 left out for this pair too
    opts.tossgaps = false;
    dna_distance_matrix(store, 1, 3, identity_positions(10), opts, store.tmat(), t.reporter,
                        nullptr, false);
    EXPECT_DOUBLE_EQ(store.tmat()[1][2], 2.0 / 10.0);
}

TEST(DistanceDna, NonOverlappingPairsWarnAndGetZero) {
    // Both ways of calculating are tried, since without a single shared site neither the plain
    // proportion nor the correction has anything to divide by.
    for (bool kimura : {false, true}) {
        std::string console;
        DistanceSettings opts;
        opts.kimura = kimura;
        // Each column has a gap in one of the two sequences, so no site is left to compare.
        EXPECT_DOUBLE_EQ(dna_pair("AC--", "--GT", opts, nullptr, &console), 0.0);
        EXPECT_EQ(console, "\n WARNING: sequences 1 and 2 are non-overlapping\n");
    }
}

TEST(DistanceDna, BootstrapColumnsAndARangeInsideTheStore) {
    // x lies outside the range 2 to 3 and differs from both others in the drawn columns, so
    // reading it by mistake would give 1.0 instead of 0.75.
    AlignedStore t({{"x", "TTTT"}, {"a", "ACGT"}, {"b", "GCGT"}}, true);
    auto& store = t.store;
    // Column 1 drawn three times, column 2 once: 3 transitions of 4 sites.
    const std::vector<int> positions = {0, 1, 1, 2, 1};
    dna_distance_matrix(store, 2, 3, positions, DistanceSettings{}, store.tmat(), t.reporter,
                        nullptr, false);
    // Sequences 2 and 3 are the first and second of the range, so their distance is at [1][2] and
    // not at [2][3].
    EXPECT_DOUBLE_EQ(store.tmat()[1][2], 0.75); // written at range positions
}

TEST(DistanceDna, ReportHeaderAndPairLines) {
    AlignedStore t({{"a", "ACGTACGTAC"}, {"b", "GCGTACGTTC"}}, true);
    auto& store = t.store;
    MemoryFile report;
    // With tossgaps and kimura both set, the header contains both of its optional paragraphs. The
    // sequences have no gaps, so the length stays 10.
    DistanceSettings opts{true, true, false};
    dna_distance_matrix(store, 1, 2, identity_positions(10), opts, store.tmat(), t.reporter,
                        report.get(), true);
    EXPECT_EQ(report.text(),
              "\n"
              "\n DIST   = percentage divergence (/100)"
              "\n p      = rate of transition (A <-> G; C <-> T)"
              "\n q      = rate of transversion"
              "\n Length = number of sites used in comparison"
              "\n"
              "\n All sites with gaps (in any sequence) deleted!"
              "\n"
              "\n Distances corrected by Kimura's 2 parameter model:"
              "\n\n Kimura, M. (1980) A simple method for estimating evolutionary rates of base"
              "\n substitutions through comparative studies of nucleotide sequences."
              "\n J. Mol. Evol., 16, 111-120."
              "\n\n"
              "   1 vs.   2:  DIST =  0.2341; p = 0.1000; q = 0.1000; length =     10\n");
}

// ---------------------------------------------------------------------------------------------
// Protein
// ---------------------------------------------------------------------------------------------

TEST(DistanceProtein, ObservedAndCorrectedDistances) {
    const DistanceSettings plain{}, kimura{false, true, false};
    // Builds a pair whose observed distance is different / (same + different): the first sequence
    // is all A, the second has W in its last places. For 9 and 1 that is 0.1.
    auto differing = [](int same, int different) {
        return std::make_pair(std::string(static_cast<std::size_t>(same + different), 'A'),
                              std::string(static_cast<std::size_t>(same), 'A') +
                                  std::string(static_cast<std::size_t>(different), 'W'));
    };
    // Below 0.75 the correction is the formula -ln(1 - d - d * d / 5). From 0.75 to 0.93 it reads
    // the conversion table, which has one entry per 0.001 in hundredths of the distance: 0.80 is
    // (0.80 - 0.75) * 1000 = entry 50, whose 246 gives 2.46. Above 0.93, as with 14 / 15, the
    // distance is set to 10.0 and the pair counts as saturated. Without the correction the same
    // pair keeps its observed value and is not saturated.
    struct Case {
        int same, different;
        DistanceSettings opts;
        double distance;
        bool saturated;
    } cases[] = {
        {9, 1, plain, 0.1, false},
        {9, 1, kimura, 0.10758521067993743, false}, // -ln(1 - 0.1 - 0.01 / 5)
        {10, 0, kimura, 0.0, false},
        {1, 3, kimura, 1.95, false},  // 0.75: the first table entry
        {1, 4, kimura, 2.46, false},  // 0.80: entry 50
        {7, 93, kimura, 9.88, false}, // 0.93: the last entry
        {1, 14, kimura, 10.0, true},  // above 0.93
        {1, 14, plain, 14.0 / 15.0, false},
    };
    for (const Case& c : cases) {
        const auto [a, b] = differing(c.same, c.different);
        int saturated = -1;
        EXPECT_NEAR(prot_pair(a, b, c.opts, &saturated), c.distance, 1e-12)
            << c.same << "/" << c.different;
        EXPECT_EQ(saturated, c.saturated ? 1 : 0);
    }
}

TEST(DistanceProtein, GapsAndNonOverlappingPairs) {
    // A column is skipped when either side has a gap. The first pair keeps three identical sites,
    // the second keeps none and gets zero without a warning, and the third keeps four, of which W
    // against E differs.
    EXPECT_DOUBLE_EQ(prot_pair("AC-DW", "ACKD-", DistanceSettings{}), 0.0);
    EXPECT_DOUBLE_EQ(prot_pair("AC--", "--DE", DistanceSettings{}), 0.0);
    EXPECT_DOUBLE_EQ(prot_pair("ACKDW", "AC-DE", DistanceSettings{}), 0.25);
}

TEST(DistanceProtein, ReportHeaderAndPairLines) {
    // b and c are identical and each differs from a in the last column, so the report must show
    // two corrected distances of 0.1 and one zero. Pairs are listed with the first number rising
    // slowest.
    AlignedStore t({{"a", "ACDEFGHIKL"}, {"b", "ACDEFGHIKW"}, {"c", "ACDEFGHIKW"}});
    auto& store = t.store;
    MemoryFile report;
    prot_distance_matrix(store, 1, 3, identity_positions(10), DistanceSettings{true, true, false},
                         store.tmat(), report.get(), true);
    EXPECT_EQ(report.text(), "\n"
                             "\n DIST   = percentage divergence (/100)"
                             "\n Length = number of sites used in comparison"
                             "\n\n"
                             "\n All sites with gaps (in any sequence) deleted"
                             "\n"
                             "\n Distances up tp 0.75 corrected by Kimura's empirical method:"
                             "\n\n Kimura, M. (1983) The Neutral Theory of Molecular Evolution."
                             "\n Page 75. Cambridge University Press, Cambridge, England."
                             "\n\n"
                             "   1 vs.   2  DIST = 0.1076;  length =     10\n"
                             "   1 vs.   3  DIST = 0.1076;  length =     10\n"
                             "   2 vs.   3  DIST = 0.0000;  length =     10\n");
}

TEST(DistanceProtein, ConversionTableBounds) {
    const std::vector<int>& t = dayhoff_pams();
    // The size is asserted first because the checks below index into the table. 181 entries cover
    // 0.750 to 0.930 in steps of 0.001, both ends included.
    ASSERT_EQ(t.size(), 181u);
    EXPECT_EQ(t.front(), 195);
    EXPECT_EQ(t[50], 246);
    EXPECT_EQ(t.back(), 988);
}

} // namespace
} // namespace malvorn

namespace malvorn {
namespace {

// ---------------------------------------------------------------------------------------------
// The range loops against the per-pair calculators
// ---------------------------------------------------------------------------------------------

// Related aligned sequences with gaps, ambiguity letters and U, some shorter than the first
// (their missing columns are never compared), and column maps that draw columns repeatedly,
// leave some out, and name columns past a sequence's end.
TEST(DistanceRange, SameDistancesCountsAndTextsAsThePerPairCalculators) {
    // A fixed seed keeps the data the same on every run. The order of the calls to next is part of
    // the data, so an extra draw changes everything after it.
    unsigned x = 5;
    auto next = [&x](unsigned r) {
        x = x * 1103515245u + 12345u;
        return (x >> 12) % r;
    };
    for (bool dna : {true, false}) {
        // The four bases are listed three times to make them common: each has 3 chances in 17,
        // while U, N, R, Y and the gap have 1 each. The protein letters are all equally likely.
        const std::string alphabet = dna ? "ACGTACGTACGTUNRY-" : "ACDEFGHIKLMNPQRSTVWYXBZ-";
        const int length = 90;
        std::string root;
        for (int k = 0; k < length; ++k)
            root += alphabet[next(static_cast<unsigned>(alphabet.size()))];
        std::vector<std::pair<std::string, std::string>> set;
        // 40 sequences, 780 pairs: spread over 2 workers they come in more than one batch.
        for (int s = 0; s < 40; ++s) {
            std::string seq = root;
            // About a third of the sites are redrawn, which keeps the sequences related to the
            // root and scatters gaps and ambiguity letters over them. The second draw is made only
            // for the sites chosen.
            for (char& c : seq)
                if (next(3) == 0) c = alphabet[next(static_cast<unsigned>(alphabet.size()))];
            // The first sequence must keep its full length, so a later one is cut. Columns 61 to
            // 90 then lie past its end, and the column maps still name them.
            if (s == 5) seq.resize(60);
            // Its 39 pairs give the non-overlapping warnings something to show. Being all gaps, it
            // also marks every column as gapped, so with tossgaps set no pair keeps a site.
            if (s == 9) seq = std::string(length, '-'); // overlaps nothing
            set.emplace_back("s" + std::to_string(s), seq);
        }
        AlignedStore t(set, dna);
        const SequenceStore& store = t.store;
        const int n = store.nseqs;
        // The first map uses each column once; the other three draw columns with replacement, as a
        // bootstrap trial does. Element 0 is a filler, since positions count from 1.
        std::vector<std::vector<int>> maps = {identity_positions(length)};
        for (int trial = 0; trial < 3; ++trial) {
            std::vector<int> drawn(static_cast<std::size_t>(length) + 1, 0);
            for (int l = 1; l <= length; ++l)
                drawn[static_cast<std::size_t>(l)] = 1 + static_cast<int>(next(length));
            maps.push_back(drawn);
        }
        for (const auto& positions : maps) {
            // The three bits of flags run through all eight combinations of settings: 5, for
            // example, is binary 101 and sets tossgaps and the use of ambiguities but not kimura.
            for (int flags = 0; flags < 8; ++flags) {
                const DistanceSettings opts{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
                // The gap columns are worked out for the whole range and passed to the calculators
                // under every setting, together with opts.
                const std::vector<char> gaps = tree_gap_delete(store, 1, n);
                DistanceTable expected(static_cast<std::size_t>(n) + 1,
                                       std::vector<double>(static_cast<std::size_t>(n) + 1, 0.0));
                std::string expected_console, expected_report;
                int expected_saturated = 0;
                char line[160];
                // The expected results are collected pair by pair with i rising slowest, and this
                // order fixes the order of the warnings and report lines that the range functions
                // must reproduce.
                for (int i = 1; i < n; ++i) {
                    for (int j = i + 1; j <= n; ++j) {
                        const auto& a = store.seq_array[static_cast<std::size_t>(i)];
                        const auto& b = store.seq_array[static_cast<std::size_t>(j)];
                        double d;
                        if (dna) {
                            const DnaPairDistance r =
                                dna_pair_distance(a, b, positions, gaps, opts);
                            if (r.non_overlapping)
                                expected_console += "\n WARNING: sequences " + std::to_string(i) +
                                                    " and " + std::to_string(j) +
                                                    " are non-overlapping\n";
                            // The text must match the range function's pair line to the character;
                            // DNA lines also carry p and q, and have a colon after the second
                            // number that protein lines lack.
                            std::snprintf(line, sizeof line,
                                          "%4d vs.%4d:  DIST = %7.4f; p = %6.4f; q = %6.4f; "
                                          "length = %6.0f\n",
                                          i, j, r.distance, r.p, r.q, r.sites);
                            expected_saturated += r.saturated;
                            d = r.distance;
                        } else {
                            const ProtPairDistance r =
                                prot_pair_distance(a, b, positions, gaps, opts);
                            std::snprintf(line, sizeof line,
                                          "%4d vs.%4d  DIST = %6.4f;  length = %6.0f\n", i, j,
                                          r.distance, r.sites);
                            expected_saturated += r.saturated;
                            d = r.distance;
                        }
                        expected_report += line;
                        expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = d;
                        expected[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = d;
                    }
                }
                // The same expected values serve for one and two workers, so splitting the pairs
                // into batches may change neither a number nor the order of the text.
                for (unsigned threads : {1u, 2u}) {
                    // A new zeroed table for each run, so that an entry the function fails to
                    // write cannot pass on a value left from the run before.
                    DistanceTable dist(static_cast<std::size_t>(n) + 1,
                                       std::vector<double>(static_cast<std::size_t>(n) + 1, 0.0));
                    StringReporter reporter;
                    MemoryFile report;
                    // Only the DNA function takes the reporter, so for proteins both the expected
                    // and the actual console text stay empty.
                    const int saturated =
                        dna ? dna_distance_matrix(store, 1, n, positions, opts, dist, reporter,
                                                  report.get(), true, threads)
                            : prot_distance_matrix(store, 1, n, positions, opts, dist, report.get(),
                                                   true, threads);
                    const std::string what = std::string(dna ? "dna" : "protein") + " flags " +
                                             std::to_string(flags) + " threads " +
                                             std::to_string(threads);
                    EXPECT_EQ(saturated, expected_saturated) << what;
                    EXPECT_EQ(reporter.text, expected_console) << what;
                    const std::string text = report.text();
                    // Without this check a report that is too short would make the unsigned
                    // subtraction below wrap round, and substr would throw.
                    ASSERT_GE(text.size(), expected_report.size()) << what;
                    // Only the end of the report is compared, because the header before the pair
                    // lines depends on the settings; the two report tests above check the header.
                    EXPECT_EQ(text.substr(text.size() - expected_report.size()), expected_report)
                        << what;
                    for (int i = 1; i <= n; ++i)
                        for (int j = 1; j <= n; ++j)
                            if (i != j) {
                                // Comparing the bits is stricter than comparing the values: a
                                // difference in the last binary digit, or between 0.0 and -0.0,
                                // fails. The range loops therefore have to reach exactly the
                                // calculators' results, not merely close ones. The unused diagonal
                                // is left out.
                                EXPECT_EQ(
                                    std::bit_cast<std::uint64_t>(dist[static_cast<std::size_t>(i)]
                                                                     [static_cast<std::size_t>(j)]),
                                    std::bit_cast<std::uint64_t>(expected[static_cast<std::size_t>(
                                        i)][static_cast<std::size_t>(j)]))
                                    << what << " (" << i << ", " << j << ")";
                            }
                }
            }
        }
    }
}

} // namespace
} // namespace malvorn
