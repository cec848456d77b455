// The secondary structure menus of the profile alignments.
//
// Contents: secstroutput_txt, ss_options_menu, secstroutput_options.
#pragma once

#include <array>

#include "frame/program.h"

namespace malvorn {

// Names of the secondary structure output choices, indexed by output_struct_penalties (0..3).
inline constexpr std::array<const char*, 4> secstroutput_txt = {
    "Secondary Structure", "Gap Penalty Mask", "Structure and Penalty Mask", "None"};

// Whether the profiles' structures are used, what goes into the alignment files, and the
// structure gap penalties and terminal positions. Returns on an empty line.
void ss_options_menu(Program& program);

// Asks which structure information goes into the alignment files and returns it (0..3): the
// choice made, 0 for Q or X, the current value (output_struct_penalties) for an empty line.
// Does not store it.
int secstroutput_options(Program& program);

} // namespace malvorn
