// A store filled from letter strings, with the masks, settings, user matrices and a string
// reporter around it: what the profile alignment and the progressive drivers take.
//
// Contents: StoreFixture (load, text, set_similarity, context), encode.
#pragma once

#include <string>
#include <vector>

#include "multiple/prfalign.h"
#include "numbered_name.h"
#include "state/profile_masks.h"
#include "state/reporter.h"
#include "state/residue_codes.h"
#include "state/sequence_store.h"
#include "state/settings.h"
#include "state/user_matrices.h"

namespace malvorn::testing {

// Letters to codes: residues by the alphabet, "-" as an input gap, "." as an aligner gap.
inline std::vector<char> encode(const std::string& letters) {
    std::vector<char> codes;
    for (char c : letters) {
        if (c == '-')
            codes.push_back(static_cast<char>(gap_pos2));
        else if (c == '.')
            codes.push_back(static_cast<char>(gap_pos1));
        else
            codes.push_back(static_cast<char>(res_index(amino_acid_codes, c)));
    }
    return codes;
}

struct StoreFixture {
    SequenceStore store;
    ProfileMasks masks;
    Settings settings;
    UserMatrices user_matrices;
    StringReporter reporter; // everything printed, in `text`
    ProfileContext context{store, masks, settings, user_matrices, reporter};

    // Loads sequences 1..n with names s1, s2, ... (or the given names), weights 100, tmat 0;
    // protein unless dna; the identity matrix for the profile stage, so that a matched column
    // of two single sequences scores 1000 and nothing else scores.
    void load(const std::vector<std::string>& seqs, const std::vector<std::string>& names = {},
              bool dna = false) {
        SequenceStore& st = store;
        const int n = static_cast<int>(seqs.size());
        st.alloc_aln(n);
        st.nseqs = n;
        for (int i = 1; i <= n; ++i) {
            const auto codes = encode(seqs[static_cast<std::size_t>(i - 1)]);
            const int len = static_cast<int>(codes.size());
            st.alloc_seq(i, len);
            for (int j = 1; j <= len; ++j)
                st.seq_array[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                    codes[static_cast<std::size_t>(j - 1)];
            st.seq_array[static_cast<std::size_t>(i)][static_cast<std::size_t>(len + 1)] =
                end_mark_char;
            st.seqlen_array[static_cast<std::size_t>(i)] = len;
            st.names[static_cast<std::size_t>(i)] =
                names.empty() ? test::numbered("s", i) : names[static_cast<std::size_t>(i - 1)];
        }
        st.empty = false;
        settings.dnaflag = dna;
        settings.mtrxname = "id";
        load_gap_settings(settings);
    }

    // Sequence s as letters: residues by the alphabet, "." for an aligner gap, "-" for an
    // input gap, "?" for anything else.
    std::string text(int s) const {
        const SequenceStore& st = store;
        std::string t;
        const auto& seq = st.seq_array[static_cast<std::size_t>(s)];
        for (int j = 1; j <= st.seqlen_array[static_cast<std::size_t>(s)]; ++j) {
            const int c = seq[static_cast<std::size_t>(j)];
            if (c == gap_pos1)
                t += '.';
            else if (c == gap_pos2)
                t += '-';
            else if (c >= 0 && c <= max_aa)
                t += amino_acid_codes[static_cast<std::size_t>(c)];
            else
                t += '?';
        }
        return t;
    }

    void set_similarity(int i, int j, double pc) {
        store.tmat()[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = pc;
        store.tmat()[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = pc;
    }
};

} // namespace malvorn::testing
