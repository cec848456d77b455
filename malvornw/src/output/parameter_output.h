// The parameter file: the settings of a run written as a command line.
//
// Contents: create_parameter_output.
#pragma once

#include "frame/program.h"

namespace malvorn {

// Writes the parameter file ("par") for the run just started: named from store.seqname (asked
// for with menus), written completely and then put in place of an earlier file of that name.
// False when it could not be opened ("Cannot open output file [%s]") or written ("Cannot
// write output file [%s]"; the earlier file stays as it was); the run that asked for it goes
// on and reports the failure at its end.
bool create_parameter_output(Program& program);

} // namespace malvorn
