// The alignment output files opened for a run, between open_alignment_output and
// create_alignment_output.
//
// Contents: OutputState.
#pragma once

#include <string>

#include "state/output_file.h"

namespace malvorn {

struct OutputState {
    OutputFile malvorn_outfile, gcg_outfile, nbrf_outfile, phylip_outfile, gde_outfile;
    std::string malvorn_outname, gcg_outname, nbrf_outname, phylip_outname, gde_outname;
    // Every format goes into one file under one explicit name: only the first format's output
    // is opened, and each later one adds to the file the one before it finished.
    bool one_file = false;
};

} // namespace malvorn
