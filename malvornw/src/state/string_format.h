// printf-style formatting into std::string, so every text of the program keeps its exact
// printf format string.
//
// Contents: strprintf, vstrprintf.
#pragma once

#include <cstdarg>
#include <string>

namespace malvorn {

// Formats as std::snprintf does and returns the text. Cost: linear in the output.
std::string strprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrprintf(const char* fmt, std::va_list args);

} // namespace malvorn
