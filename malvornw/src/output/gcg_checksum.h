// The published GCG checksum of a sequence text.
//
// Contents: SeqGCGCheckSum.
#pragma once

#include <string_view>

namespace malvorn {

// Sum over positions i = 0..length - 1 of the character code (lower-case letters taken as
// upper case) times (i mod 57) + 1, modulo 10000. Result 0..9999. Cost O(length).
long SeqGCGCheckSum(std::string_view seq);

} // namespace malvorn
