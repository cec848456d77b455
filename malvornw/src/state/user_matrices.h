// The stores of user substitution matrices and of the matrix series in force.
//
// Contents: packed-table limits, UserMatrixSeries, UserMatrices.
//
// A packed table holds the lower triangle (diagonal included) of a matrix, row by row, in the
// order of its cross-reference; the cross-reference maps a header position to a residue code
// (-1 for an unrecognised letter). Part of the Program; loaded by the command line and menus.
#pragma once

#include <array>
#include <cstdint>

namespace malvorn {

inline constexpr int packed_table_size = 1024; // 16-bit values of one packed table
inline constexpr int xref_size = 32;           // entries of a cross-reference
inline constexpr int max_series_members = 10;

using PackedTable = std::array<std::int16_t, packed_table_size>;
using CrossReference = std::array<std::int16_t, xref_size>;

// One member of a matrix series: its percent-identity band (both ends included) and its slot
// in usermatseries / aa_xrefseries (member i read from the file is slot i).
struct SeriesMember {
    int llimit = 0;
    int ulimit = 0;
    int slot = 0;
};

struct UserMatrixSeries {
    int nmat = 0;
    std::array<SeriesMember, max_series_members> mat{};
};

struct UserMatrices {
    PackedTable usermat{}; // profile stage, protein
    CrossReference aa_xref{};
    PackedTable pw_usermat{}; // full pairwise stage, protein
    CrossReference pw_aa_xref{};
    PackedTable userdnamat{}; // profile stage, DNA
    CrossReference dna_xref{};
    PackedTable pw_userdnamat{}; // full pairwise stage, DNA
    CrossReference pw_dna_xref{};
    std::array<PackedTable, max_series_members> usermatseries{};
    std::array<CrossReference, max_series_members> aa_xrefseries{};
    UserMatrixSeries matseries;
    bool series_warned = false; // the series fallback warning is given once per run
};

} // namespace malvorn
