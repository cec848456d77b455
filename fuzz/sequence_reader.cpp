// Fuzz target: the sequence file reader (format detection and the seven readers) on a file held
// in memory. The input's length modulo 3 chooses how the file is read: as the sequences (0) or
// as profile 1 or 2 (1, 2), which also reads the structure and gap-penalty mask lines.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "fuzz_console.h"
#include "input/readseqs.h"
#include "state/profile_masks.h"
#include "state/program_exit.h"
#include "state/sequence_store.h"
#include "state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    malvorn::fuzz::StringConsole c;
    malvorn::SequenceStore store;
    malvorn::Settings settings;
    malvorn::ProfileMasks masks;
    store.profile_no = static_cast<int>(size % 3);
    std::istringstream file(malvorn::fuzz::text_of(data, size));
    try {
        const malvorn::SequenceInput input{store, settings, masks, c.console};
        const int n = malvorn::read_sequence_stream(input, file, "fuzz.seq", 1);
        if (n > 0) store.nseqs = n;
    } catch (const malvorn::ProgramExit&) {
        // A fatal error is a defined end of the program.
    }
    return 0;
}
