// Placeholder until the user-matrix readers land.
#include "matrices/user_matrix_reader.h"

namespace malvorn {

bool user_mat(Program& program, std::string& name, PackedTable&, CrossReference&) {
    program.console.error("Cannot find matrix file [%s]", name.c_str());
    return false;
}

bool user_mat_series(Program& program, std::string& name, PackedTable&, CrossReference&) {
    program.console.error("Cannot find matrix file [%s]", name.c_str());
    return false;
}

} // namespace malvorn
