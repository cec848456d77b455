// Deciding the sequence type from the residues and encoding residue text into store codes.
//
// Contents: check_dnaflag, p_encode, n_encode.
#include "input/residue_encoding.h"

#include "state/residue_codes.h"

namespace malvorn {

namespace {

// Classifies residue text as nucleic acid or protein and turns it into the store's numeric codes.
// check_dnaflag works on the text alone, while both public encoders share encode, which lays the
// codes out from position 1.
constexpr std::string_view nucleotide_letters = "ACGTUN";
constexpr float min_nucleotide_fraction = 0.85f;

void encode(std::string_view residues, std::vector<char>& dest) {
    // For "A-C" dest gets 5 characters: codes at 1 to 3 and the end mark at 4. Position 0 is not
    // written by the loop.
    dest.resize(residues.size() + 2, 0);
    std::size_t p = 1;
    for (char c : residues) {
        if (c == '-')
            dest[p] = static_cast<char>(gap_pos2);
        else
            dest[p] = static_cast<char>(res_index(amino_acid_codes, c));
        ++p;
    }
    dest[p] = end_mark_char;
}

} // namespace

bool check_dnaflag(std::string_view residues) {
    int numbases = 0, numnucleotides = 0;
    for (char c : residues) {
        if (c == '-') continue;
        ++numbases;
        if (nucleotide_letters.find(c) != std::string_view::npos) ++numnucleotides;
    }
    // Returning here also keeps a text of gaps alone from dividing by zero.
    if (numbases == 0 || numnucleotides == 0) return false;
    const float fraction = static_cast<float>(numnucleotides) / static_cast<float>(numbases);
    // The limit itself counts as nucleic acid: 17 of 20 passes, 16 of 20 does not.
    return fraction >= min_nucleotide_fraction;
}

void p_encode(std::string_view residues, std::vector<char>& dest) {
    encode(residues, dest);
}

void n_encode(std::string_view residues, std::vector<char>& dest) {
    encode(residues, dest);
}

} // namespace malvorn
