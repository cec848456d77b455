// The lists of matrix choices offered by the matrix menus.
//
// Contents: MatrixMenuEntry, MatrixMenu, matrix_menu, pw_matrix_menu, dnamatrix_menu.
//
// Each list is a count followed by up to 10 entries of a title and a keyword. Entries are
// numbered from 1 where the menus show them (mat[0] is entry 1). The last entry has an empty
// keyword and stands for a user file; every other keyword names a built-in choice.
#pragma once

#include <array>
#include <string_view>

namespace malvorn {

inline constexpr int max_menu_matrices = 10;
inline constexpr std::size_t matrix_menu_text_max = 30; // characters of a title or keyword

struct MatrixMenuEntry {
    std::string_view title;
    std::string_view keyword; // empty: a user file
};

struct MatrixMenu {
    int noptions = 0;
    std::array<MatrixMenuEntry, max_menu_matrices> opt{};
};

// Protein matrices of the profile stage: BLOSUM, PAM, Gonnet series, identity, user.
extern const MatrixMenu matrix_menu;
// Protein matrices of the full pairwise stage: BLOSUM 30, PAM 350, Gonnet 250, identity, user.
extern const MatrixMenu pw_matrix_menu;
// DNA matrices of both stages: IUB, the program's own, user.
extern const MatrixMenu dnamatrix_menu;

} // namespace malvorn
