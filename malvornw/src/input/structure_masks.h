// Secondary-structure strings and gap-penalty masks carried by profile files.
//
// Contents: get_malvorn_ss, get_embl_ss, get_rsf_ss, get_gde_ss, get_swiss_feature,
// get_rsf_feature, get_swiss_mask, calc_gap_penalty_mask, print_sec_struct_mask.
//
// Index base: masks are indexed from 0, one character per alignment column; `len` is the
// number of columns a reader may fill. The readers fill the masks (struct_penalties,
// sec_struct_mask, gap_penalty_mask, ss_name); readseqs has sized both masks to len + 1
// characters before it calls them.
#pragma once

#include <string>
#include <string_view>

#include "input/line_reader.h"
#include "state/profile_masks.h"
#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn {

// What the mask readers fill, the setting they read (interactive) and where they report and
// ask.
struct MaskInput {
    ProfileMasks& masks;
    const Settings& settings;
    Reporter& reporter;
};

// ---------------------------------------------------------------------------------------------
// Readers (each rewinds the file; the end of the file ends them silently, keeping what was
// accepted). With settings.interactive each string found is offered through
// prompt_for_yes_no; otherwise every one is accepted. Lines are taken whole, however long.
// ---------------------------------------------------------------------------------------------

// "!SS_" / "!GM_" lines of a Malvorn alignment file; the first accepted string is used. A later
// block without the string line reports "bad secondary structure format" or "bad gap penalty
// mask format" and leaves struct_penalties 0.
void get_malvorn_ss(LineReader& fin, const MaskInput& input, int len);
// "FT" HELIX/STRAND features and "GM" lines of EMBL/Swiss-Prot entries; the last accepted
// entry determines the result.
void get_embl_ss(LineReader& fin, const MaskInput& input, int len);
// "feature" lines of RSF entries; the last accepted entry determines the result.
void get_rsf_ss(LineReader& fin, const MaskInput& input, int len);
// "SS_" / "GM_" text entries of a GDE file; the first accepted one is used.
void get_gde_ss(LineReader& fin, const MaskInput& input, int len);

// ---------------------------------------------------------------------------------------------
// Feature and mask lines (lines that do not parse, other kinds, values outside 1..9 and
// positions outside 1..len - 1 are ignored)
// ---------------------------------------------------------------------------------------------

// Text after "FT": kind, first and last position (from 1). HELIX draws "$A..A$", STRAND
// "%B..B%" into sec_struct_mask.
void get_swiss_feature(std::string& sec_struct_mask, std::string_view text, int len);
// Text after "feature": first position, last position, a number, two words, the kind
// ("HELIX" or "STRAND", as for get_swiss_feature).
void get_rsf_feature(std::string& sec_struct_mask, std::string_view text, int len);
// Text after "GM": value 1..9, first and last position (from 1): the range gets the digit.
void get_swiss_mask(std::string& gap_penalty_mask, std::string_view text, int len);

// ---------------------------------------------------------------------------------------------
// Derived forms
// ---------------------------------------------------------------------------------------------

// Fills columns 0..len - 1 of gap_mask with the digit of the gap penalty of each column,
// derived from the structure string: helices and strands with their end zones (helix_end_minus
// and _plus, strand_end_minus and _plus) get helix_penalty / helix_end_penalty /
// strand_penalty / strand_end_penalty, everything else loop_penalty. gap_mask is grown to len
// when shorter. Cost O(len).
void calc_gap_penalty_mask(const Settings& settings, int len, std::string_view structure,
                           std::string& gap_mask);

// Marks helix and strand ends for display: `out`, which the caller fills with a copy of the
// structure string, gets 'a'/'b' on the end zones inside each helix or strand and 'A'/'B' on
// its closing '$'/'%'; other columns keep their character. Cost O(len).
void print_sec_struct_mask(const Settings& settings, int len, std::string_view structure,
                           std::string& out);

} // namespace malvorn
