// Reading a sequence file into the store: format detection, the seven readers, encoding.
//
// Contents: SequenceInput, readseqs, read_sequence_stream, report_sequences.
#pragma once

#include <istream>
#include <string>

#include "state/profile_masks.h"
#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn {

// What a read fills and where it reports: the store, the settings it sets (dnaflag,
// seqFormat), the masks of a profile and the reporter of its messages (and of the yes/no
// questions of the mask readers when settings.interactive is on).
struct SequenceInput {
    SequenceStore& store;
    Settings& settings;
    ProfileMasks& masks;
    Reporter& reporter;
};

// Reads the file `file_name` into the store from position first_seq (1 = replace the store).
// Returns the number of sequences read; 0 when the file holds none or its format is not
// recognised; -1 when the name is empty, the file cannot be opened or is a directory ("Could
// not open sequence file %s"), cannot be read as text (read_sequence_stream), or two names
// clash. Prints "Sequence format is %s" through info. Sets dnaflag (from sequence 1 unless
// explicit_dnaflag), seqFormat, seqname (the name, once the file is open), max_names,
// max_aln_length, and for a profile (store.profile_no > 0) the masks. The caller sets nseqs
// from the result. Cost: one pass per entry for the Malvorn and MSF formats (each entry is
// gathered from every block), one pass otherwise.
int readseqs(const SequenceInput& input, const std::string& file_name, int first_seq);

// The same for an already open file, so that the readers can be run from a string;
// `file_name` names it in the messages. A file whose reading fails ("Could not read sequence
// file %s") or that holds a NUL byte ("Sequence file %s holds a NUL byte on line %d: it is not
// a text file") gives -1 before anything is read into the store.
int read_sequence_stream(const SequenceInput& input, std::istream& fin,
                         const std::string& file_name, int first_seq);

// Prints "Sequence %d: %-*s   %6.d %s" through info for store sequences first..last: the
// number, the name padded to max_names, the length and "bp" (nucleic acid) or "aa".
void report_sequences(const SequenceStore& store, bool dnaflag, Reporter& reporter, int first,
                      int last);

} // namespace malvorn
