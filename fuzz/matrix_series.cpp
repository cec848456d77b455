// Fuzz target: the matrix series reader. The series reader opens its file and the member files
// by name, so the input is written to a file in a private working directory that also holds
// two member matrices (m1.mat, m2.mat) a series may name.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_console.h"
#include "matrices/user_matrix_reader.h"
#include "state/program_exit.h"
#include "state/user_matrices.h"

namespace {

const char* member_matrix = "   A  R  N  D\n"
                            "A  4 -1 -2 -2\n"
                            "R -1  5  0 -2\n"
                            "N -2  0  6  1\n"
                            "D -2 -2  1  6\n"
                            "* -4 -4 -4 -4\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool members_written = [] {
        malvorn::fuzz::enter_private_directory();
        for (const char* name : {"m1.mat", "m2.mat"}) std::ofstream(name) << member_matrix;
        return true;
    }();
    (void)members_written;
    {
        std::ofstream file("fuzz.ser", std::ios::binary | std::ios::trunc);
        file << malvorn::fuzz::text_of(data, size);
    }
    malvorn::fuzz::StringConsole c;
    malvorn::PackedTable table{};
    malvorn::CrossReference xref{};
    malvorn::UserMatrices user;
    bool user_series = false;
    try {
        malvorn::read_matrix_series("fuzz.ser", table, xref, user, user_series, c.console);
    } catch (const malvorn::ProgramExit&) {
    }
    return 0;
}
