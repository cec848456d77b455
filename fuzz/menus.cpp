// Fuzz target: the interactive menus fed answer lines, in-process, with a few sequences loaded
// and without. The input holds one answer a line; the session ends when the answers run out.
//
// Answers are kept inside a private working directory: a line naming a path (a "/" in it) or
// starting the system command (a line beginning with S) is dropped, so a fuzzed answer can
// neither write outside the directory nor run a command. Everything the runs write stays in the
// directory and is removed before the next input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/command_line.h"
#include "frame/program.h"
#include "frame/startup.h"
#include "fuzz_console.h"
#include "menus/main_menu.h"
#include "menus/menu_state.h"
#include "state/program_exit.h"

namespace {

namespace fs = std::filesystem;

// At most this many answers and this many characters of each are taken from one input, so a
// run stays short.
constexpr std::size_t max_answers = 200;
constexpr std::size_t max_answer_length = 300;

// The files an answer can name: a small protein set, a DNA set and an aligned profile.
void write_inputs() {
    std::ofstream("seqs.fa") << ">a\nMKVLAAGIVGLLLA\n>b\nMKVLSAGIVGLLA\n>c\nMRVLAAGLVGLLLA\n"
                                ">d\nMKILAAGIVALLLA\n";
    std::ofstream("dna.fa") << ">a\nACGTACGTTGCA\n>b\nACGTACCTTGCA\n>c\nACGAACGTTGCA\n"
                               ">d\nACGTACGTAGCA\n";
    std::ofstream("prof.aln") << "MALVORN W (1.8) multiple sequence alignment\n\n\n"
                                 "a               MKVLAAGIVGLLLA\n"
                                 "b               MKVLSAGIVG-LLA\n\n";
}

// Empties the working directory and writes the inputs again.
void reset_directory() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::current_path(), ec))
        fs::remove_all(entry.path(), ec);
    write_inputs();
}

// The answers of the input that stay inside the directory.
std::string kept_answers(const std::string& text) {
    std::istringstream lines(text);
    std::string kept;
    std::size_t count = 0;
    for (std::string line; count < max_answers && std::getline(lines, line); ++count) {
        if (line.size() > max_answer_length) line.resize(max_answer_length);
        if (line.find('/') != std::string::npos) continue;
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && (line[first] == 'S' || line[first] == 's')) continue;
        kept += line;
        kept += '\n';
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    malvorn::fuzz::enter_private_directory();
    reset_directory();
    std::ostringstream out;
    std::istringstream keys(kept_answers(malvorn::fuzz::text_of(data, size)));
    malvorn::Console console(out, keys);
    malvorn::Program program(console);
    program.settings.help_file_name = MALVORN_HELP_FILE;
    malvorn::MenuState menus = malvorn::init_amenu();
    try {
        malvorn::start_up(program);
        // Half the inputs start with sequences loaded, as /interactive after a file name does.
        if (size % 2 == 1) malvorn::parse_params(program, {"seqs.fa", "/interactive"}, false);
        malvorn::menu_session(program, menus);
    } catch (const malvorn::ProgramExit&) {
        // The end of the answers ends the session with a status: a defined end.
    }
    return 0;
}
