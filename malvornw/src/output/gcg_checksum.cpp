// The published GCG checksum of a sequence text.
//
// Contents: SeqGCGCheckSum.
#include "output/gcg_checksum.h"

#include <cctype>

namespace malvorn {

namespace {
constexpr long checksum_cycle = 57;
constexpr long checksum_modulus = 10000;
} // namespace

long SeqGCGCheckSum(std::string_view seq) {
    long check = 0;
    long i = 0;
    for (char c : seq) {
        const long code = std::toupper(static_cast<unsigned char>(c));
        check += ((i % checksum_cycle) + 1) * code;
        ++i;
    }
    return check % checksum_modulus;
}

} // namespace malvorn
