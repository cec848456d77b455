// Test support: the full pairwise method's values as the pairwise step makes them.
#pragma once

#include <sstream>

#include "matrices/matrix_choice.h"
#include "pairwise/full_pairwise.h"
#include "state/console.h"
#include "state/settings.h"
#include "state/user_matrices.h"

namespace malvorn::test {

// full_pair_params with the built-in pairwise matrix of the settings chosen and expanded (what
// the choice prints is left out). Load the working settings first.
inline FullPairParams chosen_full_pair_params(const Settings& settings) {
    FullPairParams params = full_pair_params(settings);
    std::ostringstream choice_text;
    std::istringstream no_input;
    Console choice_console(choice_text, no_input);
    params.chosen = choose_pairwise_matrix(settings, UserMatrices{}, choice_console, params.matrix);
    return params;
}

} // namespace malvorn::test
