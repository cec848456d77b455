// Writing the aligned store in the selected formats into the files the run opened.
//
// Contents: AlignmentFormat, alignment_formats, create_alignment_output, open_explicit_file.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "output/alignment_writers.h"
#include "state/output_state.h"
#include "state/reporter.h"
#include "state/settings.h"

namespace malvorn {

// One output format: its setting, file, name, prompt, extension, writer and report.
struct AlignmentFormat {
    using Writer = void (*)(const AlignmentSource&, std::FILE*, int, int, int, int);
    bool Settings::*selected;
    OutputFile OutputState::*file;
    std::string OutputState::*name;
    const char* prompt;    // asked with the proposed name when the menus open the file
    const char* extension; // appended to the input file's base name
    Writer writer;
    const char* created; // reported once the file is written
};

// The five formats, in the order in which their files are opened and written: Malvorn,
// NBRF/PIR, GCG/MSF, PHYLIP, GDE.
extern const std::array<AlignmentFormat, 5> alignment_formats;

// Writes sequences fseq..lseq (store numbers, from 1) in every selected format whose file is
// open in `output` (or, with output.one_file, into the one file), commits each file and
// reports it created. A write that fails (a full disk) reports "Cannot write output file [%s]"
// and leaves the earlier file of that name untouched; the other formats are still written.
// With usemenu, reports "Consensus length = %d" first. Returns false when any write failed.
bool create_alignment_output(const AlignmentSource& src, OutputState& output, int fseq, int lseq);

// Opens an output for the named file (written to a temporary file until committed, see
// OutputFile); not open on failure ("Bad output file [%s]" for an empty name, "Cannot open
// output file [%s]" otherwise).
OutputFile open_explicit_file(Reporter& reporter, const std::string& file_name);

} // namespace malvorn
