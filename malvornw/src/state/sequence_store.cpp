// The sequence store: allocation, growth and release.
#include "state/sequence_store.h"

#include <algorithm>

namespace malvorn {

namespace {
std::size_t sz(int n) {
    // A negative count cast directly would wrap round to a huge size.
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
    // Entries 0..n - 1 are sequences 1..n; the extra last entry keeps weight 0.
    for (std::size_t i = 0; i < sz(allocated); ++i) seq_weight[i] = 100;
    // Held similarities are dropped, not put back, because the whole table is overwritten just
    // below.
    held_similarities_.clear();
    held_borders_.clear();
    held_borders_width_ = 0;
    tmat_.assign(slots, std::vector<double>(slots, 0.0));
}

void SequenceStore::realloc_aln(int first, int n) {
    const int new_allocated = std::max(first + n, 0);
    const std::size_t slots = sz(new_allocated) + 1;
    // No more slots can be kept than existed. With allocated 10, first 6 and n 3 there are 10
    // slots and keep is 6, so slots 6..9 are cleared, weights 5..7 become 100 and weights 8 and 9
    // become 0.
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
    // Going through tmat() puts held similarities back while the table still has the size they
    // were taken from; resizing first would break the layout of the kept borders.
    DistanceTable& table = tmat();
    table.resize(slots);
    for (std::size_t r = 0; r < slots; ++r) {
        table[r].resize(slots, 0.0);
        if (r >= keep)
            std::fill(table[r].begin(), table[r].end(), 0.0);
        else
            std::fill(table[r].begin() + static_cast<std::ptrdiff_t>(keep), table[r].end(), 0.0);
    }
    allocated = new_allocated;
}

void SequenceStore::free_aln(int n) {
    // n only decides whether anything is released, not how much.
    if (n <= 0) return;
    seq_array.clear();
    seqlen_array.clear();
    names.clear();
    titles.clear();
    output_index.clear();
    seq_weight.clear();
    tmat_.clear();
    held_similarities_.clear();
    held_borders_.clear();
    held_borders_width_ = 0;
    allocated = 0;
}

SimilarityTable& SequenceStore::hold_similarities(int n) {
    // Rows given up by an earlier call must be whole again before they are read here, or their
    // values would be lost.
    return_similarities();
    const std::size_t rows = sz(n);
    // Counts column 0 and the columns after n. A table of 11 columns with n = 8 gives 3: columns
    // 0, 9 and 10, kept at border positions 0, 1 and 2.
    const std::size_t width = tmat_.size() > rows ? tmat_.size() - rows : 0;
    held_borders_.assign(rows * width, 0.0);
    held_borders_width_ = width;
    for (std::size_t r = 1; r <= rows; ++r) {
        std::vector<double>& row = tmat_[r];
        double* border = held_borders_.data() + (r - 1) * width;
        // Column 0, then the columns after n.
        if (width > 0) border[0] = row.empty() ? 0.0 : row[0];
        for (std::size_t c = rows + 1; c < row.size() && c - rows < width; ++c)
            border[c - rows] = row[c];
        // Swapping with an empty vector gives the memory back, whereas clear() would keep the
        // capacity.
        std::vector<double>().swap(row);
    }
    held_similarities_.reset(n);
    return held_similarities_;
}

void SequenceStore::return_similarities() const {
    // tmat() comes through here on every access, so the usual case must cost next to nothing.
    if (held_similarities_.empty()) return;
    const int n = held_similarities_.size();
    const std::size_t rows = sz(n);
    const std::size_t width = held_borders_width_;
    // From the last row up: row r takes its columns below r from its own held row and those
    // above r from the rows already put back, so each held row is given up once copied.
    for (std::size_t r = rows; r >= 1; --r) {
        std::vector<double>& row = tmat_[r];
        row.assign(rows + width, 0.0);
        const double* border = held_borders_.data() + (r - 1) * width;
        if (width > 0) row[0] = border[0];
        for (std::size_t c = rows + 1; c < rows + width; ++c) row[c] = border[c - rows];
        const int i = static_cast<int>(r);
        for (int j = 1; j < i; ++j) row[sz(j)] = held_similarities_(i, j);
        row[r] = 0.0;
        // Uses the symmetry of the table. With n = 3, row 2 takes column 1 from the held table and
        // column 3 from tmat_[3][2], rebuilt one pass earlier.
        for (std::size_t c = r + 1; c <= rows; ++c) row[c] = tmat_[c][r];
        // The passes still to come read held rows of lower number only, so this one is no longer
        // needed.
        held_similarities_.release_row(i);
    }
    held_similarities_.clear();
    std::vector<double>().swap(held_borders_);
    held_borders_width_ = 0;
}

void SequenceStore::alloc_seq(int i, int len) {
    // One character for the unused position 0 and one for the end mark: length 5 takes 7
    // characters, with the mark at position 6. Earlier contents are overwritten.
    seq_array[sz(i)].assign(sz(len) + 2, 0);
}

void SequenceStore::realloc_seq(int i, int len) {
    // Growing adds zeros at the end and does not move an end mark already stored; shrinking cuts
    // off whatever lies beyond the new size.
    seq_array[sz(i)].resize(sz(len) + 2, 0);
}

void SequenceStore::free_seq(int i) {
    seq_array[sz(i)].clear();
    seq_array[sz(i)].shrink_to_fit();
}

} // namespace malvorn
