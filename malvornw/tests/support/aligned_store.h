// Test support: a sequence store made from letters, with settings and a string reporter, for
// the engines that take the store.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "state/profile_masks.h"
#include "state/reporter.h"
#include "state/residue_codes.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn::test {

// A stored sequence from letters ('-' an input gap): codes at positions 1..length, the end mark
// after them, position 0 empty.
inline std::vector<char> codes(const std::string& letters) {
    std::vector<char> seq(letters.size() + 2, 0);
    for (std::size_t k = 0; k < letters.size(); ++k)
        seq[k + 1] = letters[k] == '-' ? static_cast<char>(gap_pos2)
                                       : static_cast<char>(res_index(amino_acid_codes, letters[k]));
    seq[letters.size() + 1] = end_mark_char;
    return seq;
}

// A store of the sequences (name, aligned letters with '-' for gaps): numbered from 1 in that
// order, output in that order, max_names at least 10, max_aln_length twice the longest, named
// "test.aln".
inline void fill_aligned_store(SequenceStore& s,
                               const std::vector<std::pair<std::string, std::string>>& sequences) {
    const int n = static_cast<int>(sequences.size());
    s.alloc_aln(n);
    s.nseqs = n;
    s.max_names = 10;
    int longest = 0;
    for (int i = 1; i <= n; ++i) {
        const auto& [name, letters] = sequences[static_cast<std::size_t>(i - 1)];
        const int len = static_cast<int>(letters.size());
        s.names[static_cast<std::size_t>(i)] = name;
        s.max_names = std::max(s.max_names, static_cast<int>(name.size()));
        s.alloc_seq(i, len);
        s.seq_array[static_cast<std::size_t>(i)] = codes(letters);
        s.seqlen_array[static_cast<std::size_t>(i)] = len;
        s.output_index[static_cast<std::size_t>(i)] = i;
        longest = std::max(longest, len);
    }
    s.max_aln_length = 2 * longest;
    s.empty = n == 0;
    s.seqname = "test.aln";
}

// What an engine test needs: the store, the settings (dnaflag set for nucleic acid) and a
// reporter that keeps the text.
struct AlignedStore {
    explicit AlignedStore(const std::vector<std::pair<std::string, std::string>>& sequences,
                          bool dna = false) {
        fill_aligned_store(store, sequences);
        settings.dnaflag = dna;
    }

    SequenceStore store;
    Settings settings;
    ProfileMasks masks; // for the readers and writers of profiles
    StringReporter reporter;
};

} // namespace malvorn::test
