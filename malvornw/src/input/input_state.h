// State the sequence readers keep in the Program between calls.
//
// Contents: Chartab, fill_chartab, InputState.
//
// The residue character table is built when the Program is made, so no start-up call is
// needed; the current line of the line-keeping reader lives here so that one entry may end on
// the line that starts the next.
#pragma once

#include <array>
#include <cctype>
#include <string>

#include "frame/residue_codes.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Residue character table
// ---------------------------------------------------------------------------------------------

// One entry per 7-bit character code; 0 means "drop this character".
inline constexpr std::size_t chartab_size = 128;
using Chartab = std::array<char, chartab_size>;

// Builds the residue character table: every character of amino_acid_codes, and its lower-case
// form, maps to the (upper-case) character itself; every other entry is 0. Cost O(128).
inline void fill_chartab(Chartab& chartab) {
    chartab.fill(0);
    for (char c : amino_acid_codes) {
        chartab[static_cast<unsigned char>(c)] = c;
        chartab[static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)))] = c;
    }
}

// The table entry of any byte: bytes of 128 or more map to 0 (dropped).
inline char chartab_lookup(const Chartab& chartab, char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < chartab_size ? chartab[u] : '\0';
}

// ---------------------------------------------------------------------------------------------
// Reader state
// ---------------------------------------------------------------------------------------------

struct InputState {
    InputState() { fill_chartab(chartab); }

    Chartab chartab{};
    // Current line of the reader of the EMBL/Swiss-Prot, PIR, Pearson, GDE and RSF formats;
    // emptied whenever a new file is opened.
    std::string seq_line;
};

} // namespace malvorn
