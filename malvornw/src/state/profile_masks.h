// Secondary-structure and gap-penalty mask state: what the reader found in the file just read,
// and what each profile took over from it.
//
// Contents: ProfileMasks, clear_structure_info.
//
// Index base: masks are indexed from 0, one character per alignment column. An empty string
// means "released" (no mask).
#pragma once

#include <string>

namespace malvorn {

// What a file supplied: 0 nothing, 1 a secondary structure, 2 a gap-penalty mask.
inline constexpr int struct_none = 0;
inline constexpr int struct_secondary = 1;
inline constexpr int struct_gap_mask = 2;

struct ProfileMasks {
    // Filled by the reader for the file just read.
    int struct_penalties = struct_none;
    std::string sec_struct_mask;
    std::string gap_penalty_mask;
    std::string ss_name;

    // Taken over by profile 1 and profile 2.
    int struct_penalties1 = struct_none, struct_penalties2 = struct_none;
    std::string sec_struct_mask1, sec_struct_mask2;
    std::string gap_penalty_mask1, gap_penalty_mask2;
    std::string ss_name1, ss_name2;
};

// Forgets the structure information of both profiles (struct_penalties1/2 := 0, their masks
// and names released).
inline void clear_structure_info(ProfileMasks& m) {
    m.struct_penalties1 = m.struct_penalties2 = struct_none;
    m.sec_struct_mask1.clear();
    m.sec_struct_mask2.clear();
    m.gap_penalty_mask1.clear();
    m.gap_penalty_mask2.clear();
    m.ss_name1.clear();
    m.ss_name2.clear();
}

} // namespace malvorn
