// Reading a sequence file a line at a time, at most 512 characters per read.
//
// Contents: max_line_chunk, LineReader.
//
// A longer line arrives as several consecutive lines. A carriage return right before the line
// feed is dropped, so files written on Windows read like any other. The lines read are kept, so
// that rewinding (the block readers go over the file once per sequence) costs nothing and
// stream that cannot seek can be read as well; memory stays proportional to the file.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace malvorn {

// The most characters one read delivers (a buffer of 513 including the terminator).
inline constexpr std::size_t max_line_chunk = 512;

class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // Reads the next line (at most max_line_chunk characters, with its line feed when one was
    // met within them) into `line`. At the end of the file nothing is read, `line` is left as
    // it was and the result is false. Cost: linear in the characters of the line.
    bool next(std::string& line);

    // The same without a copy: the next line, or nullptr at the end of the file. The pointer
    // stays valid as long as the reader.
    const std::string* next_view();

    // Goes back to the start of the file. Cost O(1).
    void rewind() { pos_ = 0; }

  private:
    // Reads one more chunk from the stream into lines_; false at its end.
    bool fetch();

    std::istream& in_;
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

} // namespace malvorn
