// Reading a sequence file a line at a time, at most 512 characters per read.
//
// Contents: max_line_chunk, LineReader.
//
// A longer line arrives as several consecutive lines. A carriage return right before the line
// feed is dropped, so files written on Windows read like any other.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace malvorn {

// The most characters one read delivers (a buffer of 513 including the terminator).
inline constexpr std::size_t max_line_chunk = 512;

class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // Reads the next line (at most max_line_chunk characters, with its line feed when one was
    // met within them) into `line`. At the end of the file nothing is read, `line` is left as
    // it was and the result is false. Cost: linear in the characters read.
    bool next(std::string& line);

    // Goes back to the start of the file.
    void rewind();

  private:
    std::istream& in_;
};

} // namespace malvorn
