// Opening the alignment output files and writing the aligned store in the selected formats.
//
// Contents: open_output_file, open_explicit_file, open_alignment_output,
// create_alignment_output.
#include "output/alignment_output.h"

#include <algorithm>
#include <array>

#include "state/string_format.h"
#include "output/alignment_writers.h"

namespace malvorn {

namespace {

using Writer = void (*)(Program&, std::FILE*, int, int, int, int);

// One output format: its setting, file, name, prompt, extension, writer and report.
struct Format {
    bool Settings::*selected;
    FilePtr OutputState::*file;
    std::string OutputState::*name;
    const char* prompt;
    const char* extension;
    Writer writer;
    const char* created;
};

// In the order in which the files are opened and written.
const std::array<Format, 5> formats = {{
    {&Settings::output_malvorn, &OutputState::malvorn_outfile, &OutputState::malvorn_outname,
     "\nEnter a name for the MALVORN output file ", "aln", malvorn_out,
     "MALVORN-Alignment file created  [%s]"},
    {&Settings::output_nbrf, &OutputState::nbrf_outfile, &OutputState::nbrf_outname,
     "\nEnter a name for the NBRF/PIR output file", "pir", nbrf_out,
     "NBRF/PIR-Alignment file created [%s]"},
    {&Settings::output_gcg, &OutputState::gcg_outfile, &OutputState::gcg_outname,
     "\nEnter a name for the GCG output file     ", "msf", gcg_out,
     "GCG-Alignment file created      [%s]"},
    {&Settings::output_phylip, &OutputState::phylip_outfile, &OutputState::phylip_outname,
     "\nEnter a name for the PHYLIP output file  ", "phy", phylip_out,
     "PHYLIP-Alignment file created   [%s]"},
    {&Settings::output_gde, &OutputState::gde_outfile, &OutputState::gde_outname,
     "\nEnter a name for the GDE output file     ", "gde", gde_out,
     "GDE-Alignment file created      [%s]"},
}};

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening files
// ---------------------------------------------------------------------------------------------

FilePtr open_output_file(Program& program, const char* prompt, const std::string& path,
                         std::string& file_name, const char* file_extension) {
    Console& console = program.console;
    file_name = path + file_extension;
    if (file_name == program.store.seqname) {
        console.warning("Output file name is the same as input file.");
        if (program.settings.usemenu) {
            std::string answer = console.getstr(
                strprintf("\n\nEnter new name to avoid overwriting  [%s]", file_name.c_str()),
                file_name_max);
            if (!answer.empty()) file_name = answer;
        }
    } else if (program.settings.usemenu) {
        std::string answer =
            console.getstr(strprintf("%s [%s]", prompt, file_name.c_str()), file_name_max);
        if (!answer.empty()) file_name = answer;
    }
    FilePtr f = open_file(file_name, "w");
    if (!f) console.error("Cannot open output file [%s]", file_name.c_str());
    return f;
}

FilePtr open_explicit_file(Program& program, const std::string& file_name) {
    if (file_name.empty()) {
        program.console.error("Bad output file [%s]", file_name.c_str());
        return nullptr;
    }
    FilePtr f = open_file(file_name, "w");
    if (!f) program.console.error("Cannot open output file [%s]", file_name.c_str());
    return f;
}

bool open_alignment_output(Program& program, const std::string& path) {
    Settings& s = program.settings;
    OutputState& o = program.output;
    if (!s.output_malvorn && !s.output_nbrf && !s.output_gcg && !s.output_phylip && !s.output_gde) {
        program.console.error("You must select an alignment output format");
        return false;
    }
    bool explicit_opened = false;
    for (const Format& f : formats) {
        if (!(s.*f.selected)) continue;
        FilePtr file;
        if (!s.outfile_name.empty()) {
            o.*f.name = s.outfile_name;
            if (!explicit_opened) {
                file = open_explicit_file(program, o.*f.name);
            } else {
                // A second format under the same explicit name is added after the first
                // rather than written over it: the files are written one after the other and
                // each write goes to the end.
                file = open_file(o.*f.name, "a");
                if (!file)
                    program.console.error("Cannot open output file [%s]", (o.*f.name).c_str());
            }
            explicit_opened = explicit_opened || static_cast<bool>(file);
        } else {
            file = open_output_file(program, f.prompt, path, o.*f.name, f.extension);
        }
        if (!file) return false;
        o.*f.file = std::move(file);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

bool create_alignment_output(Program& program, int fseq, int lseq) {
    const SequenceStore& store = program.store;
    int length = 0;
    for (int k = fseq; k <= lseq; ++k) {
        const int s = store.output_index[static_cast<std::size_t>(k)];
        length = std::max(length, store.seqlen_array[static_cast<std::size_t>(s)]);
    }
    if (program.settings.usemenu) program.console.info("Consensus length = %d", length);
    bool written = true;
    for (const Format& f : formats) {
        FilePtr& file = program.output.*f.file;
        if (!(program.settings.*f.selected) || !file) continue;
        f.writer(program, file.get(), 1, length, fseq, lseq);
        const bool failed = std::ferror(file.get()) != 0;
        const bool close_failed = std::fclose(file.release()) != 0;
        const std::string& name = program.output.*f.name;
        if (failed || close_failed) {
            program.console.error("Cannot write output file [%s]", name.c_str());
            written = false;
        } else {
            program.console.info(f.created, name.c_str());
        }
    }
    return written;
}

} // namespace malvorn
