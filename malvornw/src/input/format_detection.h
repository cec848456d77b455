// Deciding the format of a sequence file and counting its entries.
//
// Contents: check_infile, count_pir_seqs, count_malvorn_seqs, count_msf_seqs, count_rsf_seqs.
#pragma once

#include "input/line_reader.h"
#include "state/reporter.h"
#include "state/settings.h"

namespace malvorn {

// Reads the file from its start, sets settings.seqFormat (0 unknown .. 7 RSF, see
// sequence_formats.h) from its first non-blank line and, for GDE files and MSF files with an
// "!!AA_"/"!!NA_" header, settings.dnaflag. Returns the number of entries (0 when the format
// is unknown or a PIR file lacks an end marker, reported through error). The file is
// rewound afterwards. A second line that is an entry mark or the first line of the first
// Malvorn block is counted rather than passed over. Cost: one pass over the file.
int check_infile(LineReader& fin, Settings& settings, Reporter& reporter);

// The counting routines read fin from its current position and return the entry count, 0 on
// the faults named for each. The block counts take whole lines, however long. Cost: linear in
// what they read.

// Counts PIR entries; reports a missing end marker '*' through error and gives 0.
int count_pir_seqs(LineReader& fin, Reporter& reporter);
// Counts the lines of the first Malvorn block; 0 when the file ends inside it.
int count_malvorn_seqs(LineReader& fin);
// Counts the lines of the first MSF block after "//"; 0 when the file ends inside it.
int count_msf_seqs(LineReader& fin);
// From the start of the file: counts the lines beginning with '{' after the first line ending
// in "..".
int count_rsf_seqs(LineReader& fin);

} // namespace malvorn
