// The alignment output files opened for a run, between open_alignment_output and
// create_alignment_output.
//
// Contents: OutputState.
#pragma once

#include <string>

#include "state/file_handle.h"

namespace malvorn {

struct OutputState {
    FilePtr malvorn_outfile, gcg_outfile, nbrf_outfile, phylip_outfile, gde_outfile;
    std::string malvorn_outname, gcg_outname, nbrf_outname, phylip_outname, gde_outname;
};

} // namespace malvorn
