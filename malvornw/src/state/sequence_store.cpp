// The sequence store: allocation, growth and release.
#include "state/sequence_store.h"

#include <algorithm>

namespace malvorn {

namespace {
std::size_t sz(int n) {
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}
} // namespace

void SequenceStore::alloc_aln(int n) {
    allocated = std::max(n, 0);
    const std::size_t slots = sz(allocated) + 1;
    seq_array.assign(slots, {});
    seqlen_array.assign(slots, 0);
    names.assign(slots, {});
    titles.assign(slots, {});
    output_index.assign(slots, 0);
    seq_weight.assign(slots, 0);
    for (std::size_t i = 0; i < sz(allocated); ++i) seq_weight[i] = 100;
    tmat.assign(slots, std::vector<double>(slots, 0.0));
}

void SequenceStore::realloc_aln(int first, int n) {
    const int new_allocated = std::max(first + n, 0);
    const std::size_t slots = sz(new_allocated) + 1;
    const std::size_t keep = sz(std::min(first, allocated + 1)); // slots 0..first - 1
    seq_array.resize(slots);
    seqlen_array.resize(slots, 0);
    names.resize(slots);
    titles.resize(slots);
    output_index.resize(slots, 0);
    seq_weight.resize(slots, 0);
    for (std::size_t s = keep; s < slots; ++s) {
        seq_array[s].clear();
        seqlen_array[s] = 0;
        names[s].clear();
        titles[s].clear();
        output_index[s] = 0;
    }
    // Weights are counted from 0: sequences first..first + n - 1 are entries first - 1 onward.
    for (std::size_t w = keep > 0 ? keep - 1 : 0; w < slots; ++w)
        seq_weight[w] = (w + 1 >= keep && w + 1 < keep + sz(n)) ? 100 : 0;
    tmat.resize(slots);
    for (std::size_t r = 0; r < slots; ++r) {
        tmat[r].resize(slots, 0.0);
        if (r >= keep)
            std::fill(tmat[r].begin(), tmat[r].end(), 0.0);
        else
            std::fill(tmat[r].begin() + static_cast<std::ptrdiff_t>(keep), tmat[r].end(), 0.0);
    }
    allocated = new_allocated;
}

void SequenceStore::free_aln(int n) {
    if (n <= 0) return;
    seq_array.clear();
    seqlen_array.clear();
    names.clear();
    titles.clear();
    output_index.clear();
    seq_weight.clear();
    tmat.clear();
    allocated = 0;
}

void SequenceStore::alloc_seq(int i, int len) {
    seq_array[sz(i)].assign(sz(len) + 2, 0);
}

void SequenceStore::realloc_seq(int i, int len) {
    seq_array[sz(i)].resize(sz(len) + 2, 0);
}

void SequenceStore::free_seq(int i) {
    seq_array[sz(i)].clear();
    seq_array[sz(i)].shrink_to_fit();
}

} // namespace malvorn
