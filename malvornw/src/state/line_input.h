// The bounded line reading every reader of a text file uses (sequence files, matrix files,
// the help file): no line, however long, makes a read take more than a fixed amount.
//
// Contents: read_line_part.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace malvorn {

// Reads the next part of a line from `in` into `line` (replacing it): the characters up to and
// including the line feed, or the first `max` characters when the line is longer; the rest of
// a longer line is left for the next call. False when the input ends before a character was
// read (then `line` is empty). A failing read (a directory, a device error) ends the input and
// sets in.bad(). Cost: linear in the characters read.
bool read_line_part(std::istream& in, std::string& line, std::size_t max);

} // namespace malvorn
