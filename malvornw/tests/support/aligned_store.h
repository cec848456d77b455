// Test support: a Program on string streams holding an aligned store made from letters.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/program.h"
#include "state/residue_codes.h"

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

struct AlignedProgram {
    // sequences: (name, aligned letters with '-' for gaps).
    explicit AlignedProgram(const std::vector<std::pair<std::string, std::string>>& sequences,
                            bool dna = false, const std::string& answers = "")
        : in(answers), console(out, in), program(console) {
        SequenceStore& s = program.store;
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
            auto& seq = s.seq_array[static_cast<std::size_t>(i)];
            for (int k = 1; k <= len; ++k) {
                const char c = letters[static_cast<std::size_t>(k - 1)];
                seq[static_cast<std::size_t>(k)] =
                    c == '-' ? static_cast<char>(gap_pos2)
                             : static_cast<char>(res_index(amino_acid_codes, c));
            }
            seq[static_cast<std::size_t>(len + 1)] = end_mark_char;
            s.seqlen_array[static_cast<std::size_t>(i)] = len;
            s.output_index[static_cast<std::size_t>(i)] = i;
            longest = std::max(longest, len);
        }
        s.max_aln_length = 2 * longest;
        s.empty = n == 0;
        s.seqname = "test.aln";
        program.settings.dnaflag = dna;
    }

    std::ostringstream out;
    std::istringstream in;
    Console console;
    Program program;
};

} // namespace malvorn::test
