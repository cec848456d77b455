// Text helpers shared by the tree viewer's writers: printf-style formatting and '@' undoubling.
//
// Contents: formatText, undoubleAt.
#pragma once

#include <string>

namespace sylvot {

// printf-style formatting into a string of any length.
std::string formatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The stored text with every doubled '@' made one (the form written to files); a single '@'
// stays as it is. Cost O(length).
std::string undoubleAt(const std::string& text);

} // namespace sylvot
