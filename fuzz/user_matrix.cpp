// Fuzz target: the user substitution matrix reader on a matrix file held in memory.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "fuzz_console.h"
#include "matrices/user_matrix_reader.h"
#include "state/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    malvorn::fuzz::StringConsole c;
    malvorn::PackedTable table{};
    malvorn::CrossReference xref{};
    std::istringstream file(malvorn::fuzz::text_of(data, size));
    try {
        malvorn::read_user_matrix(file, "fuzz.mat", table, xref, c.console);
    } catch (const malvorn::ProgramExit&) {
    }
    return 0;
}
