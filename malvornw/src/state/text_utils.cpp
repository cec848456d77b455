// Small string and line tests shared by the readers, the writers and the command line.
#include "state/text_utils.h"

#include <cctype>

namespace malvorn {

namespace {
bool is_space(char c) {
    // isspace is undefined for negative values, which a plain char above 127 can give, hence the
    // cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

std::string& rtrim(std::string& s) {
    while (!s.empty() && is_space(s.back())) s.pop_back();
    return s;
}

std::string& blank_to_(std::string& s) {
    for (char& c : s)
        if (c == ' ' || c == ';' || c == ',' || c == '(' || c == ')' || c == ':') c = '_';
    return s;
}

bool linetype(std::string_view line, std::string_view code) {
    // substr stops at the line's end, so a line shorter than the code compares unequal; an empty
    // code matches every line.
    return line.substr(0, code.size()) == code;
}

bool keyword(std::string_view line, std::string_view code) {
    std::size_t n = 0;
    while (n < line.size() && n < 512 && !is_space(line[n]) && line[n] != '\0') ++n;
    // The whole run is compared, not a prefix: "ABC" does not match the code "AB".
    return line.substr(0, n) == code;
}

bool blankline(std::string_view line) {
    for (char c : line) {
        if (c == '\n' || c == '\0') break;
        if (std::isdigit(static_cast<unsigned char>(c)) || is_space(c) || c == '*' || c == ':' ||
            c == '.')
            continue;
        return false;
    }
    return true;
}

std::string get_path(std::string_view file_name) {
    std::string path(file_name);
    auto dot = path.rfind('.');
    auto sep = path.find_last_of("/\\");
    // In "a/b.fa" the dot (3) lies after the separator (1), so resize(4) keeps "a/b."; in
    // "dir.x/seqs" it lies before, so a dot is appended.
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep))
        path.resize(dot + 1);
    else
        path += '.';
    return path;
}

} // namespace malvorn
