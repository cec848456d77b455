// The parameter file: the settings of a run written as a command line.
//
// Contents: create_parameter_output.
#pragma once

#include "frame/program.h"

namespace malvorn {

// Writes the parameter file ("par") for the run just started.
void create_parameter_output(Program& program);

} // namespace malvorn
