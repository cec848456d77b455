// Text helpers shared by the tree viewer's writers: printf-style formatting and '@' undoubling.
//
// Contents: formatText, formatNumber, undoubleAt.
#pragma once

#include <string>

namespace sylvot {

// printf-style formatting into a string of any length.
std::string formatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A number as printf's "%.<precision>f" (fixed) or "%.<precision>g" (general) writes it in the
// C locale, whatever locale the process runs in (the window toolkit adopts the user's, which
// could turn the decimal point into a comma inside saved tree files).
std::string formatNumber(double value, bool fixed, int precision);

// The stored text with every doubled '@' made one (the form written to files); a single '@'
// stays as it is. Cost O(length).
std::string undoubleAt(const std::string& text);

} // namespace sylvot
