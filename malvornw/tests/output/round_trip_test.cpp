// What the Malvorn, MSF, PIR and GDE writers produce is read back by our own readers into the
// same names and residues, for a table of stores.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "aligned_store.h"
#include "capture_file.h"
#include "input/readseqs.h"
#include "output/alignment_writers.h"

namespace malvorn {

namespace {

using test::AlignedStore;
using testing_support::capture_file;
using Seqs = std::vector<std::pair<std::string, std::string>>;
using Writer = void (*)(const AlignmentSource&, std::FILE*, int, int, int, int);

// Sequences and residues both count from 1, so the loop runs up to and including the length. Gaps
// are stored as codes too and come back as characters, which lets the result be compared with the
// aligned input.
std::string letters(const SequenceStore& s, int i) {
    std::string out;
    for (int p = 1; p <= s.seqlen_array[static_cast<std::size_t>(i)]; ++p)
        out.push_back(code_to_char(static_cast<unsigned char>(
            s.seq_array[static_cast<std::size_t>(i)][static_cast<std::size_t>(p)])));
    return out;
}

std::string repeat(const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

TEST(RoundTrip, WrittenFilesReadBack) {
    // The stores differ in how often the lines break: 13 columns fit in one block; 21 x 6 = 126
    // columns with names of 30 characters make lines of 50, 50 and 26; 5 x 30 = 150 columns with
    // short names make 60, 60 and 30.
    struct Store {
        const char* label;
        Seqs seqs;
        bool dna;
    } stores[] = {
        {"short names, one block",
         {{"alpha", "MKV-LAAIVGSWW"}, {"beta", "MKVALA-IVGSWK"}, {"gamma", "-KVLLAAIVGSW-"}},
         false},
        {"30-character names, three blocks",
         {{std::string(30, 'n'), repeat("ACDEFGHIKLMNPQRSTVWY-", 6)},
          {"b_with_underscores_and_digits9", repeat("WYVTSRQPNMLKIHGFEDCA-", 6)},
          {"c", repeat("-ACDEFGHIKLMNPQRSTVWY", 6)}},
         false},
        {"nucleic acid",
         {{"dna1", repeat("ACGT-", 30)},
          {"dna2", repeat("TTGCA", 30)},
          {"dna3", repeat("-CAGG", 30)}},
         true},
    };
    struct Format {
        const char* label;
        Writer writer;
    } formats[] = {{"malvorn", malvorn_out}, {"msf", gcg_out}, {"pir", nbrf_out}, {"gde", gde_out}};

    for (const Store& st : stores)
        for (const Format& f : formats) {
            SCOPED_TRACE(std::string(st.label) + " / " + f.label);
            AlignedStore a(st.seqs, st.dna);
            const int len = static_cast<int>(st.seqs[0].second.size());
            const std::string text = capture_file([&](std::FILE* file) {
                f.writer({a.store, a.settings, a.masks, a.reporter}, file, 1, len, 1,
                         a.store.nseqs);
            });

            // The reader starts from an empty store with its own settings, so nothing can carry
            // over from the one written.
            AlignedStore back({});
            std::istringstream file(text);
            // The count is asserted because the loop below indexes the store by it.
            ASSERT_EQ(read_sequence_stream({back.store, back.settings, back.masks, back.reporter},
                                           file, "written", 1),
                      static_cast<int>(st.seqs.size()))
                << back.reporter.text << text;
            for (std::size_t k = 0; k < st.seqs.size(); ++k) {
                const int i = static_cast<int>(k) + 1;
                EXPECT_EQ(back.store.names[static_cast<std::size_t>(i)], st.seqs[k].first);
                // The residues must match in upper case, although GDE writes lower case under the
                // default settings.
                EXPECT_EQ(letters(back.store, i), st.seqs[k].second);
            }
            // The reader has to find the sequence type from the text itself, since it was not
            // told.
            EXPECT_EQ(back.settings.dnaflag, st.dna);
        }
}

} // namespace

} // namespace malvorn
