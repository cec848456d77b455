// The parameter file: the settings of a run written as a command line.
//
// Contents: write_parameter_output.
#pragma once

#include <string>

#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn {

// Writes the parameter file of the run just started into the file `name`: the input files
// (store.seqname, or profile1_name / profile2_name), then the settings in force as options of
// the command line, one per line. Written completely and then put in place of an earlier file
// of that name. False when it could not be opened ("Cannot open output file [%s]") or written
// ("Cannot write output file [%s]"; the earlier file stays as it was), reported through
// `reporter`. Cost O(number of options).
bool write_parameter_output(const Settings& s, const SequenceStore& store, Reporter& reporter,
                            const std::string& name);

} // namespace malvorn
