// Shared set-up of the profile and gap-penalty tests: group rows from letters.
#pragma once

#include <string>
#include <vector>

#include "multiple/profiles.h"
#include "state/residue_codes.h"

namespace malvorn::test {

// Rows from letters of the residue alphabet; "-" is an aligner gap, "." a gap of the input.
inline GroupRows rows_of(const std::vector<std::string>& lines) {
    GroupRows rows;
    for (const std::string& l : lines) {
        std::vector<char> row;
        for (char ch : l) {
            int code = ch == '-'   ? gap_pos1
                       : ch == '.' ? gap_pos2
                                   : res_index(amino_acid_codes, ch);
            row.push_back(static_cast<char>(code));
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace malvorn::test
