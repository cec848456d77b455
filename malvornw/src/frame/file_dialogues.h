// The file names a run asks for with the menus, and the opening of the files named: the
// engines get the answers, never the keyboard.
//
// Contents: read_sequence_file, matrix_file_to_read, run_input_names, open_output_file,
// open_alignment_output, create_parameter_output.
#pragma once

#include <string>
#include <vector>

#include "frame/program.h"
#include "state/output_file.h"

namespace malvorn {

// Reads a sequence file into the store from first_seq (readseqs): with menus (usemenu) the
// name is asked with "Enter the name of the sequence file", otherwise store.seqname is used.
// Returns readseqs' result (-1 for an empty name).
int read_sequence_file(Program& program, int first_seq);

// The matrix file to read: with menus asked with "Enter name of the matrix file", otherwise
// `name`.
std::string matrix_file_to_read(Program& program, const std::string& name);

// The input files a proposed output name is checked against: the sequence file read last
// (store.seqname) and, for a profile run with menus, both profile files as well, so that the
// user is asked for another name rather than replacing a profile. (Without menus a profile run
// says so on standard error instead, see frame/profile_runs.cpp, and standard output stays as
// it is.)
std::vector<std::string> run_input_names(const Program& program, bool profile_run);

// Opens an output file for writing (see OutputFile: the file of the name is replaced only when
// the output is committed): the name proposed is path + file_extension. When it is the name of
// an input file (run_input_names), warns "Output file name is the same as input file." and,
// with menus, asks for a new name ("Enter new name to avoid overwriting  [%s]"); otherwise,
// with menus, asks with `prompt` and the proposed name. An empty answer keeps the proposal.
// The name used is left in file_name. Not open on failure ("Cannot open output file [%s]").
OutputFile open_output_file(Program& program, const char* prompt, const std::string& path,
                            std::string& file_name, const char* file_extension,
                            bool profile_run = false);

// Opens one output per selected format into program.output, named from the base `path` (the
// input file's name cut after its last '.', see get_path) or from outfile_name, the names
// checked against the input files as open_output_file does. Returns false on failure
// (reported): no format selected ("You must select an alignment output format") or a file that
// does not open.
bool open_alignment_output(Program& program, const std::string& path, bool profile_run = false);

// Writes the parameter file ("par") for the run just started (write_parameter_output): named
// from store.seqname, the name asked for with menus ("Enter a name for the parameter output
// file [%s]", an empty answer keeps the proposal). False when it could not be opened or
// written (reported); the run that asked for it goes on and reports the failure at its end.
bool create_parameter_output(Program& program);

} // namespace malvorn
