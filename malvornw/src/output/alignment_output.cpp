// Placeholder until the alignment writers land.
#include "output/alignment_output.h"

namespace malvorn {

bool open_alignment_output(Program& program, const std::string&) {
    program.console.error("Writing alignment files is not available yet");
    return false;
}

void create_alignment_output(Program&, int, int) {}

FilePtr open_output_file(Program& program, const char*, const std::string& path,
                         std::string& file_name, const char* file_extension) {
    file_name = path + file_extension;
    FilePtr f = open_file(file_name, "w");
    if (!f) program.console.error("Cannot open output file [%s]", file_name.c_str());
    return f;
}

FilePtr open_explicit_file(Program& program, const std::string& file_name) {
    FilePtr f = open_file(file_name, "w");
    if (!f) program.console.error("Cannot open output file [%s]", file_name.c_str());
    return f;
}

} // namespace malvorn
