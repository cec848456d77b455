// Start-up of malvornw: the steps that ready the program-wide state.
#include "frame/startup.h"

#include "matrices/matrix_choice.h"

namespace malvorn {

void start_up(Program& program) {
    init_interface(program);
    init_matrix(program.console);
}

} // namespace malvorn
