// Small string and line tests shared by the readers, the writers and the command line.
//
// Contents: rtrim, blank_to_, linetype, keyword, blankline, get_path.
#pragma once

#include <string>
#include <string_view>

namespace malvorn {

// Removes white space (C locale) from the end, in place; returns the string.
std::string& rtrim(std::string& s);

// Replaces every blank, ';', ',', '(', ')' and ':' by '_', in place; returns the string. Makes
// sequence names safe for the output formats.
std::string& blank_to_(std::string& s);

// True when the line begins with the code (case-sensitive, over the code's length).
bool linetype(std::string_view line, std::string_view code);

// True when the line's leading run of non-white-space characters (up to 512 characters) equals
// the code exactly.
bool keyword(std::string_view line, std::string_view code);

// True when every character before the first line feed (or the end) is a digit, white space,
// '*', ':' or '.': an empty line, a line of position numbers and a conservation line are blank.
bool blankline(std::string_view line);

// The base to which output extensions are appended: the name cut right after its last '.'
// when that '.' lies after the last directory separator; otherwise the whole name followed by
// '.'. Both '/' and '\\' count as directory separators, so "dir.x/seqs" gives "dir.x/seqs.".
std::string get_path(std::string_view file_name);

} // namespace malvorn
