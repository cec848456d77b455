// The bounded line reading every reader of a text file uses.
//
// Contents: read_line_part.
#include "state/line_input.h"

#include <ios>
#include <streambuf>

namespace malvorn {

bool read_line_part(std::istream& in, std::string& line, std::size_t max) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr || !in.good()) return false;
    using traits = std::streambuf::traits_type;
    try {
        while (line.size() < max) {
            const int c = buf->sbumpc();
            if (traits::eq_int_type(c, traits::eof())) {
                in.setstate(std::ios::eofbit);
                break;
            }
            line.push_back(traits::to_char_type(c));
            if (line.back() == '\n') break;
        }
    } catch (const std::ios_base::failure&) {
        // The stream buffer of a file stream throws when the system read fails (reading a
        // directory gives "Is a directory"); the readers see the end of the input.
        in.setstate(std::ios::badbit);
        line.clear();
        return false;
    }
    return !line.empty();
}

} // namespace malvorn
