// The built-in substitution tables and the residue orders they are stored in.
//
// Contents: amino_acid_order, nucleic_acid_order, ProteinTable, DnaTable, the protein tables
// (BLOSUM, PAM, Gonnet, identity), the DNA tables (IUB, the program's own).
//
// Every table is packed: the lower triangle of a symmetric matrix, diagonal included, row by
// row in its own residue order (row i holds the values for (i,0) .. (i,i)). get_matrix expands
// a table through the cross-reference of its order (def_aa_xref / def_dna_xref). The tables
// never change.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Residue orders
// ---------------------------------------------------------------------------------------------

// Order of the protein tables: the alphabet without U (23 letters).
inline constexpr std::string_view amino_acid_order = "ABCDEFGHIKLMNPQRSTVWXYZ";
// Order of the DNA tables (17 letters).
inline constexpr std::string_view nucleic_acid_order = "ABCDGHKMNRSTUVWXY";

// Number of packed values of a table of n letters.
constexpr std::size_t packed_count(std::size_t n) {
    return n * (n + 1) / 2;
}

using ProteinTable = std::array<std::int16_t, packed_count(amino_acid_order.size())>; // 276
using DnaTable = std::array<std::int16_t, packed_count(nucleic_acid_order.size())>;   // 153

// ---------------------------------------------------------------------------------------------
// Protein tables (in amino_acid_order; generated from the published matrices)
// ---------------------------------------------------------------------------------------------

extern const ProteinTable blosum30mt;  // BLOSUM30
extern const ProteinTable blosum40mt;  // BLOSUM40
extern const ProteinTable blosum45mt;  // BLOSUM45
extern const ProteinTable blosum62mt2; // BLOSUM62 with every value doubled
extern const ProteinTable blosum80mt;  // BLOSUM80
extern const ProteinTable pam20mt;     // PAM20
extern const ProteinTable pam60mt;     // PAM60
extern const ProteinTable pam120mt;    // PAM120
extern const ProteinTable pam350mt;    // PAM350
extern const ProteinTable gon80mt;     // Gonnet PAM 80, in tenths (B, Z, X cells 0)
extern const ProteinTable gon120mt;    // Gonnet PAM 120, in tenths
extern const ProteinTable gon160mt;    // Gonnet PAM 160, in tenths
extern const ProteinTable gon250mt;    // Gonnet PAM 250, in tenths
extern const ProteinTable gon350mt;    // Gonnet PAM 350, in tenths
extern const ProteinTable idmat;       // identity: 10 on the diagonal, 0 elsewhere

// ---------------------------------------------------------------------------------------------
// DNA tables (in nucleic_acid_order; built from their rules)
// ---------------------------------------------------------------------------------------------

// "IUB": every letter stands for a set of bases (U as T, N and X for all four); two letters
// score 10 when their sets share a base and -9 otherwise.
extern const DnaTable swgapdnamt;
// "MALVORNW(1.6)": 10 for A-A, C-C, G-G, T-T and U-U, 0 for every other pair.
extern const DnaTable malvornvdnamt;

} // namespace malvorn
