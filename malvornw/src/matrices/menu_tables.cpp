// The lists of matrix choices offered by the matrix menus.
//
// Contents: matrix_menu, pw_matrix_menu, dnamatrix_menu.
#include "matrices/menu_tables.h"

namespace malvorn {

// Constant tables pairing each menu title with the keyword it selects; the leading count must
// equal the entries written out, because the unused slots up to ten also have empty keywords and
// look like a user-file entry.
constinit const MatrixMenu matrix_menu = {5,
                                          {{{"BLOSUM series", "blosum"},
                                            {"PAM series", "pam"},
                                            {"Gonnet series", "gonnet"},
                                            {"Identity matrix", "id"},
                                            {"User defined", ""}}}};

// Same keywords as the profile list, but the titles name one matrix instead of a series.
constinit const MatrixMenu pw_matrix_menu = {5,
                                             {{{"BLOSUM 30", "blosum"},
                                               {"PAM 350", "pam"},
                                               {"Gonnet 250", "gonnet"},
                                               {"Identity matrix", "id"},
                                               {"User defined", ""}}}};

// Three entries, so opt[2] is the user file.
constinit const MatrixMenu dnamatrix_menu = {
    3, {{{"IUB", "iub"}, {"MALVORNW(1.6)", "malvornw"}, {"User defined", ""}}}};

} // namespace malvorn
