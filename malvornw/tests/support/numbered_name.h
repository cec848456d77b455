// Test support: names made of a prefix and a number ("s1", "s2", ...).
#pragma once

#include <string>

namespace malvorn::test {

// The prefix followed by the number in decimal. Appending to the prefix (rather than writing
// "s" + std::to_string(i)) also keeps GCC 12 from a false -Wrestrict report on the inlined
// insert at the front of the number's string.
inline std::string numbered(std::string prefix, long long number) {
    prefix += std::to_string(number);
    return prefix;
}

} // namespace malvorn::test
