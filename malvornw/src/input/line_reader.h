// Reading a sequence file a line at a time, at most 512 characters per read.
//
// Contents: max_line_chunk, LineReader.
//
// A longer line arrives as several consecutive parts; the reader knows which part begins a
// line, so that the entry marks ('>', "ID", ...) are only looked for at the start of a line
// and the rest of a long header line can be passed over instead of being taken as residues.
// A carriage return right before the line feed is dropped, so files written on Windows read
// like any other. The parts read are kept, so that rewinding (the block readers go over the
// file once per sequence) costs nothing and a stream that cannot seek can be read as well;
// memory stays proportional to the file.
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

    // Reads the next part (at most max_line_chunk characters, with its line feed when one was
    // met within them) into `line`. At the end of the file nothing is read, `line` is left as
    // it was and the result is false. Cost: linear in the characters of the part.
    bool next(std::string& line);

    // The same without a copy: the next part, or nullptr at the end of the file. The pointer
    // stays valid as long as the reader.
    const std::string* next_view();

    // The next whole line (its parts joined), or false at the end of the file. For the block
    // formats, whose lines are split into words. Cost: linear in the line.
    bool next_whole(std::string& line);

    // True when the part read last began a line (false before the first read and after a
    // part that continues a longer line).
    bool at_line_start() const { return pos_ > 0 && starts_line(pos_ - 1); }

    // True when the part read last is followed by more of the same line.
    bool continues() const { return pos_ > 0 && parts_[pos_ - 1].cut; }

    // The next whole line without a copy when it came in one part (the usual case); a longer
    // line is joined into `joined` and that is given. nullptr at the end of the file.
    const std::string* next_whole_view(std::string& joined);

    // Passes over the remaining parts of the line whose part was read last, so that the next
    // read gives the start of the following line. Cost: linear in what is passed over.
    void skip_rest();

    // Reads the whole file and gives the number (from 1) of the first line that holds a NUL
    // byte, 0 when none does; rewinds. Cost: one pass over the file.
    int first_nul_line();

    // True when reading the stream failed (a directory, a device error) rather than ended.
    bool failed() const { return in_.bad(); }

    // Goes back to the start of the file. Cost O(1).
    void rewind() { pos_ = 0; }

  private:
    struct Part {
        std::string text;
        bool cut = false; // the line goes on in the next part
    };

    // Reads one more part from the stream into parts_; false at its end.
    bool fetch();
    bool starts_line(std::size_t i) const { return i == 0 || !parts_[i - 1].cut; }

    std::istream& in_;
    std::vector<Part> parts_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

} // namespace malvorn
