// Opening the alignment output files and writing the aligned store in the selected formats.
//
// Contents: open_alignment_output, create_alignment_output, open_output_file,
// open_explicit_file.
#pragma once

#include <string>

#include "state/file_handle.h"
#include "frame/program.h"

namespace malvorn {

// Opens one file per selected output format, named from the base `path` (the input file's
// name cut after its last '.', see get_path) or from outfile_name. Returns false on failure
// (reported).
bool open_alignment_output(Program& program, const std::string& path);

// Writes sequences fseq..lseq (store numbers, from 1) in every opened format and closes the
// files, reporting each file created. False when a file could not be written completely
// ("Cannot write output file [%s]").
bool create_alignment_output(Program& program, int fseq, int lseq);

// Opens an output file for writing: with menus, proposes path + file_extension and asks with
// the prompt; otherwise uses that name. The name used is left in file_name. Empty on failure
// (reported).
FilePtr open_output_file(Program& program, const char* prompt, const std::string& path,
                         std::string& file_name, const char* file_extension);

// Opens the named file for writing; empty on failure (reported).
FilePtr open_explicit_file(Program& program, const std::string& file_name);

} // namespace malvorn
