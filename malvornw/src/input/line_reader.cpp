// Reading a sequence file a line at a time, at most 512 characters per read.
//
// Contents: LineReader::fetch, next_view, next, next_whole, next_whole_view, skip_rest,
// first_nul_line.
#include "input/line_reader.h"

#include <ios>
#include <streambuf>

#include "state/line_input.h"

namespace malvorn {

namespace {

// The next character of the stream without taking it; eof at the end or on a failing read.
int peek(std::istream& in) {
    using traits = std::streambuf::traits_type;
    if (!in.good() || in.rdbuf() == nullptr) return traits::eof();
    try {
        return in.rdbuf()->sgetc();
    } catch (const std::ios_base::failure&) {
        in.setstate(std::ios::badbit);
        return traits::eof();
    }
}

} // namespace

bool LineReader::fetch() {
    if (ended_) return false;
    Part part;
    std::string& chunk = part.text;
    if (!read_line_part(in_, chunk, max_line_chunk)) {
        ended_ = true;
        return false;
    }
    using traits = std::streambuf::traits_type;
    // A Windows line end: the carriage return before the line feed is not part of the line,
    // also when the two arrive split over the part limit.
    const std::size_t n = chunk.size();
    if (n >= 2 && chunk[n - 1] == '\n' && chunk[n - 2] == '\r') {
        chunk.erase(n - 2, 1);
    } else if (chunk.back() == '\r') {
        const int c = peek(in_);
        if (traits::eq_int_type(c, traits::to_int_type('\n'))) {
            in_.rdbuf()->sbumpc();
            chunk.back() = '\n';
        } else if (traits::eq_int_type(c, traits::eof())) {
            chunk.pop_back(); // the file ends right after the carriage return
            if (chunk.empty()) chunk.push_back('\n');
        }
    }
    part.cut = chunk.back() != '\n' && !traits::eq_int_type(peek(in_), traits::eof());
    parts_.push_back(std::move(part));
    return true;
}

const std::string* LineReader::next_view() {
    if (pos_ >= parts_.size() && !fetch()) return nullptr;
    return &parts_[pos_++].text;
}

bool LineReader::next(std::string& line) {
    const std::string* l = next_view();
    if (l == nullptr) return false;
    line = *l;
    return true;
}

bool LineReader::next_whole(std::string& line) {
    if (!next(line)) return false;
    while (parts_[pos_ - 1].cut && next_view() != nullptr) line += parts_[pos_ - 1].text;
    return true;
}

const std::string* LineReader::next_whole_view(std::string& joined) {
    const std::string* part = next_view();
    if (part == nullptr || !continues()) return part;
    joined = *part;
    while (continues() && (part = next_view()) != nullptr) joined += *part;
    return &joined;
}

void LineReader::skip_rest() {
    while (pos_ > 0 && parts_[pos_ - 1].cut && next_view() != nullptr) {
    }
}

int LineReader::first_nul_line() {
    rewind();
    int line_no = 0;
    int found = 0;
    while (const std::string* part = next_view()) {
        if (starts_line(pos_ - 1)) ++line_no;
        if (found == 0 && part->find('\0') != std::string::npos) found = line_no;
    }
    rewind();
    return found;
}

} // namespace malvorn
