// The profile alignment's recursion written plainly, cell by cell through the cost functions:
// the reference that the fast recursion of multiple/profile_dp.cpp is checked against, path,
// score and debug text alike.
//
// Contents: ReferenceProfileDp (prfscore, the six gap cost functions, pdiff).
#pragma once

#include <cstddef>
#include <vector>

#include "multiple/profile_dp.h"

namespace malvorn::reference {

// Aligns two profiles by divide and conquer, keeping rows of scores rather than a full M x N
// table. pdiff scores the upper half of the rows downward and the lower half upward, finds the
// column where the two meet best, then calls itself on the part before and the part after, so path
// is filled from left to right. All levels share the five row vectors, so a split must be chosen
// before the next call overwrites them. Columns count from 1; A and B are the columns already
// passed, M and N the lengths still to align.
class ReferenceProfileDp {
  public:
    // Both profiles are held by reference and must outlive the object; reporter may be null, as
    // pdiff tests it before printing.
    ReferenceProfileDp(const DpProfile& profile1, const DpProfile& profile2, int debug,
                       Reporter* reporter);

    int prfscore(int i, int j) const {
        const auto& a = p1_.cells[static_cast<std::size_t>(i)];
        const auto& b = p2_.cells[static_cast<std::size_t>(j)];
        int sum = 0;
        for (int r = 0; r < profile_score_cells; ++r)
            sum += a[static_cast<std::size_t>(r)] * b[static_cast<std::size_t>(r)];
        // Integer division drops the fraction toward zero: a sum of 47 scores 4, one of -47 scores
        // -4.
        return sum / 10;
    }

    int open_penalty1(int i, int j) const;
    int ext_penalty1(int i, int j) const;
    int gap_penalty1(int i, int j, int k) const;
    int open_penalty2(int i, int j) const;
    int ext_penalty2(int i, int j) const;
    int gap_penalty2(int i, int j, int k) const;

    int pdiff(int A, int B, int M, int N, int go1, int go2);

    ProfilePath path;

  private:
    void forward_half(int A, int B, int mid, int N, int go1);
    void reverse_half(int A, int B, int M, int mid, int N, int go2);
    int align_one_column(int A, int B, int N, int go1, int go2);

    static std::size_t sz(int i) { return static_cast<std::size_t>(i); }

