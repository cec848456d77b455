// Start-up of the program-wide state.
#include "frame/program.h"

namespace malvorn {

void init_interface(Program& program) {
    program.store.empty = true;
    program.store.profile1_empty = true;
    program.store.profile2_empty = true;
}

} // namespace malvorn
