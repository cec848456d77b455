// Placeholder until the sequence readers land.
#include "input/readseqs.h"

namespace malvorn {

int readseqs(Program& program, int) {
    program.console.error("Reading sequence files is not available yet");
    return -1;
}

} // namespace malvorn
