// Text helpers shared by the tree viewer's writers: printf-style formatting and '@' undoubling.
//
// Contents: formatText, formatNumber, undoubleAt.
#include "text_format.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace sylvot {

// ============================================================================================
// Formatting
// ============================================================================================

std::string formatText(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The measuring call below uses up args, so the second call needs its own copy, taken
    // beforehand.
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    // A negative result is a formatting error and 0 is an empty text; both return an empty string.
    if (needed > 0) {
        // One extra character makes room for the terminating null that vsnprintf writes; the
        // second resize drops it again.
        out.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(static_cast<std::size_t>(needed));
    }
    va_end(again);
    return out;
}

std::string formatNumber(double value, bool fixed, int precision) {
    // Fixed notation of the largest doubles needs 309 digits before the point.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      fixed ? std::chars_format::fixed : std::chars_format::general, precision);
    // Reached when the result doesn't fit the buffer, as with a very large precision; formatText
    // then measures the size it needs.
    if (result.ec != std::errc()) return formatText(fixed ? "%.*f" : "%.*g", precision, value);
    return std::string(buffer, result.ptr);
}

// ============================================================================================
// '@' undoubling
// ============================================================================================

std::string undoubleAt(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        // Skips the second '@' of a pair, so pairs are counted from the left: "a@@b" gives "a@b"
        // and "@@@" gives "@@".
        if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') ++i;
    }
    return out;
}

} // namespace sylvot
