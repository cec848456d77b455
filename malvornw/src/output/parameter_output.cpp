// Placeholder until the parameter file lands.
#include "output/parameter_output.h"

namespace malvorn {

void create_parameter_output(Program&) {}

} // namespace malvorn
