// The five alignment file layouts: Malvorn, GCG/MSF, PHYLIP, NBRF/PIR, GDE.
//
// Contents: AlignmentSource, res_cat1, res_cat2, alignment_line_width, conservation_line,
// malvorn_out, gcg_out, phylip_out, nbrf_out, gde_out.
//
// Every writer walks the sequences in output order: for k = fseq..lseq it writes store
// sequence output_index[k]. Columns are counted from 1 (fres is the first, always 1) and
// `len` columns are written; a column past a sequence's end counts as past its end. The
// writers print nothing on the console except phylip_out's truncation warning, and keep no
// state. Cost: linear in the characters written (the conservation line adds a factor of the
// group sizes).
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "state/profile_masks.h"
#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn {

// What the writers read (the aligned store, the output settings, the masks of the profiles)
// and where phylip_out warns.
struct AlignmentSource {
    const SequenceStore& store;
    const Settings& settings;
    const ProfileMasks& masks;
    Reporter& reporter;
};

// Conservation groups of the Malvorn format, tried in this order.
inline constexpr std::array<std::string_view, 9> res_cat1 = {"STA",  "NEQK", "NHQK", "NDEQ", "QHRK",
                                                             "MILV", "MILF", "HY",   "FYW"};
inline constexpr std::array<std::string_view, 11> res_cat2 = {
    "CSA", "ATV", "SAG", "STNK", "STPA", "SGND", "SNDEQK", "NDEQHK", "NEQHRK", "FVLIM", "HFY"};

// Residues per line of the Malvorn, PIR and GDE formats: 80 - max_names cut down to a
// multiple of 10, at most 60.
int alignment_line_width(int max_names);

// The conservation characters of columns first..last (from 1) over store sequences
// fseq..lseq: '*' all equal to sequence fseq's residue, ':' one strong group, '.' one weak
// group (protein only), else ' '.
std::string conservation_line(const SequenceStore& store, bool dnaflag, int fseq, int lseq,
                              int first, int last);

void malvorn_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq);
void gcg_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq);
// Warns "Truncating sequence names to 10 characters for PHYLIP output." (with a second line
// when two cut names are equal) when a name is longer than 10 characters.
void phylip_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq);
void nbrf_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq);
void gde_out(const AlignmentSource& src, std::FILE* out, int fres, int len, int fseq, int lseq);

} // namespace malvorn
