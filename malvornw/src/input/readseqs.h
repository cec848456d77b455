// Reading a sequence file into the store: format detection, the seven readers, encoding.
//
// Contents: readseqs, read_sequence_stream.
#pragma once

#include <istream>

#include "frame/program.h"

namespace malvorn {

// Reads the file named by store.seqname (asked for with getstr "Enter the name of the
// sequence file" when usemenu is set) into the store from position first_seq (1 = replace
// the store). Returns the number of sequences read; 0 when the file holds none or its format
// is not recognised; -1 when no file name was given, the file cannot be opened ("Could not
// open sequence file %s"), or two names clash. Prints "Sequence format is %s" through info.
// Sets dnaflag (from sequence 1 unless explicit_dnaflag), seqFormat, seqname, max_names,
// max_aln_length, and for a profile (profile_no > 0) the masks of program.masks. The caller
// sets nseqs from the result. Cost: one pass per entry for the Malvorn and MSF formats
// (each entry is gathered from every block), one pass otherwise.
int readseqs(Program& program, int first_seq);

// The same for an already open file (steps after opening), so that the readers can be run
// from a string. `fin` must be seekable (it is rewound).
int read_sequence_stream(Program& program, std::istream& fin, int first_seq);

} // namespace malvorn
