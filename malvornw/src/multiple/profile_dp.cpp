// The dynamic programming of the profile-profile alignment.
//
// Contents: DpProfile::resize, the path operations, ptracepath, the six gap cost functions,
// the forward and reverse halves, the single-column case, pdiff.
#include "multiple/profile_dp.h"

#include <cstddef>

namespace malvorn {

namespace {

std::size_t sz(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Profiles and path
// ---------------------------------------------------------------------------------------------

void DpProfile::resize(int length) {
    prf_length = length;
    cells.assign(sz(length) + 2, {});
    open.assign(sz(length) + 2, 0);
    ext.assign(sz(length) + 2, 0);
}

void ProfilePath::clear() {
    displ.assign(1, 0);
    last_print = 0;
}

void ProfilePath::padd(int k) {
    if (last_print < 0) {
        // The insertion goes ahead of the pending deletion, which stays last so that a
        // following pdel can still merge into it.
        displ.back() = k;
        displ.push_back(last_print);
    } else {
        displ.push_back(k);
        last_print = k;
    }
}

void ProfilePath::pdel(int k) {
    if (last_print < 0) {
        displ.back() -= k;
        last_print = displ.back();
    } else {
        displ.push_back(-k);
        last_print = -k;
    }
}

void ProfilePath::palign() {
    displ.push_back(0);
    last_print = 0;
}

int ptracepath(const ProfilePath& path, std::vector<char>& aln_path1, std::vector<char>& aln_path2,
               int debug, Reporter* reporter) {
    aln_path1.clear();
    aln_path2.clear();
    const bool show = debug > 1 && reporter != nullptr;
    for (int i = 1; i < path.print_ptr(); ++i) {
        const int entry = path.displ[sz(i)];
        if (show) reporter->print("%d ", entry);
        if (entry == 0) {
            aln_path1.push_back(2);
            aln_path2.push_back(2);
        } else if (entry > 0) {
            aln_path1.insert(aln_path1.end(), sz(entry), 1);
            aln_path2.insert(aln_path2.end(), sz(entry), 2);
        } else {
            aln_path1.insert(aln_path1.end(), sz(-entry), 2);
            aln_path2.insert(aln_path2.end(), sz(-entry), 1);
        }
    }
    if (show) reporter->print("\n");
    return static_cast<int>(aln_path1.size());
}

// ---------------------------------------------------------------------------------------------
// Gap costs
// ---------------------------------------------------------------------------------------------

ProfileDp::ProfileDp(const DpProfile& profile1, const DpProfile& profile2, int debug,
                     Reporter* reporter)
    : p1_(profile1), p2_(profile2), prf_length1_(profile1.prf_length),
      prf_length2_(profile2.prf_length), debug_(debug), reporter_(reporter) {
    const std::size_t n = sz(prf_length2_) + 2;
    HH.assign(n, 0);
    DD.assign(n, 0);
    RR.assign(n, 0);
    SS.assign(n, 0);
    gS.assign(n, 0);
}

int ProfileDp::open_penalty1(int i, int j) const {
    if (i == 0 || i == prf_length1_) return 0;
    return p2_.open[sz(j)] + p1_.open[sz(i)];
}

int ProfileDp::ext_penalty1(int i, int j) const {
    if (i == 0 || i == prf_length1_) return 0;
    return p2_.ext[sz(j)];
}

int ProfileDp::gap_penalty1(int i, int j, int k) const {
    if (k <= 0 || i == 0 || i == prf_length1_) return 0;
    const int g = p2_.open[sz(j)] + p1_.open[sz(i)];
    int h = 0;
    for (int ix = 0; ix < k && ix + j < prf_length2_; ++ix) h = p2_.ext[sz(ix + j)];
    return g + h * k;
}

int ProfileDp::open_penalty2(int i, int j) const {
    if (j == 0 || j == prf_length2_) return 0;
    return p1_.open[sz(i)] + p2_.open[sz(j)];
}

int ProfileDp::ext_penalty2(int i, int j) const {
    if (j == 0 || j == prf_length2_) return 0;
    return p1_.ext[sz(i)];
}

int ProfileDp::gap_penalty2(int i, int j, int k) const {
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

void ProfileDp::forward_half(int A, int B, int mid, int N, int go1) {
    HH[0] = 0;
    int t = -open_penalty1(A, B + 1);
    int tl = -ext_penalty1(A, B + 1);
    for (int j = 1; j <= N; ++j) {
        t = t + tl;
        HH[sz(j)] = t;
        DD[sz(j)] = t - open_penalty2(A + 1, B + j);
    }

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

            sd = HH[sz(j)];
            HH[sz(j)] = h;
            DD[sz(j)] = e;
        }
    }
}

void ProfileDp::reverse_half(int A, int B, int M, int mid, int N, int go2) {
    DD[0] = HH[0];
    RR[sz(N)] = 0;
    int tl = 0;
    for (int j = N - 1; j >= 0; --j) {
        tl = tl - ext_penalty1(A + M, B + j + 1);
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

int ProfileDp::align_one_column(int A, int B, int N, int go1, int go2) {
    int best = go1 ? -gap_penalty2(A + 1, B, 1) - gap_penalty1(A + 1, B + 1, N)
                   : -gap_penalty1(A + 1, B + 1, N);
    int h = go2 ? -gap_penalty1(A, B + 1, N) - gap_penalty2(A + 1, B + N, 1)
                : -gap_penalty1(A, B + 1, N);
    if (h > best) best = h;
    int bj = 0;
    for (int j = 1; j <= N; ++j) {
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

int ProfileDp::pdiff(int A, int B, int M, int N, int go1, int go2) {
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
        if (h > best || (h == best && HH[sz(j)] != DD[sz(j)] && RR[sz(j)] == SS[sz(j)])) {
            best = h;
            bj = j;
        }
    }
    for (int j = N; j >= 0; --j) {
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
        pdiff(A, B, mid - 1, bj, 1, 0);
        path.pdel(2);
        if (show) reporter_->print("Type 2,2: midj %d\n", bj);
        pdiff(A + mid + 1, B + bj, M - mid - 1, N - bj, 0, 1);
    }
    return best;
}

} // namespace malvorn
