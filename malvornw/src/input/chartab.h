// The residue character table of the sequence readers: which input characters are residues.
//
// Contents: Chartab, make_chartab, residue_chartab, chartab_lookup.
//
// The table is a constant built at compile time, so the readers need no start-up call and no
// state of their own to hold it.
#pragma once

#include <array>
#include <cstddef>

#include "state/residue_codes.h"

namespace malvorn {

// One entry per 7-bit character code; 0 means "drop this character".
inline constexpr std::size_t chartab_size = 128;
using Chartab = std::array<char, chartab_size>;

// Builds the residue character table: every character of amino_acid_codes, and its lower-case
// form, maps to the (upper-case) character itself; every other entry is 0. Cost O(128).
constexpr Chartab make_chartab() {
    Chartab t{};
    for (char c : amino_acid_codes) {
        t[static_cast<unsigned char>(c)] = c;
        if (c >= 'A' && c <= 'Z') t[static_cast<unsigned char>(c - 'A' + 'a')] = c;
    }
    return t;
}

// The table every reader uses.
inline constexpr Chartab residue_chartab = make_chartab();

// The table entry of any byte: bytes of 128 or more map to 0 (dropped).
inline char chartab_lookup(const Chartab& table, char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < chartab_size ? table[u] : '\0';
}

} // namespace malvorn
