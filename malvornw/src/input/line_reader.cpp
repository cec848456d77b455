// Reading a sequence file a line at a time, at most 512 characters per read.
//
// Contents: LineReader::fetch, LineReader::next_view, LineReader::next.
#include "input/line_reader.h"

#include <streambuf>

namespace malvorn {

bool LineReader::fetch() {
    if (ended_) return false;
    std::streambuf* buf = in_.rdbuf();
    if (buf == nullptr) {
        ended_ = true;
        return false;
    }
    std::string chunk;
    using traits = std::streambuf::traits_type;
    while (chunk.size() < max_line_chunk) {
        const int c = buf->sbumpc();
        if (traits::eq_int_type(c, traits::eof())) break;
        chunk.push_back(traits::to_char_type(c));
        if (chunk.back() == '\n') break;
    }
    if (chunk.empty()) {
        ended_ = true;
        return false;
    }
    // A Windows line end: the carriage return before the line feed is not part of the line,
    // also when the two arrive split over the chunk limit.
    const std::size_t n = chunk.size();
    if (n >= 2 && chunk[n - 1] == '\n' && chunk[n - 2] == '\r') {
        chunk.erase(n - 2, 1);
    } else if (chunk.back() == '\r') {
        const int c = buf->sgetc();
        if (traits::eq_int_type(c, traits::to_int_type('\n'))) {
            buf->sbumpc();
            chunk.back() = '\n';
        } else if (traits::eq_int_type(c, traits::eof())) {
            chunk.pop_back(); // the file ends right after the carriage return
            if (chunk.empty()) chunk.push_back('\n');
        }
    }
    lines_.push_back(std::move(chunk));
    return true;
}

const std::string* LineReader::next_view() {
    if (pos_ >= lines_.size() && !fetch()) return nullptr;
    return &lines_[pos_++];
}

bool LineReader::next(std::string& line) {
    const std::string* l = next_view();
    if (l == nullptr) return false;
    line = *l;
    return true;
}

} // namespace malvorn
