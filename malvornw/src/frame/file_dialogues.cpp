// The file names a run asks for with the menus, and the opening of the files named.
//
// Contents: read_sequence_file, matrix_file_to_read, run_input_names, open_output_file,
// open_alignment_output, create_parameter_output.
#include "frame/file_dialogues.h"

#include "input/readseqs.h"
#include "output/alignment_output.h"
#include "output/parameter_output.h"
#include "state/output_names.h"
#include "state/string_format.h"
#include "state/text_utils.h"

namespace malvorn {

// Settles which files a run reads and writes, asking at the console when usemenu is on and
// otherwise taking the names from the settings, the store or the caller. Output names go through
// choose_output_name together with the run's input names, except an explicit outfile_name and the
// parameter file's name. The sequence file has to be read before outputs are opened, since
// store.seqname serves as an input name and as the base of the parameter file's name.
int read_sequence_file(Program& program, int first_seq) {
    const std::string name =
        program.settings.usemenu
            ? program.console.getstr("Enter the name of the sequence file", file_name_max)
            : program.store.seqname;
    const SequenceInput input{program.store, program.settings, program.masks, program.console};
    return readseqs(input, name, first_seq);
}

std::string matrix_file_to_read(Program& program, const std::string& name) {
    return program.settings.usemenu
               ? program.console.getstr("Enter name of the matrix file", file_name_max)
               : name;
}

std::vector<std::string> run_input_names(const Program& program, bool profile_run) {
    const SequenceStore& store = program.store;
    // The sequence file's name is listed in every case; a profile's name joins it only if that
    // profile is loaded.
    std::vector<std::string> names{store.seqname};
    if (profile_run && program.settings.usemenu) {
        if (!store.profile1_empty) names.push_back(store.profile1_name);
        if (!store.profile2_empty) names.push_back(store.profile2_name);
    }
    return names;
}

OutputFile open_output_file(Program& program, const char* prompt, const std::string& path,
                            std::string& file_name, const char* file_extension, bool profile_run) {
    // Set before the open, so the caller has the chosen name even when opening fails.
    file_name =
        choose_output_name(program.console, program.settings.usemenu,
                           run_input_names(program, profile_run), prompt, path, file_extension);
    OutputFile f;
    if (!f.open(file_name))
        program.console.error("Cannot open output file [%s]", file_name.c_str());
    // Returned unopened after a failure, so the caller has to check it before writing.
    return f;
}

bool open_alignment_output(Program& program, const std::string& path, bool profile_run) {
    Settings& s = program.settings;
    OutputState& o = program.output;
    // Checked first, because with no format selected the loop below would skip its entries and
    // still report success.
    if (!s.output_malvorn && !s.output_nbrf && !s.output_gcg && !s.output_phylip && !s.output_gde) {
        program.console.error("You must select an alignment output format");
        return false;
    }
    // Under one explicit name a second format is added after the first rather than written
    // over it: only the first format's output is opened here, the others add to it as they
    // are written.
    o.one_file = !s.outfile_name.empty();
    const std::vector<std::string> inputs = run_input_names(program, profile_run);
    bool opened = false;
    for (const AlignmentFormat& f : alignment_formats) {
        // The table holds pointers to members of Settings and OutputState, so one loop body
        // reaches each format's switch, name and file.
        if (!(s.*f.selected)) continue;
        std::string& name = o.*f.name;
        if (o.one_file) {
            name = s.outfile_name;
            // The name is still recorded for later formats: with outfile_name "out.aln" and two
            // formats selected, both names become "out.aln" but only the first file is opened.
            if (opened) continue;
        } else {
            name =
                choose_output_name(program.console, s.usemenu, inputs, f.prompt, path, f.extension);
        }
        if (!(o.*f.file).open(name)) {
            program.console.error("Cannot open output file [%s]", name.c_str());
            return false;
        }
        opened = true;
    }
    return true;
}

bool create_parameter_output(Program& program) {
    // get_path cuts after the last '.', so "seqs.fasta" proposes "seqs.par".
    std::string name = get_path(program.store.seqname) + "par";
    if (program.settings.usemenu) {
        std::string answer = program.console.getstr(
            strprintf("\nEnter a name for the parameter output file [%s]", name.c_str()),
            file_name_max);
        if (!answer.empty()) name = answer;
    }
    return write_parameter_output(program.settings, program.store, program.console, name);
}

} // namespace malvorn