    const DpProfile& p1_;
    const DpProfile& p2_;
    int prf_length1_, prf_length2_;
    int debug_;
    Reporter* reporter_;
    std::vector<int> HH, DD, RR, SS, gS;
};

inline ReferenceProfileDp::ReferenceProfileDp(const DpProfile& profile1, const DpProfile& profile2,
                                              int debug, Reporter* reporter)
    : p1_(profile1), p2_(profile2), prf_length1_(profile1.prf_length),
      prf_length2_(profile2.prf_length), debug_(debug), reporter_(reporter) {
    const std::size_t n = sz(prf_length2_) + 2;
    HH.assign(n, 0);
    DD.assign(n, 0);
    RR.assign(n, 0);
    SS.assign(n, 0);
    gS.assign(n, 0);
}

inline int ReferenceProfileDp::open_penalty1(int i, int j) const {
    // A gap before the first or after the last column of profile 1 is free; elsewhere its opening
    // adds the values of both profiles.
    if (i == 0 || i == prf_length1_) return 0;
    return p2_.open[sz(j)] + p1_.open[sz(i)];
}

inline int ReferenceProfileDp::ext_penalty1(int i, int j) const {
    if (i == 0 || i == prf_length1_) return 0;
    return p2_.ext[sz(j)];
}

inline int ReferenceProfileDp::gap_penalty1(int i, int j, int k) const {
    if (k <= 0 || i == 0 || i == prf_length1_) return 0;
    const int g = p2_.open[sz(j)] + p1_.open[sz(i)];
    int h = 0;
    // h ends as the extension of the last column read, and the bound stops the reads before column
    // prf_length2_. With openings 5 and 4 and extension 2 throughout, k = 3 costs 9 + 2 x 3 = 15.
    for (int ix = 0; ix < k && ix + j < prf_length2_; ++ix) h = p2_.ext[sz(ix + j)];
    return g + h * k;
}

inline int ReferenceProfileDp::open_penalty2(int i, int j) const {
    if (j == 0 || j == prf_length2_) return 0;
    return p1_.open[sz(i)] + p2_.open[sz(j)];
}

inline int ReferenceProfileDp::ext_penalty2(int i, int j) const {
    if (j == 0 || j == prf_length2_) return 0;
    return p1_.ext[sz(i)];
}

inline int ReferenceProfileDp::gap_penalty2(int i, int j, int k) const {
    if (k <= 0 || j == 0 || j == prf_length2_) return 0;
    const int g = p1_.open[sz(i)] + p2_.open[sz(j)];
    int h = 0;
    for (int ix = 0; ix < k && ix + i < prf_length1_; ++ix) h = p1_.ext[sz(ix + i)];
    return g + h * k;
}

// ---------------------------------------------------------------------------------------------
// The two halves: best scores from the top-left corner down to row mid (HH, DD) and from the
// bottom-right corner up to row mid (RR, SS, gS)
// ---------------------------------------------------------------------------------------------

inline void ReferenceProfileDp::forward_half(int A, int B, int mid, int N, int go1) {
    HH[0] = 0;
    // Row 0 is one gap in profile 1: with a total opening of 10 and extension 1, HH becomes 0,
    // -11, -12 and so on. DD starts one opening lower, ready for a gap in profile 2.
    int t = -open_penalty1(A, B + 1);
    int tl = -ext_penalty1(A, B + 1);
    for (int j = 1; j <= N; ++j) {
        t = t + tl;
        HH[sz(j)] = t;
        DD[sz(j)] = t - open_penalty2(A + 1, B + j);
    }

    // go1 is 0 when the caller has already deleted the row above: the gap runs on down column 0
    // and its opening is not charged twice.
    t = go1 ? -open_penalty2(A + 1, B) : 0;
    tl = -ext_penalty2(A + 1, B);
    for (int i = 1; i <= mid; ++i) {
        int sd = HH[0];
        t = t + tl;
        int h = t;
        HH[0] = h;
        int f = t - open_penalty1(A + i, B + 1);
        for (int j = 1; j <= N; ++j) {
            int g = open_penalty1(A + i, B + j);
            int x = ext_penalty1(A + i, B + j);
            h = h - g - x;
            f = f - x;
            if (h > f) f = h;

            g = open_penalty2(A + i, B + j);
            x = ext_penalty2(A + i, B + j);
            h = HH[sz(j)] - g - x;
            int e = DD[sz(j)] - x;
            if (h > e) e = h;

            h = sd + prfscore(A + i, B + j);
            if (f > h) h = f;
            if (e > h) h = e;

            // Until here HH[j] is the value of the row above; sd keeps it as the diagonal for
            // column j + 1.
            sd = HH[sz(j)];
            HH[sz(j)] = h;
            DD[sz(j)] = e;
        }
    }
}

inline void ReferenceProfileDp::reverse_half(int A, int B, int M, int mid, int N, int go2) {
    // forward_half must have run first. It leaves DD[0] unset, and column 0 of row mid is reached
    // only through a gap in profile 2, so the two scores are equal there.
    DD[0] = HH[0];
    RR[sz(N)] = 0;
    int tl = 0;
    for (int j = N - 1; j >= 0; --j) {
        tl = tl - ext_penalty1(A + M, B + j + 1);
        // A gap's opening belongs to its leftmost column, and here the gap grows leftward, so the
        // opening is taken afresh for each j while tl sums the extensions. With total openings 4
        // and 6 at columns 1 and 2 and extension 1, RR[1] = -6 - 1 = -7 and RR[0] = -4 - 2 = -6.
        RR[sz(j)] = -open_penalty1(A + M, B + j + 1) + tl;
        SS[sz(j)] = RR[sz(j)] - open_penalty2(A + M, B + j);
        gS[sz(j)] = open_penalty2(A + M, B + j);
    }

    tl = 0;
    for (int i = M - 1; i >= mid; --i) {
        int sd = RR[sz(N)];
        int g = go2 ? -open_penalty2(A + i + 1, B + N) : 0;
        tl = tl - ext_penalty2(A + i + 1, B + N);
        int h = g + tl;
        RR[sz(N)] = h;
        int t = open_penalty1(A + i, B + N);
        int f = RR[sz(N)] - t;
        for (int j = N - 1; j >= 0; --j) {
            g = open_penalty1(A + i, B + j + 1);
            int x = ext_penalty1(A + i, B + j + 1);
            h = h - g - x;
            // The gap now starts one column earlier, so the opening t already in f is given back
            // and g is charged instead.
            f = f - x - g + t;
            if (h > f) f = h;
            t = g;

            g = open_penalty2(A + i + 1, B + j);
            x = ext_penalty2(A + i + 1, B + j);
            h = RR[sz(j)] - g - x;
            int e;
            if (i == M - 1) {
                e = SS[sz(j)] - x;
            } else {
                // The same exchange of openings, by rows. The first pass needs none, as SS was set
                // up with the opening of row A + M. gS records the opening contained in SS[j].
                e = SS[sz(j)] - x - g + open_penalty2(A + i + 2, B + j);
                gS[sz(j)] = g;
            }
            if (h > e) e = h;

            h = sd + prfscore(A + i + 1, B + j + 1);
            if (f > h) h = f;
            if (e > h) h = e;

            sd = RR[sz(j)];
            RR[sz(j)] = h;
            SS[sz(j)] = e;
        }
    }
    SS[sz(N)] = RR[sz(N)];
    gS[sz(N)] = go2 ? open_penalty2(A + mid + 1, B + N) : 0;
}

// ---------------------------------------------------------------------------------------------
// The recursion
// ---------------------------------------------------------------------------------------------

inline int ReferenceProfileDp::align_one_column(int A, int B, int N, int go1, int go2) {
    // A zero go1 or go2 drops the whole cost of deleting the single row on that side, since it
    // joins a gap the caller has counted.
    int best = go1 ? -gap_penalty2(A + 1, B, 1) - gap_penalty1(A + 1, B + 1, N)
                   : -gap_penalty1(A + 1, B + 1, N);
    int h = go2 ? -gap_penalty1(A, B + 1, N) - gap_penalty2(A + 1, B + N, 1)
                : -gap_penalty1(A, B + 1, N);
    if (h > best) best = h;
    int bj = 0;
    for (int j = 1; j <= N; ++j) {
        // Column j is aligned, with j - 1 columns added before it and N - j after it. For j = N
        // the last call returns 0 on its k test before reading any column.
        h = prfscore(A + 1, B + j) - gap_penalty1(A, B + 1, j - 1) -
            gap_penalty1(A + 1, B + j + 1, N - j);
        if (h > best) {
            best = h;
            bj = j;
        }
    }
    if (bj == 0) {
        path.pdel(1);
        path.padd(N);
    } else {
        if (bj > 1) path.padd(bj - 1);
        path.palign();
        if (bj < N) path.padd(N - bj);
    }
    return best;
}

inline int ReferenceProfileDp::pdiff(int A, int B, int M, int N, int go1, int go2) {
    const bool show = debug_ > 2 && reporter_ != nullptr;
    if (show)
        reporter_->print("A %d B %d M %d N %d midi %d go1 %d go2 %d\n", A, B, M, N, M / 2, go1,
                         go2);

    if (N <= 0) {
        if (M > 0) path.pdel(M);
        return -gap_penalty1(A, B, M);
    }
    if (M <= 0) {
        path.padd(N);
        return -gap_penalty2(A, B, N);
    }
    if (M == 1) return align_one_column(A, B, N, go1, go2);

    // M is at least 2 here, so both parts are shorter than M and the recursion ends: M = 5 gives 2
    // and 3 rows.
    const int mid = M / 2;
    forward_half(A, B, mid, N, go1);
    reverse_half(A, B, M, mid, N, go2);

    // Split point: where the two halves meet with the best total, either through a cell of
    // row mid (type 1) or with a gap in profile 2 across rows mid and mid + 1 (type 2).
    int best = HH[0] + RR[0];
    int bj = 0;
    int type = 1;
    for (int j = 0; j <= N; ++j) {
        const int h = HH[sz(j)] + RR[sz(j)];
        // On a tie, prefer a column where the upper half scores best without ending in a gap in
        // profile 2 while the lower half can begin with one at no loss.
        if (h > best || (h == best && HH[sz(j)] != DD[sz(j)] && RR[sz(j)] == SS[sz(j)])) {
            best = h;
            bj = j;
        }
    }
    for (int j = N; j >= 0; --j) {
        // DD and SS have each paid to open what is a single gap, so gS gives one opening back. A
        // tie keeps type 1.
        const int h = DD[sz(j)] + SS[sz(j)] + gS[sz(j)];
        if (h > best) {
            best = h;
            bj = j;
            type = 2;
        }
    }

    if (type == 1) {
        if (show) reporter_->print("Type 1,1: midj %d\n", bj);
        pdiff(A, B, mid, bj, 1, 1);
        if (show) reporter_->print("Type 1,2: midj %d\n", bj);
        pdiff(A + mid, B + bj, M - mid, N - bj, 1, 1);
    } else {
        if (show) reporter_->print("Type 2,1: midj %d\n", bj);
        // Rows mid and mid + 1 are deleted here, and the zero flags tell each side that the gap
        // touching it is paid for. M = 5 leaves 1 row above and 2 below.
        pdiff(A, B, mid - 1, bj, 1, 0);
        path.pdel(2);
        if (show) reporter_->print("Type 2,2: midj %d\n", bj);
        pdiff(A + mid + 1, B + bj, M - mid - 1, N - bj, 0, 1);
    }
    return best;
}

} // namespace malvorn::reference
