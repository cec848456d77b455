// Placeholder until the built-in tables land.
#include "matrices/matrix_choice.h"

namespace malvorn {

namespace {
CrossReference empty_xref() {
    CrossReference x{};
    x.fill(-1);
    return x;
}
} // namespace

const CrossReference& def_aa_xref() {
    static const CrossReference x = empty_xref();
    return x;
}
const CrossReference& def_dna_xref() {
    static const CrossReference x = empty_xref();
    return x;
}

void init_matrix(Console&) {}

int get_matrix(const std::int16_t*, const CrossReference&, WorkingMatrix& w, bool, int, int,
               Console&, int& mat_avscore) {
    for (auto& row : w) row.fill(0);
    mat_avscore = 0;
    return 1;
}

PairwiseMatrix choose_pairwise_matrix(const Settings&, const UserMatrices&, Console&,
                                      WorkingMatrix& w) {
    for (auto& row : w) row.fill(0);
    return {};
}

ProfileMatrix choose_profile_matrix(const Settings&, const UserMatrices&, double, int, bool, bool&,
                                    Console&, WorkingMatrix& w) {
    for (auto& row : w) row.fill(0);
    return {};
}

void choose_score_matrix(Console&, WorkingMatrix& w) {
    for (auto& row : w) row.fill(0);
}

} // namespace malvorn
