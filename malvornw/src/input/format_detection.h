// Deciding the format of a sequence file and counting its entries.
//
// Contents: check_infile, count_pir_seqs, count_malvorn_seqs, count_msf_seqs, count_rsf_seqs.
#pragma once

#include "state/console.h"
#include "state/settings.h"
#include "input/line_reader.h"

namespace malvorn {

// Reads the file from its start, sets settings.seqFormat (0 unknown .. 7 RSF, see
// sequence_formats.h) from its first non-blank line and, for GDE files and MSF files with an
// "!!AA_"/"!!NA_" header, settings.dnaflag. Returns the number of entries (0 when the format
// is unknown or a PIR file lacks an end marker, reported through console.error). The file is
// rewound afterwards. Cost: one pass over the file.
int check_infile(LineReader& fin, Settings& settings, Console& console);

// The counting routines read fin from its current position and return the entry count, 0 on
// the faults stated for each. Cost: linear in what they read.

// Counts PIR entries; reports a missing end marker '*' through console.error and gives 0.
int count_pir_seqs(LineReader& fin, Console& console);
// Counts the lines of the first Malvorn block; 0 when the file ends inside it.
int count_malvorn_seqs(LineReader& fin);
// Counts the lines of the first MSF block after "//"; 0 when the file ends inside it.
int count_msf_seqs(LineReader& fin);
// From the start of the file: counts the lines beginning with '{' after the first line ending
// in "..".
int count_rsf_seqs(LineReader& fin);

} // namespace malvorn
