// Reading user substitution matrices and matrix series.
//
// Contents: user_mat, user_mat_series.
#pragma once

#include <string>

#include "frame/program.h"

namespace malvorn {

// Loads a single matrix file into table and cross-reference. With menus the name is asked
// for; otherwise it is taken from `name` (left there on success and on a failed read). Returns
// true when the file was read.
bool user_mat(Program& program, std::string& name, PackedTable& table, CrossReference& xref);

// The same for a file that may be a single matrix or a matrix series (sets user_series and,
// for a series, matseries / usermatseries / aa_xrefseries).
bool user_mat_series(Program& program, std::string& name, PackedTable& table, CrossReference& xref);

} // namespace malvorn
