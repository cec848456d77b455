// The built-in DNA substitution tables, built at compile time from their rules.
//
// Contents: base sets of the nucleic-acid letters, swgapdnamt (IUB), malvornvdnamt.
#include "matrices/builtin_tables.h"

namespace malvorn {

namespace {

// ---------------------------------------------------------------------------------------------
// Base sets
// ---------------------------------------------------------------------------------------------

constexpr unsigned base_a = 1, base_c = 2, base_g = 4, base_t = 8;

// The bases a letter of nucleic_acid_order stands for (U reads as T; N and X as any base).
constexpr unsigned base_set(char letter) {
    switch (letter) {
    case 'A':
        return base_a;
    case 'C':
        return base_c;
    case 'G':
        return base_g;
    case 'T':
    case 'U':
        return base_t;
    case 'R':
        return base_a | base_g;
    case 'Y':
        return base_c | base_t;
    case 'M':
        return base_a | base_c;
    case 'K':
        return base_g | base_t;
    case 'S':
        return base_c | base_g;
    case 'W':
        return base_a | base_t;
    case 'B':
        return base_c | base_g | base_t;
    case 'D':
        return base_a | base_g | base_t;
    case 'H':
        return base_a | base_c | base_t;
    case 'V':
        return base_a | base_c | base_g;
    case 'N':
    case 'X':
        return base_a | base_c | base_g | base_t;
    default:
        return 0;
    }
}

// True for the letters that stand for one base and score as a match only against themselves
// in the program's own table.
constexpr bool plain_base(char letter) {
    return letter == 'A' || letter == 'C' || letter == 'G' || letter == 'T' || letter == 'U';
}

// ---------------------------------------------------------------------------------------------
// Packing
// ---------------------------------------------------------------------------------------------

// Packs score(row letter, column letter) over the lower triangle in nucleic_acid_order.
template <typename Score> constexpr DnaTable pack_dna(Score score) {
    DnaTable t{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < nucleic_acid_order.size(); ++i)
        for (std::size_t j = 0; j <= i; ++j)
            t[k++] = score(nucleic_acid_order[i], nucleic_acid_order[j]);
    return t;
}

constexpr std::int16_t iub_match = 10, iub_mismatch = -9;
constexpr std::int16_t own_match = 10, own_mismatch = 0;

constexpr DnaTable iub_table() {
    return pack_dna([](char a, char b) -> std::int16_t {
        return (base_set(a) & base_set(b)) != 0 ? iub_match : iub_mismatch;
    });
}

constexpr DnaTable own_table() {
    return pack_dna([](char a, char b) -> std::int16_t {
        return a == b && plain_base(a) ? own_match : own_mismatch;
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

constinit const DnaTable swgapdnamt = iub_table();
constinit const DnaTable malvornvdnamt = own_table();

} // namespace malvorn
