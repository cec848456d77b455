// Reading a sequence file into the store: format detection, the seven readers, encoding.
//
// Contents: readseqs.
#pragma once

#include "frame/program.h"

namespace malvorn {

// Reads the file named by store.seqname (asked for with getstr when usemenu is set) into the
// store from position first_seq (1 = replace the store). Returns the number of sequences read;
// 0 when the file holds none or its format is not recognised; -1 when no file name was given,
// the file cannot be opened, or two names clash. Sets dnaflag, seqFormat, the masks of the
// reader (program.masks.struct_penalties ...), max_names and max_aln_length.
int readseqs(Program& program, int first_seq);

} // namespace malvorn
