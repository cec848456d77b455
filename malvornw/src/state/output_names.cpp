// The name an output file gets.
//
// Contents: choose_output_name.
#include "state/output_names.h"

#include <algorithm>

#include "state/string_format.h"

namespace malvorn {

// Builds one candidate name, lets at most one prompt replace it, and returns the result without
// opening any file.
std::string choose_output_name(Console& console, bool usemenu,
                               const std::vector<std::string>& input_names, const char* prompt,
                               const std::string& path, const char* extension) {
    // Plain concatenation: "seqs." and "aln" give "seqs.aln", so the dot must come from one of the
    // two.
    std::string file_name = path + extension;
    // The match is on the exact spelling, letter case included.
    if (std::find(input_names.begin(), input_names.end(), file_name) != input_names.end()) {
        console.warning("Output file name is the same as input file.");
        if (usemenu) {
            std::string answer = console.getstr(
                strprintf("\n\nEnter new name to avoid overwriting  [%s]", file_name.c_str()),
                file_name_max);
            if (!answer.empty()) file_name = answer;
        }
    } else if (usemenu) {
        std::string answer =
            console.getstr(strprintf("%s [%s]", prompt, file_name.c_str()), file_name_max);
        // A typed answer replaces the whole proposal; the extension is not appended to it.
        if (!answer.empty()) file_name = answer;
    }
    return file_name;
}

} // namespace malvorn
