// Test support: a Program on string streams holding an aligned store made from letters, for the
// runs that take the whole program.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "aligned_store.h"
#include "frame/program.h"

namespace malvorn::test {

struct AlignedProgram {
    // sequences: (name, aligned letters with '-' for gaps).
    explicit AlignedProgram(const std::vector<std::pair<std::string, std::string>>& sequences,
                            bool dna = false, const std::string& answers = "")
        : in(answers), console(out, in), program(console) {
        fill_aligned_store(program.store, sequences);
        program.settings.dnaflag = dna;
    }

    std::ostringstream out;
    std::istringstream in;
    Console console;
    Program program;
};

} // namespace malvorn::test
