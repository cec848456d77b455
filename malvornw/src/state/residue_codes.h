// Residue and gap codes in which every sequence of the store is held.
//
// Contents: the residue alphabet, the special code values (aligner gap, input gap, end mark),
// the size of a working substitution matrix, and the lookups between letters and codes.
#pragma once

#include <string_view>

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Codes
// ---------------------------------------------------------------------------------------------

// The residue alphabet. A residue's code is its position here, counted from 0: A 0, B 1, C 2,
// ..., Z 23. Nucleic acids use the same letters and codes. "-" is never stored as 24.
inline constexpr std::string_view amino_acid_codes = "ABCDEFGHIKLMNPQRSTUVWXYZ-";

// Codes 0..max_aa are residues (length of the alphabet minus 2).
inline constexpr int max_aa = static_cast<int>(amino_acid_codes.size()) - 2;

// A gap placed by the aligner.
inline constexpr int gap_pos1 = 30;
// A gap that was present in the input ("-").
inline constexpr int gap_pos2 = 31;

// Written in the position right after a sequence's last residue; as a (signed) char it is -3.
inline constexpr int end_mark = 253;
inline constexpr char end_mark_char = static_cast<char>(-3);

// Working substitution matrices are NUMRES x NUMRES, indexed by residue or gap code.
inline constexpr int NUMRES = 32;

// ---------------------------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------------------------

// Position of c in the alphabet string, -1 when absent.
inline int res_index(std::string_view alphabet, char c) {
    auto p = alphabet.find(c);
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

// True for a gap code of either kind.
inline bool is_gap_code(int code) {
    return code == gap_pos1 || code == gap_pos2;
}

// The letter written for a code: residues by the alphabet, both gap codes as "-".
inline char code_to_char(int code) {
    if (code >= 0 && code <= max_aa) return amino_acid_codes[static_cast<std::size_t>(code)];
    return '-';
}

} // namespace malvorn
