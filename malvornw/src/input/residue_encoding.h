// Deciding the sequence type from the residues and encoding residue text into store codes.
//
// Contents: check_dnaflag, p_encode, n_encode.
#pragma once

#include <string_view>
#include <vector>

namespace malvorn {

// True when the residue text (gaps '-' skipped) looks like nucleic acid: at least 85% of its
// residues, counted in single precision, are one of "ACGTUN". A text without residues is
// protein. Cost O(length).
bool check_dnaflag(std::string_view residues);

// Writes the codes of the residue text (index p from 0 is residue p + 1) into positions
// 1..length of `dest` (which holds length + 2 characters): '-' becomes gap_pos2, every other
// character its index in amino_acid_codes; the end mark follows at position length + 1.
// The protein and nucleic-acid encodings are the same. Cost O(length).
void p_encode(std::string_view residues, std::vector<char>& dest);
void n_encode(std::string_view residues, std::vector<char>& dest);

} // namespace malvorn
