// printf-style formatting into std::string.
#include "state/string_format.h"

#include <cstdio>
#include <vector>

namespace malvorn {

std::string vstrprintf(const char* fmt, std::va_list args) {
    char small[512];
    std::va_list copy;
    // The first pass reads a copy because vsnprintf uses up its list, and args must still be
    // unread if a second pass is needed.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the closing null: 511 characters still fit here, while 512 need a buffer of
    // 513.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string strprintf(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string s = vstrprintf(fmt, args);
    va_end(args);
    return s;
}

} // namespace malvorn
