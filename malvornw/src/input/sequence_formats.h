// The seven sequence file formats and the names shown after detection.
//
// Contents: format numbers (seqFormat values), formatNames, malvorn_blankline.
#pragma once

#include <array>
#include <string_view>

namespace malvorn {

// Values of the setting seqFormat.
inline constexpr int format_unknown = 0;
inline constexpr int format_embl_swiss = 1;
inline constexpr int format_pir = 2;
inline constexpr int format_pearson = 3;
inline constexpr int format_gde = 4;
inline constexpr int format_malvorn = 5;
inline constexpr int format_msf = 6;
inline constexpr int format_rsf = 7;

// Indexed by seqFormat.
inline constexpr std::array<std::string_view, 8> formatNames = {
    "unknown", "EMBL/Swiss-Prot", "PIR", "Pearson", "GDE", "Malvorn", "Pileup/MSF", "RSF"};

// True for a separator line of the Malvorn format: one that begins with '!' or is blank in
// the sense of blankline (digits, white space, '*', ':' and '.' only).
bool malvorn_blankline(std::string_view line);

} // namespace malvorn
