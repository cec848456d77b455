// The guide tree's percent similarities, held compactly while the progressive stage reads them.
//
// Contents: SimilarityTable.
//
// Index bases: sequences 1..n, as in the sequence store.
#pragma once

#include <cstddef>
#include <vector>

namespace malvorn {

// The similarities of sequences 1..n, symmetric with 0 on the diagonal. Each value is worked out
// in single precision (100 - 100 x a single-precision distance), so a float holds it exactly and
// widening it gives the double a full table would hold. Lower triangle, one row per sequence
// (row i holds j = 1..i - 1): an eighth of the full double table, and the rows can be given up
// one by one once copied out.
class SimilarityTable {
  public:
    SimilarityTable() = default;

    // Rows for sequences 1..n, every similarity 0. Cost O(n^2).
    void reset(int n) {
        n_ = n < 0 ? 0 : n;
        rows_.assign(at(n_) + 1, {});
        for (int i = 2; i <= n_; ++i) rows_[at(i)].assign(at(i - 1), 0.0f);
    }
    void clear() {
        n_ = 0;
        std::vector<std::vector<float>>().swap(rows_);
    }

    int size() const { return n_; }
    bool empty() const { return n_ == 0; }

    // j < i.
    void set(int i, int j, float v) { rows_[at(i)][at(j - 1)] = v; }
    // Any i, j in 1..n.
    double operator()(int i, int j) const {
        if (i == j) return 0.0;
        return i > j ? static_cast<double>(rows_[at(i)][at(j - 1)])
                     : static_cast<double>(rows_[at(j)][at(i - 1)]);
    }
    // Gives up the storage of row i; its values are not read again.
    void release_row(int i) { std::vector<float>().swap(rows_[at(i)]); }

  private:
    static std::size_t at(int i) { return static_cast<std::size_t>(i); }

    int n_ = 0;
    std::vector<std::vector<float>> rows_;
};

} // namespace malvorn
