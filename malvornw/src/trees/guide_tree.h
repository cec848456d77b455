// The guide tree of an alignment run: neighbour-joining on the pairwise distances, written to
// the guide tree file.
//
// Contents: guide_tree.
#pragma once

#include "state/output_file.h"
#include "state/sequence_store.h"

namespace malvorn {

// Writes the guide tree of store sequences first_seq..first_seq + nseqs - 1 (nseqs >= 2), from
// the distances at their store positions in store.tmat (names from store.names), to `file` and
// commits it (the file of its name is replaced only then, so it can be read back at once).
// Two sequences: "(%s:%0.5f,%s:%0.5f);\n" with half the distance (single precision) on each
// branch. The tmat block of the range is overwritten by neighbour-joining. Returns false when
// the file could not be written completely (a full disk): the earlier file of its name is then
// as it was. Prints nothing. Cost O(nseqs^3).
bool guide_tree(SequenceStore& store, OutputFile file, int first_seq, int nseqs);

} // namespace malvorn
