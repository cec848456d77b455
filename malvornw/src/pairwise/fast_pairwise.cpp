// Fast pairwise distances: shared k-tuple words chained along the best diagonals.
//
// Contents: parameters and word codes, word indexes (make_p_ptrs, make_n_ptrs), the diagonal
// sort (des_quick_sort), fragment order (frag_rel_pos, put_frag), the pair (pair_align,
// fast_pair_distance), and the pair loop (show_pair), sequential or spread over threads.
#include "pairwise/fast_pairwise.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <utility>

#include "state/distributed_batches.h"
#include "state/residue_codes.h"
#include "state/worker_pool.h"

namespace malvorn {

namespace {

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

int code_at(const std::vector<char>& seq, int p) {
    return static_cast<unsigned char>(seq[at(p)]);
}

// Base of a protein word digit: one digit per residue code 0..max_aa.
constexpr int protein_base = max_aa + 1;
// Base of a nucleotide word digit.
constexpr int nucleotide_base = 4;

// The digit of a nucleotide (A 0, C 1, G 2, T and U 3), -1 for anything else.
int nucleotide_digit(int code) {
    static const int a = res_index(amino_acid_codes, 'A');
    static const int c = res_index(amino_acid_codes, 'C');
    static const int g = res_index(amino_acid_codes, 'G');
    static const int t = res_index(amino_acid_codes, 'T');
    static const int u = res_index(amino_acid_codes, 'U');
    if (code == a) return 0;
    if (code == c) return 1;
    if (code == g) return 2;
    if (code == t || code == u) return 3;
    return -1;
}

void make_ptrs(WordIndex& index, const std::vector<char>& seq, int len,
               const KtupleParams& params) {
    std::fill(index.heads.begin(), index.heads.end(), 0);
    const std::size_t chain_end = std::min(index.chain.size(), at(len) + 1);
    std::fill(index.chain.begin(), index.chain.begin() + static_cast<std::ptrdiff_t>(chain_end), 0);
    for (int p = 1; p <= len - params.ktup + 1; ++p) {
        const int code = word_code(seq, p, params);
        if (code < 0) continue;
        int& head = index.heads[at(code + 1)];
        if (head != 0) index.chain[at(p)] = head;
        head = p;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Parameters and word codes
// ---------------------------------------------------------------------------------------------

KtupleParams ktuple_params(const Settings& settings) {
    KtupleParams p;
    p.dna = settings.dnaflag;
    p.ktup = settings.dnaflag ? settings.dna_ktup : settings.prot_ktup;
    p.window = settings.dnaflag ? settings.dna_window : settings.prot_window;
    p.signif = settings.dnaflag ? settings.dna_signif : settings.prot_signif;
    p.wind_gap = settings.dnaflag ? settings.dna_wind_gap : settings.prot_wind_gap;
    p.percent = settings.percent;
    return p;
}

int word_code_count(const KtupleParams& params) {
    const int base = params.dna ? nucleotide_base : protein_base;
    int codes = 1;
    for (int j = 0; j < params.ktup; ++j) codes *= base;
    return codes;
}

int word_code(const std::vector<char>& seq, int p, const KtupleParams& params) {
    int code = 0;
    int weight = 1;
    for (int j = 0; j < params.ktup; ++j) {
        const int residue = code_at(seq, p + j);
        int digit;
        if (params.dna) {
            digit = nucleotide_digit(residue);
        } else {
            digit = residue <= max_aa ? residue : -1;
        }
        if (digit < 0) return -1;
        code += digit * weight;
        weight *= params.dna ? nucleotide_base : protein_base;
    }
    return code;
}

void make_p_ptrs(WordIndex& index, const std::vector<char>& seq, int len,
                 const KtupleParams& params) {
    KtupleParams protein = params;
    protein.dna = false;
    make_ptrs(index, seq, len, protein);
}

void make_n_ptrs(WordIndex& index, const std::vector<char>& seq, int len,
                 const KtupleParams& params) {
    KtupleParams nucleic = params;
    nucleic.dna = true;
    make_ptrs(index, seq, len, nucleic);
}

// ---------------------------------------------------------------------------------------------
// Diagonal sort and fragment order
// ---------------------------------------------------------------------------------------------

namespace {

// The sort of des_quick_sort, leaving out every range that ends before entry `from`: sorting a
// range moves entries only inside it, so what ends up at entries from..n is the same. Entries
// holds the keys and their companions: key(i) reads a key, swap(a, b) exchanges two entries
// with their companions.
template <class Entries> void quick_sort_entries(Entries& entries, int n, int from) {
    std::pair<int, int> stack[2 * 32 + 4];
    int depth = 0;
    stack[depth++] = {1, n};
    while (depth > 0) {
        const int lo = stack[depth - 1].first;
        const int hi = stack[depth - 1].second;
        if (hi <= lo || hi < from) {
            --depth;
            continue;
        }
        int i;
        if constexpr (requires { entries.partition(lo, hi); }) {
            i = entries.partition(lo, hi);
        } else {
            const int pivot = entries.key(hi);
            i = lo - 1;
            int j = hi;
            while (i < j) {
                ++i;
                while (entries.key(i) < pivot) ++i;
                --j;
                while (i < j && entries.key(j) > pivot) --j;
                if (i < j) entries.swap(i, j);
            }
            entries.swap(i, hi);
        }
        --depth;
        // The smaller part is taken next: every part left waiting is at least as large as all
        // the parts above it together, which keeps the stack within log2(n) + 2 entries.
        if (i - lo < hi - i) {
            stack[depth++] = {i + 1, hi};
            stack[depth++] = {lo, i - 1};
        } else {
            stack[depth++] = {lo, i - 1};
            stack[depth++] = {i + 1, hi};
        }
    }
}

// Keys and companions in two arrays, as des_quick_sort takes them.
struct SplitEntries {
    std::vector<int>& keys;
    std::vector<int>& companions;
    int key(int i) const { return keys[at(i)]; }
    void swap(int a, int b) {
        std::swap(keys[at(a)], keys[at(b)]);
        std::swap(companions[at(a)], companions[at(b)]);
    }
};

// Keys and companions packed in one word each, the key in the upper half, with a partition
// that makes the same exchanges as the scans of quick_sort_entries without a branch per
// entry. The scan up from lo stops at the entries at or above the pivot, in order (the pivot
// itself at hi last); the scan down from hi - 1 at those at or below it; the k-th stop of each
// are exchanged while the upward one lies below the downward one. Every entry the scans pass
// is still where it was, so both lists of stops can be taken before the first exchange.
// `above` and `below` hold room for one entry per position.
struct PackedEntries {
    long long* entries;
    int* above;
    int* below;
    int key(int i) const { return static_cast<int>(entries[i] >> 32); }
    void swap(int a, int b) { std::swap(entries[a], entries[b]); }
    // Partitions lo..hi around the key at hi; returns where the pivot ends.
    int partition(int lo, int hi) {
        const int pivot = key(hi);
        int ups = 0;
        for (int q = lo; q <= hi; ++q) {
            above[ups] = q;
            ups += key(q) >= pivot ? 1 : 0;
        }
        int downs = 0;
        for (int q = hi - 1; q >= lo; --q) {
            below[downs] = q;
            downs += key(q) <= pivot ? 1 : 0;
        }
        // The downward scan last stopped at `last_down`, which now holds an entry at or
        // above the pivot, so the upward scan stops there at the latest.
        int last_down = hi;
        int i = hi;
        for (int k = 0;; ++k) {
            if (above[k] >= last_down) {
                i = last_down;
                break;
            }
            i = above[k];
            if (k >= downs || below[k] <= i) break;
            swap(i, below[k]);
            last_down = below[k];
        }
        swap(i, hi);
        return i;
    }
};

void quick_sort_from(std::vector<int>& key, std::vector<int>& companion, int n, int from) {
    SplitEntries entries{key, companion};
    quick_sort_entries(entries, n, from);
}

} // namespace

void des_quick_sort(std::vector<int>& key, std::vector<int>& companion, int n) {
    quick_sort_from(key, companion, n, 1);
}

void des_quick_sort_top(std::vector<int>& key, std::vector<int>& companion, int n, int from) {
    quick_sort_from(key, companion, n, std::max(from, 1));
}

void des_quick_sort_top_packed(long long* entries, int n, int from, int* above, int* below) {
    PackedEntries packed{entries, above, below};
    quick_sort_entries(packed, n, std::max(from, 1));
}

bool frag_rel_pos(int p1, int p2, int a1, int a2, int ktup) {
    if (p1 - p2 == a1 - a2) return a1 < p1;
    return a1 + ktup - 1 < p1 && a2 + ktup - 1 < p2;
}

// ---------------------------------------------------------------------------------------------
// One pair
// ---------------------------------------------------------------------------------------------

KtupleAligner::KtupleAligner(const KtupleParams& params, int max_aln_length)
    : params_(params), max_aln_length_(max_aln_length) {
    const std::size_t codes = at(word_code_count(params)) + 1;
    const std::size_t chain = at(max_aln_length) + 1;
    const std::size_t work = 2 * at(max_aln_length) + 1;
    first_.chain.assign(chain, 0);
    first_.heads.assign(codes, 0);
    second_.chain.assign(chain, 0);
    second_.heads.assign(codes, 0);
    displ_.assign(work, 0);
    diag_index_.assign(work, 0);
    slopes_.assign(work, 0);
    for (auto& column : accum_) column.assign(work, 0);
}

void KtupleAligner::index_first(const std::vector<char>& seq, int len) {
    make_ptrs(first_, seq, len, params_);
}

void KtupleAligner::index_second(const std::vector<char>& seq, int len) {
    make_ptrs(second_, seq, len, params_);
}

int KtupleAligner::fragment(int f, int column) const {
    return accum_[at(column)][at(f)];
}

void KtupleAligner::put_frag(int score, int start1, int start2, int previous) {
    const std::size_t f = at(curr_frag_);
    accum_[0][f] = score;
    accum_[1][f] = start1;
    accum_[2][f] = start2;
    accum_[3][f] = previous;
    if (maxsf_ == 0) {
        accum_[4][f] = 0;
        maxsf_ = curr_frag_;
        return;
    }
    if (score >= accum_[0][at(maxsf_)]) {
        accum_[4][f] = maxsf_;
        maxsf_ = curr_frag_;
        return;
    }
    int end = maxsf_;
    int next = accum_[4][at(end)];
    while (next != 0 && accum_[0][at(next)] > score) {
        end = next;
        next = accum_[4][at(end)];
    }
    accum_[4][f] = next;
    accum_[4][at(end)] = curr_frag_;
}

FastPairResult KtupleAligner::pair_align(const std::vector<char>& seq1, int len1, int len2) {
    FastPairResult result;
    const int ktup = params_.ktup;
    const int n = len1 + len2 - 1;
    maxsf_ = 0;
    curr_frag_ = 0;
    if (n < 1) return result;

    // Diagonal selection: count the shared words on every diagonal, keep the top ones.
    for (int d = 1; d <= n; ++d) {
        displ_[at(d)] = 0;
        slopes_[at(d)] = 0;
        diag_index_[at(d)] = d;
    }
    const int codes = word_code_count(params_);
    for (int code = 1; code <= codes; ++code) {
        for (int p1 = first_.heads[at(code)]; p1 != 0; p1 = first_.chain[at(p1)])
            for (int p2 = second_.heads[at(code)]; p2 != 0; p2 = second_.chain[at(p2)])
                ++displ_[at(p1 - p2 + len2)];
    }
    // Only the top signif entries are read, so the sort leaves the ranges below them alone.
    des_quick_sort_top(displ_, diag_index_, n, n - params_.signif + 1);
    for (int e = n; e >= std::max(1, n - params_.signif + 1); --e) {
        if (displ_[at(e)] <= 0) continue;
        const int d = diag_index_[at(e)];
        // In long arithmetic: a window as wide as the int range must not wrap round.
        const long long reach = params_.window;
        const int from = static_cast<int>(std::clamp(d - reach, 1LL, n + 1LL));
        const int to = static_cast<int>(std::min(static_cast<long long>(n), d + reach));
        for (int k = from; k <= to; ++k) slopes_[at(k)] = 1;
    }
    for (int d = 1; d <= n; ++d) displ_[at(d)] = 0; // now the latest fragment of each diagonal

    // Fragment chaining along the marked diagonals.
    const int frag_limit = 2 * max_aln_length_;
    for (int p1 = 1; p1 <= len1 - ktup + 1; ++p1) {
        const int code = word_code(seq1, p1, params_);
        if (code < 0) continue;
        for (int p2 = second_.heads[at(code + 1)]; p2 != 0; p2 = second_.chain[at(p2)]) {
            const int d = p1 - p2 + len2;
            if (slopes_[at(d)] != 1) continue;

            int score = ktup;
            int previous = 0;
            for (int f = maxsf_; f != 0; f = accum_[4][at(f)]) {
                const int a1 = accum_[1][at(f)];
                const int a2 = accum_[2][at(f)];
                if (!frag_rel_pos(p1, p2, a1, a2, ktup)) continue;
                if (p1 - p2 == a1 - a2) {
                    score = accum_[0][at(f)] + (p1 > a1 + ktup - 1 ? ktup : p1 - a1);
                    previous = f;
                } else {
                    const int g = displ_[at(d)];
                    int s1;
                    if (g == 0) {
                        s1 = ktup;
                    } else {
                        const int g1 = accum_[1][at(g)];
                        s1 = accum_[0][at(g)] + (p1 > g1 + ktup - 1 ? ktup : p1 - g1);
                    }
                    const int s2 = accum_[0][at(f)] - params_.wind_gap + ktup;
                    if (s2 > s1) {
                        score = s2;
                        previous = f;
                    } else {
                        score = s1;
                        previous = g;
                    }
                }
                break;
            }

            ++curr_frag_;
            if (curr_frag_ >= frag_limit) {
                result.partial = true;
                result.best_score = maxsf_ == 0 ? 0 : accum_[0][at(maxsf_)];
                return result;
            }
            displ_[at(d)] = curr_frag_;
            put_frag(score, p1, p2, previous);
        }
    }
    result.best_score = maxsf_ == 0 ? 0 : accum_[0][at(maxsf_)];
    return result;
}

double fast_pair_distance(int best_score, int len1, int len2, bool percent, double& score_out) {
    double score = static_cast<double>(best_score);
    if (best_score != 0 && percent) {
        const int shorter = std::min(len1, len2);
        score = shorter > 0 ? score / static_cast<double>(shorter) * 100.0 : 0.0;
    }
    score_out = score;
    return (100.0 - score) / 100.0;
}

// ---------------------------------------------------------------------------------------------
// The pair loop's scorer: words indexed once per sequence
// ---------------------------------------------------------------------------------------------
//
// KtupleAligner above is the method step by step; the pair loop uses this scorer, which finds
// the same fragments in the same order and so the same best score, at a lower cost per pair:
// - the word codes and the word index of every sequence are built once per run (in parallel)
//   and shared by all workers, instead of once per pair;
// - the fragment a word extends is found without walking the score order: the first fragment
//   of that order that may precede the word is the one with the highest score, the newest
//   among equal scores, of those that may, and those are kept per diagonal and in prefix
//   maxima over the second sequence (see pair_align), so each word costs three reads and at
//   most 16 + len2 / 64 writes instead of a walk over the fragments made so far. The score order
//   itself is not needed: its head's score is the highest score.

namespace {

// The words of one sequence: codes[p] for the word starting at p (1..len - ktup + 1; -1 when
// it has none), held in 16 bits when every code fits (otherwise empty: the codes are worked out
// from the sequence as they are needed), and its word index laid out flat: the starts of the
// words with code c, ascending, are positions[first[c]] .. positions[first[c + 1] - 1]. Walked
// downwards that is the chain order of the word index, and the pair loop reads it as
// contiguous runs instead of following chain links.
struct SequenceWords {
    const std::vector<char>* seq = nullptr;
    std::vector<std::int16_t> codes;
    std::vector<int> first;     // word codes + 1 entries
    std::vector<int> positions; // one entry per word start with a code
};

// Fills the flat word index of one sequence (w.first sized word codes + 1).
void make_word_lists(SequenceWords& w, const std::vector<char>& seq, int len,
                     const KtupleParams& params) {
    const int code_count = static_cast<int>(w.first.size()) - 1;
    std::fill(w.first.begin(), w.first.end(), 0);
    const int last = len - params.ktup + 1;
    // Counts per code, shifted by one so that the running sum gives each code's first slot.
    for (int p = 1; p <= last; ++p) {
        const int code = word_code(seq, p, params);
        if (code >= 0) ++w.first[at(code + 1)];
    }
    for (int c = 1; c <= code_count; ++c) w.first[at(c)] += w.first[at(c - 1)];
    w.positions.assign(at(w.first[at(code_count)]), 0);
    std::vector<int> fill(w.first.begin(), w.first.end() - 1);
    for (int p = 1; p <= last; ++p) {
        const int code = word_code(seq, p, params);
        if (code >= 0) w.positions[at(fill[at(code)]++)] = p;
    }
}

// The words of every sequence the pairs use (store numbers, slot 0 empty).
std::vector<SequenceWords> index_sequences(const SequenceStore& store, const KtupleParams& params,
                                           int last, unsigned threads) {
    std::vector<SequenceWords> words(at(last) + 1);
    const int code_count = word_code_count(params);
    const bool short_codes = code_count <= std::numeric_limits<std::int16_t>::max();
    // Allocated here, filled by the workers: memory taken inside a worker stays with that
    // worker's heap after the run, which would raise the process's peak for the stages after.
    for (int s = 1; s <= last; ++s) {
        const int len = store.seqlen_array[at(s)];
        SequenceWords& w = words[at(s)];
        w.seq = &store.seq_array[at(s)];
        w.first.assign(at(code_count) + 1, 0);
        w.positions.reserve(at(std::max(len - params.ktup + 1, 0)));
        if (short_codes) w.codes.assign(at(std::max(len, 0)) + 2, -1);
    }
    compute_in_parallel(
        at(last), threads, [] { return 0; },
        [&](int&, std::size_t k) {
            const int s = static_cast<int>(k) + 1;
            const std::vector<char>& seq = store.seq_array[at(s)];
            const int len = store.seqlen_array[at(s)];
            SequenceWords& w = words[at(s)];
            make_word_lists(w, seq, len, params);
            if (!short_codes) return;
            for (int p = 1; p <= len - params.ktup + 1; ++p)
                w.codes[at(p)] = static_cast<std::int16_t>(word_code(seq, p, params));
        });
    return words;
}

// Which diagonals fill the top `places` places of the ascending sort of the counts 1..n. The
// sort leaves there the `places` highest counts; when the lowest of them, the threshold, is
// either 0 (every count above it is in, the 0s mark nothing) or has no equal left outside
// (every count at or above it is in), that settles the marked diagonals without the sort.
// Otherwise the sort's order of equal counts decides which of them are in, and it is run.
struct TopPlaces {
    int threshold = 0;
    bool decided = false;
};

// The counts are at most the shorter length (a diagonal holds no more word starts), so the
// threshold is read from a histogram of the counts: from the highest count down, the first
// count at which `places` diagonals are reached. hist: room for 2 x (shorter + 1) entries;
// each count is counted in one of two halves by its diagonal's parity, so that runs of equal
// counts do not wait for each other's increments.
TopPlaces top_places(const int* counts, int n, int places, int shorter, int* hist) {
    TopPlaces result;
    if (places > n || places < 1) return result;
    std::fill(hist, hist + 2 * shorter + 2, 0);
    int highest = 0;
    int d = 1;
    for (; d + 1 <= n; d += 2) {
        ++hist[2 * counts[d]];
        ++hist[2 * counts[d + 1] + 1];
        highest = std::max(highest, std::max(counts[d], counts[d + 1]));
    }
    if (d <= n) {
        ++hist[2 * counts[d]];
        highest = std::max(highest, counts[d]);
    }
    int at_or_above = 0;
    int c = highest;
    for (;; --c) {
        at_or_above += hist[2 * c] + hist[2 * c + 1];
        if (at_or_above >= places || c == 0) break;
    }
    result.threshold = c;
    result.decided = c <= 0 || at_or_above == places;
    return result;
}

// The highest key entered at a position at or below a given one, over positions 0..len: three
// levels of prefix maxima in blocks of 8 entries (one cache line of keys). level0 holds, per
// position, the maximum from its block's start up to it; level1, per block, the maximum of the
// blocks from its group of 8 blocks' start up to it, behind a slot that holds none; level2,
// per group, the maximum of the groups up to it, also behind a slot that holds none. A query
// is three reads; entering a key raises each level only up to the first entry already as high
// (every level is ascending along its run), and a level whose first entry is as high leaves
// the levels above as they are. A key that the query at its position already reaches changes
// no maximum and is not written at all (most fragments of a pair are such: an older fragment
// that ends no later scores higher).
class BlockedPrefixMax {
  public:
    static constexpr long long none = std::numeric_limits<long long>::min();

    // Empties the structure for positions 0..len.
    void reset(int len) {
        groups_ = (len >> 6) + 1;
        const std::size_t entries = at(groups_) * 64;
        if (entries > level0_.size()) level0_.resize(entries);
        if (at(groups_) * 9 > level1_.size()) level1_.resize(at(groups_) * 9);
        if (at(groups_) + 1 > level2_.size()) level2_.resize(at(groups_) + 1);
        std::fill(level0_.begin(), level0_.begin() + static_cast<std::ptrdiff_t>(entries), none);
        std::fill(level1_.begin(), level1_.begin() + groups_ * 9, none);
        std::fill(level2_.begin(), level2_.begin() + groups_ + 1, none);
    }

    // The highest key entered at positions 0..x.
    long long query(int x) const {
        const int b = x >> 3;
        return std::max(level0_[at(x)],
                        std::max(level1_[at((b >> 3) * 9 + (b & 7))], level2_[at(x >> 6)]));
    }

    // Enters key at position e.
    void enter(int e, long long key) {
        if (query(e) >= key) return;
        long long* const level0 = level0_.data();
        for (int k = e, block_end = (e | 7) + 1; k < block_end && level0[k] < key; ++k)
            level0[k] = key;
        const int b = e >> 3;
        long long* const level1 = level1_.data() + (b >> 3) * 9 + 1;
        int j = b & 7;
        if (level1[j] >= key) return;
        for (; j < 8 && level1[j] < key; ++j) level1[j] = key;
        long long* const level2 = level2_.data();
        for (int g = (b >> 3) + 1; g <= groups_ && level2[g] < key; ++g) level2[g] = key;
    }

  private:
    int groups_ = 0;
    std::vector<long long> level0_, level1_, level2_;
};

class IndexedPairScorer {
  public:
    IndexedPairScorer(const KtupleParams& params, int max_aln_length)
        : params_(params), max_aln_length_(max_aln_length) {
        const std::size_t work = 2 * at(max_aln_length) + 1;
        displ_.assign(work, 0);
        sort_entries_.assign(work + 4, 0); // also the word pairs of a pair (see pair_align)
        sort_above_.assign(work, 0);
        sort_below_.assign(work, 0);
        slopes_.assign(work, 0);
        latest_on_diagonal_.assign(work, no_fragment);
        fragments_.assign(work, Fragment{});
        fragments_[0].start1 = no_start;
    }

    FastPairResult pair_align(const SequenceWords& first, int len1, const SequenceWords& second,
                              int len2) {
        FastPairResult result;
        const int ktup = params_.ktup;
        const int n = len1 + len2 - 1;
        if (n < 1) return result;

        std::fill(displ_.begin() + 1, displ_.begin() + n + 1, 0);
        std::fill(slopes_.begin() + 1, slopes_.begin() + n + 1, char{0});
        const int codes = word_code_count(params_);
        const int* const first1 = first.first.data();
        const int* const pos1 = first.positions.data();
        const int* const first2 = second.first.data();
        const int* const pos2 = second.positions.data();
        int* const displ = displ_.data();
        // Per code, every start in the second sequence against every start in the first: the
        // diagonal of (p1, p2) is p1 + (len2 - p2), so the inner loop adds to displ from
        // len2 - p2 on at the first sequence's starts, with no negation per word pair.
        for (int code = 0; code < codes; ++code) {
            const int* const b1 = pos1 + first1[code];
            const int m1 = first1[code + 1] - first1[code];
            if (m1 == 0) continue;
            // Four starts a step: the same count of steps for every start of the code in the
            // second sequence, and a quarter of the loop's own work.
            const int m4 = m1 & ~3;
            for (const int* q2 = pos2 + first2[code]; q2 != pos2 + first2[code + 1]; ++q2) {
                int* const row = displ + (len2 - *q2);
                int k = 0;
                for (; k < m4; k += 4) {
                    ++row[b1[k]];
                    ++row[b1[k + 1]];
                    ++row[b1[k + 2]];
                    ++row[b1[k + 3]];
                }
                for (; k < m1; ++k) ++row[b1[k]];
            }
        }
        // The diagonals of the top signif places of the sort, and the span they mark: a word
        // off the span can make no fragment.
        int marked_lo = n + 1;
        int marked_hi = 0;
        auto mark = [&](int d) {
            const long long reach = params_.window;
            const int from = static_cast<int>(std::clamp(d - reach, 1LL, n + 1LL));
            const int to = static_cast<int>(std::min(static_cast<long long>(n), d + reach));
            if (from > to) return;
            std::fill(slopes_.begin() + from, slopes_.begin() + to + 1, char{1});
            marked_lo = std::min(marked_lo, from);
            marked_hi = std::max(marked_hi, to);
        };
        const int places = n - std::max(1, n - params_.signif + 1) + 1;
        if (places > 0) {
            // The sort's scratch list holds the histogram: the sort comes after it.
            const TopPlaces top =
                top_places(displ, n, places, std::min(len1, len2), sort_below_.data());
            if (top.decided) {
                for (int d = 1; d <= n; ++d)
                    if (displ[d] > 0 && displ[d] >= top.threshold) mark(d);
            } else {
                // Each count with its diagonal in one entry, so the sort moves one word.
                long long* const entries = sort_entries_.data();
                for (int d = 1; d <= n; ++d)
                    entries[d] = static_cast<long long>(
                        static_cast<unsigned long long>(static_cast<long long>(displ[d])) << 32 |
                        static_cast<unsigned long long>(d));
                des_quick_sort_top_packed(entries, n, n - places + 1, sort_above_.data(),
                                          sort_below_.data());
                for (int e = n; e > n - places; --e)
                    if ((entries[e] >> 32) > 0) mark(static_cast<int>(entries[e] & 0xffffffffLL));
            }
        }
        // Only the span is read from here on: the latest fragment of each diagonal.
        if (marked_hi > 0)
            std::fill(latest_on_diagonal_.begin() + marked_lo,
                      latest_on_diagonal_.begin() + marked_hi + 1, no_fragment);
        // The prefix maxima over the end of a fragment in the second sequence, 1..len2.
        earlier_.reset(len2);

        // Fragment chaining. The step-by-step aligner walks the fragments in its score order
        // (descending score, the newest first among equal scores) and takes the first that may
        // precede the word: the one with the highest (score, number) among those that may.
        // A fragment may precede the word at (p1, p2) when it lies on the word's diagonal and
        // starts before p1, or when it ends before both p1 and p2 (start1 + ktup - 1 < p1 and
        // start2 + ktup - 1 < p2). Fragments are numbered in order of their start1, so they
        // become eligible in number order as p1 grows: the first kind is kept as the best
        // fragment of each diagonal, the second in prefix maxima over their end in sequence 2.
        const int frag_limit = 2 * max_aln_length_;
        const char* const slopes = slopes_.data();
        const std::int16_t* const codes1 = first.codes.empty() ? nullptr : first.codes.data();
        int made = 0;                        // fragments made
        int earlier_cursor = 1;              // next fragment to enter the prefix maxima
        long long earlier_top = no_fragment; // the highest key entered
        long long best = no_fragment;
        if (marked_hi == 0) {
            result.best_score = 0;
            return result;
        }
        Fragment* const frags = fragments_.data();
        const int wind_gap = params_.wind_gap;
        long long* const on_diagonal = latest_on_diagonal_.data();
        // With one-residue words a fragment is entered into the prefix maxima as it is made
        // instead of once p1 has passed it: the words after it in its row lie lower in the
        // second sequence (the starts are taken from the highest down), below its end, so no
        // query of the row reaches it, and from the next row on it may precede every word
        // above its end. Done with the bit rows below only: one-residue words take the lists
        // for second sequences of some 670,000 residues and more, which keep the plain order.
        const std::int16_t* const codes2 = second.codes.empty() ? nullptr : second.codes.data();
        const std::size_t words2 = at(len2 >> 6) + 2; // bit len2 - p2 of a code's row, padded
        const bool bit_rows = codes1 && codes2 && at(codes) * words2 <= max_bit_rows_words;
        const bool enter_at_once = ktup == 1 && bit_rows;
        // One word pair (p1, p2) on the marked diagonal d: the fragment it makes. False when the
        // fragment table is full.
        auto chain_word = [&](int p1, int p2, int d) {
            // The first fragment of the score order that may precede the word. Every fragment
            // scores above the one made before it on its diagonal (it adds at least the one
            // residue between their starts), so the latest of d is also the best of d. No
            // prefix maximum can beat it when it is at or above all of them.
            const long long latest_key = on_diagonal[d];
            long long found = latest_key;
            long long earlier = no_fragment; // the prefix maximum below p2, when read
            if (found < earlier_top) {
                earlier = earlier_.query(std::min(p2 - 1, len2));
                found = std::max(found, earlier);
            }

            // The latest of d extended to the word (number 0 for none, whose start lies so far
            // back that it adds a whole word: the score of a new chain, ktup). When the
            // fragment found is not the latest of d it lies on another diagonal (the latest is
            // the highest of d), and only its score counts: moving from it costs wind_gap.
            const Fragment& latest = frags[static_cast<int>(latest_key & 0xffffffffLL)];
            const int s1 = latest.score + std::min(ktup, p1 - latest.start1);
            // When nothing moves, found may be the key of no fragment: its score is taken as 0,
            // that of fragment 0, so that no sum leaves the int range.
            const bool moves = found != latest_key;
            const int s2 = static_cast<int>((moves ? found : 0) >> 32) - wind_gap + ktup;
            // max(s1, s2) when moving, s1 otherwise, without a branch: which is higher is as
            // good as random. The difference is taken in 64 bits, whatever the window gap.
            const long long gain = moves ? static_cast<long long>(s2) - s1 : 0;
            const int score = static_cast<int>(s1 + (gain & ~(gain >> 63)));

            ++made;
            if (made >= frag_limit) return false;
            frags[made] = Fragment{score, p1, p2};
            // Every later word on d starts after p1, so the new fragment may precede it.
            const long long key = key_with(score, made);
            on_diagonal[d] = key;
            best = std::max(best, key);
            if (enter_at_once) {
                earlier_top = std::max(earlier_top, key);
                // Below the prefix maximum below p2 the fragment changes no maximum; most
                // fragments are such, and that is known without reading the maxima again.
                if (key > earlier) earlier_.enter(p2, key);
            }
            return true;
        };
        // Enters the fragments that end before p1 into the prefix maxima: those made before
        // position p1 - ktup + 1 (fragments are numbered in the order of their start1).
        if (!enter_at_once && at(len1) + 2 > made_before_.size()) made_before_.resize(at(len1) + 2);
        int* const made_before = made_before_.data();
        auto enter_earlier = [&](int p1) {
            const int entered = p1 - ktup + 1 >= 1 ? made_before[p1 - ktup + 1] : 0;
            for (; earlier_cursor <= entered; ++earlier_cursor) {
                const Fragment& ended = frags[earlier_cursor];
                const long long key = key_with(ended.score, earlier_cursor);
                earlier_top = std::max(earlier_top, key);
                earlier_.enter(ended.start2 + ktup - 1, key);
            }
        };
        auto partial = [&] {
            result.partial = true;
            result.best_score = best == no_fragment ? 0 : static_cast<int>(best >> 32);
            return result;
        };

        if (bit_rows) {
            // The starts of each word code in the second sequence as bit rows, bit len2 - p2
            // for a start p2, and the marked diagonals as a bit row, bit d for diagonal d: the
            // word pair (p1, p2) lies on diagonal p1 + (len2 - p2), so for a word at p1 the row
            // of its code from bit r up, masked by the marks from bit p1 + r up, holds the word
            // pairs on marked diagonals, the lowest bit first, which is the highest p2 first.
            const std::size_t row_words = at(codes) * words2;
            if (row_words > code_rows_.size()) code_rows_.resize(row_words, 0);
            std::uint64_t* const rows = code_rows_.data();
            const int last2 = len2 - ktup + 1;
            for (int p2 = 1; p2 <= last2; ++p2)
                if (codes2[p2] >= 0)
                    rows[at(codes2[p2]) * words2 + at((len2 - p2) >> 6)] |= std::uint64_t{1}
                                                                            << ((len2 - p2) & 63);
            const std::size_t mark_words = at(n >> 6) + 2;
            if (mark_words > marks_.size()) marks_.resize(mark_words);
            std::uint64_t* const marks = marks_.data();
            std::fill(marks, marks + mark_words, std::uint64_t{0});
            for (int d = marked_lo; d <= marked_hi; ++d)
                if (slopes[d] == 1) marks[at(d >> 6)] |= std::uint64_t{1} << (d & 63);
            // Clears the rows again for the next pair, whichever way this one ends.
            struct RowsCleaner {
                std::uint64_t* rows;
                const std::int16_t* codes2;
                int len2, last2;
                std::size_t words2;
                ~RowsCleaner() {
                    for (int p2 = 1; p2 <= last2; ++p2)
                        if (codes2[p2] >= 0)
                            rows[at(codes2[p2]) * words2 + at((len2 - p2) >> 6)] = 0;
                }
            } cleaner{rows, codes2, len2, last2, words2};
            // The bits of a row for p1: r from len2 - last2 (p2 = last2) to len2 - 1 (p2 = 1),
            // on the diagonals of the span.
            const int first_r = len2 - last2;
            const int last_r = len2 - 1;

            if (enter_at_once) {
                // Nothing is entered between the rows, so the word pairs of the whole pair are
                // listed first, in their order, and then chained in one run: most rows hold
                // one to four word pairs, and neither loop branches on how many a row holds.
                // The list has room for the fragment table and four entries more; once it
                // holds the table's number, the table fills up before the words after them.
                // An entry holds p1 above r.
                long long* const points = sort_entries_.data();
                int count = 0;
                for (int p1 = 1; p1 <= len1 - ktup + 1 && count < frag_limit; ++p1) {
                    const int code = codes1[p1];
                    if (code < 0) continue;
                    const std::uint64_t* const row = rows + at(code) * words2;
                    const int r_hi = std::min(last_r, marked_hi - p1);
                    for (int r0 = std::max(first_r, marked_lo - p1);
                         r0 <= r_hi && count < frag_limit; r0 += 64) {
                        const int width = r_hi - r0 + 1;
                        std::uint64_t on_marks = bits_from(row, r0) & bits_from(marks, p1 + r0);
                        if (width < 64) on_marks &= (std::uint64_t{1} << width) - 1;
                        const long long at_p1 = static_cast<long long>(p1) << 32;
                        // The lowest four, each written whether it is there or not and counted
                        // only when it is; taking off the lowest bit does not wait for its
                        // number.
                        for (int t = 0; t < 4; ++t) {
                            const int k = std::countr_zero(on_marks | std::uint64_t{1} << 63);
                            points[count] = at_p1 | (r0 + k);
                            count += on_marks != 0 ? 1 : 0;
                            on_marks &= on_marks - 1;
                        }
                        for (; on_marks != 0 && count < frag_limit; ++count) {
                            points[count] = at_p1 | (r0 + std::countr_zero(on_marks));
                            on_marks &= on_marks - 1;
                        }
                    }
                }
                for (int q = 0; q < count; ++q) {
                    const int p1 = static_cast<int>(points[q] >> 32);
                    const int r = static_cast<int>(points[q] & 0xffffffffLL);
                    if (!chain_word(p1, len2 - r, p1 + r)) return partial();
                }
                result.best_score = best == no_fragment ? 0 : static_cast<int>(best >> 32);
                return result;
            }
            for (int p1 = 1; p1 <= len1 - ktup + 1; ++p1) {
                made_before[p1] = made;
                const int code = codes1[p1];
                if (code < 0) continue;
                enter_earlier(p1);
                const std::uint64_t* const row = rows + at(code) * words2;
                const int r_hi = std::min(last_r, marked_hi - p1);
                for (int r0 = std::max(first_r, marked_lo - p1); r0 <= r_hi; r0 += 64) {
                    const int width = r_hi - r0 + 1;
                    std::uint64_t on_marks = bits_from(row, r0) & bits_from(marks, p1 + r0);
                    if (width < 64) on_marks &= (std::uint64_t{1} << width) - 1;
                    while (on_marks != 0) {
                        const int r = r0 + std::countr_zero(on_marks);
                        on_marks &= on_marks - 1;
                        if (!chain_word(p1, len2 - r, p1 + r)) return partial();
                    }
                }
            }
        } else {
            // Per code, the number of its word starts in the second sequence at or below the
            // top of the span's reach; the top only grows with p1.
            if (at(codes) > below_top_.size()) below_top_.resize(at(codes));
            std::copy(first2, first2 + codes, below_top_.begin());
            int* const below_top = below_top_.data();
            for (int p1 = 1; p1 <= len1 - ktup + 1; ++p1) {
                made_before[p1] = made;
                const int code = codes1 ? codes1[p1] : word_code(*first.seq, p1, params_);
                if (code < 0) continue;
                enter_earlier(p1);
                // The starts p2 whose diagonal p1 - p2 + len2 lies in the span, from the highest
                // down (the chain order); the others are on no marked diagonal.
                const int top = p1 + len2 - marked_lo;
                const int bottom = p1 + len2 - marked_hi;
                int& cut = below_top[code];
                const int end2 = first2[code + 1];
                while (cut < end2 && pos2[cut] <= top) ++cut;
                for (int k2 = cut - 1; k2 >= first2[code] && pos2[k2] >= bottom; --k2) {
                    const int p2 = pos2[k2];
                    const int d = p1 - p2 + len2;
                    if (slopes[d] != 1) continue;
                    if (!chain_word(p1, p2, d)) return partial();
                }
            }
        }
        result.best_score = best == no_fragment ? 0 : static_cast<int>(best >> 32);
        return result;
    }

  private:
    // A fragment's place in the score order, highest first: its score, then its number.
    static long long key_with(int score, int f) {
        return static_cast<long long>(static_cast<unsigned long long>(static_cast<long long>(score))
                                      << 32) |
               static_cast<long long>(f);
    }

    static constexpr long long no_fragment = std::numeric_limits<long long>::min();
    // The start in the first sequence kept for fragment number 0 (none): before any word by
    // more than ktup, without overflow in p1 - no_start.
    static constexpr int no_start = -(1 << 30);
    // The bit rows of the second sequence's word starts are used up to this many words (2 MiB);
    // above it (long sequences with many word codes) the starts are walked in their lists.
    static constexpr std::size_t max_bit_rows_words = std::size_t{1} << 18;

    // The 64 bits of a bit row from bit `from` (>= 0) up; the row holds a word past them.
    static std::uint64_t bits_from(const std::uint64_t* row, int from) {
        const std::uint64_t* const w = row + (from >> 6);
        const int shift = from & 63;
        // The upper word moved in two steps, so that a shift of 0 needs no branch of its own.
        return (w[0] >> shift) | ((w[1] << 1) << (63 - shift));
    }

    KtupleParams params_;
    int max_aln_length_;
    std::vector<int> displ_;
    // Per diagonal, its count above its number; then, for one-residue words, the word pairs.
    std::vector<long long> sort_entries_;
    std::vector<int> sort_above_, sort_below_; // the stops of the sort's two scans
    std::vector<char> slopes_;
    std::vector<long long> latest_on_diagonal_; // per diagonal, the key of its latest fragment
    BlockedPrefixMax earlier_;                  // prefix maxima by end in seq 2
    std::vector<int> below_top_;                // per code, a cursor into the second's starts
    std::vector<std::uint64_t> code_rows_;      // per code, its starts in the second sequence
    std::vector<std::uint64_t> marks_;          // bit d set for a marked diagonal d
    std::vector<int> made_before_;              // per position p1, the fragments made before it
    // The fragments made for the pair, from 1 (0: none).
    struct Fragment {
        int score = 0, start1 = 0, start2 = 0;
    };
    std::vector<Fragment> fragments_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The pair loop
// ---------------------------------------------------------------------------------------------

namespace {

struct PairNumbers {
    int i, j;
};

// Stores the distance of pair (i, j) and prints its report lines.
void report_fast_pair(Reporter& reporter, const SequenceStore& store, DistanceTable& tmat,
                      bool percent, int i, int j, const FastPairResult& r) {
    if (r.partial) reporter.info("(Partial alignment)");
    const int len1 = store.seqlen_array[at(i)];
    const int len2 = store.seqlen_array[at(j)];
    double score = 0.0;
    const double distance = fast_pair_distance(r.best_score, len1, len2, percent, score);
    tmat[at(i)][at(j)] = distance;
    tmat[at(j)][at(i)] = distance;
    if (score > 0.1)
        reporter.info("Sequences (%d:%d) Aligned. Score: %lg", i, j, score);
    else
        reporter.info("Sequences (%d:%d) Not Aligned", i, j);
}

// The report lines of a pair as report_fast_pair prints them through info (each line with its
// leading line feed), appended to text; returns the distance.
double format_fast_pair(std::string& text, const SequenceStore& store, bool percent, int i, int j,
                        const FastPairResult& r) {
    if (r.partial) text += "\n(Partial alignment)";
    double score = 0.0;
    const double distance = fast_pair_distance(r.best_score, store.seqlen_array[at(i)],
                                               store.seqlen_array[at(j)], percent, score);
    char line[128];
    const int written =
        score > 0.1 ? std::snprintf(line, sizeof line, "\nSequences (%d:%d) Aligned. Score: %lg", i,
                                    j, score)
                    : std::snprintf(line, sizeof line, "\nSequences (%d:%d) Not Aligned", i, j);
    text.append(line, at(std::clamp(written, 0, static_cast<int>(sizeof line) - 1)));
    return distance;
}

// The pairs (i, j) of show_pair in their order, numbered from 0: row i holds
// jlo(i) = max(i + 1, jstart + 2) .. jend.
class PairOrder {
  public:
    PairOrder(int istart, int iend, int jstart, int jend) : jstart_(jstart), jend_(jend) {
        long count = 0;
        for (int i = istart + 1; i <= iend; ++i) {
            const int row = std::max(0, jend - jlo(i) + 1);
            if (row == 0) continue;
            rows_.push_back({i, count});
            count += row;
        }
        count_ = count;
    }
    long count() const { return count_; }
    // Calls visit(i, j) for the pairs from..to - 1 in order.
    template <class Visit> void for_each(long from, long to, Visit visit) const {
        auto row = std::upper_bound(rows_.begin(), rows_.end(), from,
                                    [](long q, const Row& r) { return q < r.first; }) -
                   1;
        int i = row->i;
        int j = jlo(i) + static_cast<int>(from - row->first);
        for (long q = from; q < to; ++q) {
            if (j > jend_) {
                ++row;
                i = row->i;
                j = jlo(i);
            }
            visit(i, j);
            ++j;
        }
    }

  private:
    struct Row {
        int i;
        long first; // number of its first pair
    };
    int jlo(int i) const { return std::max(i + 1, jstart_ + 2); }
    int jstart_, jend_;
    long count_ = 0;
    std::vector<Row> rows_;
};

// The pair loop over `threads` workers within this process. The pairs are taken in chunks in
// their order; a worker scores a chunk and writes its report lines into a slot of a ring, and
// the chunks are printed and stored strictly in order, one worker at a time, by the worker that
// finds the next one done, while the others go on scoring. Nothing but its two sequences decides a
// pair's result, so the text and tmat are those of the plain loop; printing a chunk is one
// write, and it overlaps the scoring of the chunks after it.
void show_pair_workers(const SequenceStore& store, const KtupleParams& params,
                       const std::vector<SequenceWords>& words, int max_aln_length,
                       DistanceTable& tmat, Reporter& reporter, const PairOrder& order,
                       unsigned threads, Progress& progress) {
    constexpr long chunk_pairs = 64;
    const long chunks = (order.count() + chunk_pairs - 1) / chunk_pairs;
    if (chunks == 0) return;
    // Slots enough for every worker to be several chunks ahead of the printing: on a busy
    // machine a worker that loses its processor for a time slice holds up the printing of its
    // chunk, and the others go on scoring only while free slots last.
    const long slot_count = std::min<long>(chunks, 8L * threads);
    // Room for the report lines of most pairs (the text grows for more).
    constexpr std::size_t line_room = 64;
    struct Slot {
        std::atomic<long> done{-1}; // the chunk it holds, once scored
        std::string text;
        std::vector<PairNumbers> pairs;
        std::vector<double> distances;
    };
    std::vector<Slot> slots(at(static_cast<int>(slot_count)));
    // Taken here, not by the workers: memory a worker takes stays with its heap after the
    // stage and would raise the peak of the stages after.
    for (Slot& slot : slots) {
        slot.text.reserve(static_cast<std::size_t>(chunk_pairs) * line_room);
        slot.pairs.reserve(static_cast<std::size_t>(chunk_pairs));
        slot.distances.reserve(static_cast<std::size_t>(chunk_pairs));
    }
    std::atomic<long> next_chunk{0};
    std::atomic<long> printed{0}; // chunks printed and stored; raised to the end on a failure
    std::atomic<bool> stop{false};
    std::mutex print_lock;

    auto slot_of = [&](long c) -> Slot& { return slots[at(static_cast<int>(c % slot_count))]; };
    // Prints the chunks done in order, as long as the next one is done. Every worker calls it
    // after each chunk it scores, so the one that scores the next chunk to print prints it.
    auto print_ready = [&] {
        const std::lock_guard<std::mutex> hold(print_lock);
        for (long c = printed.load(); c < chunks && !stop.load(); ++c) {
            Slot& slot = slot_of(c);
            if (slot.done.load() != c) break;
            reporter.write(slot.text);
            for (std::size_t k = 0; k < slot.pairs.size(); ++k) {
                const PairNumbers p = slot.pairs[k];
                tmat[at(p.i)][at(p.j)] = slot.distances[k];
                tmat[at(p.j)][at(p.i)] = slot.distances[k];
                progress.advance();
            }
            printed.store(c + 1);
            printed.notify_all();
        }
    };
    auto fail = [&] {
        stop.store(true);
        printed.store(std::numeric_limits<long>::max());
        printed.notify_all();
    };

    compute_in_parallel(
        at(static_cast<int>(std::min<long>(threads, chunks))), threads,
        [&] { return IndexedPairScorer(params, max_aln_length); },
        [&](IndexedPairScorer& scorer, std::size_t) {
            try {
                for (long c = next_chunk++; c < chunks && !stop.load(); c = next_chunk++) {
                    // The slot is free once the chunk that held it before is printed.
                    for (long seen = printed.load(); seen <= c - slot_count && !stop.load();
                         seen = printed.load())
                        printed.wait(seen);
                    if (stop.load()) return;
                    Slot& slot = slot_of(c);
                    slot.text.clear();
                    slot.pairs.clear();
                    slot.distances.clear();
                    order.for_each(c * chunk_pairs, std::min(order.count(), (c + 1) * chunk_pairs),
                                   [&](int i, int j) {
                                       const FastPairResult r = scorer.pair_align(
                                           words[at(i)], store.seqlen_array[at(i)], words[at(j)],
                                           store.seqlen_array[at(j)]);
                                       slot.pairs.push_back({i, j});
                                       slot.distances.push_back(format_fast_pair(
                                           slot.text, store, params.percent, i, j, r));
                                   });
                    slot.done.store(c);
                    print_ready();
                }
            } catch (...) {
                fail();
                throw;
            }
        });
}

} // namespace

void show_pair(const SequenceStore& store, const KtupleParams& params, DistanceTable& tmat,
               Reporter& reporter, int istart, int iend, int jstart, int jend, unsigned threads,
               Progress& progress) {
    long pairs = 0;
    for (int i = istart + 1; i <= iend; ++i)
        pairs += std::max(0, jend - std::max(i + 1, jstart + 2) + 1);
    const ProgressStage stage(progress, "Pairwise alignments", pairs);

    // The arrays are sized by the store's bound; a store filled without it gets one that holds
    // its longest sequence.
    int longest = 0;
    for (int i = 1; i <= store.nseqs; ++i) longest = std::max(longest, store.seqlen_array[at(i)]);
    const int max_aln_length = std::max(store.max_aln_length, longest + 1);

    reporter.print("\n\n");
    const int last = std::min(std::max(iend, jend), static_cast<int>(store.seq_array.size()) - 1);
    if (last < 1) return;
    const std::vector<SequenceWords> words =
        index_sequences(store, params, last, std::max(threads, 1u));
    if (threads <= 1 && !stage_open()) {
        // One pair after the other.
        IndexedPairScorer scorer(params, max_aln_length);
        for (int i = istart + 1; i <= iend; ++i) {
            const int len1 = store.seqlen_array[at(i)];
            for (int j = std::max(i + 1, jstart + 2); j <= jend; ++j) {
                const FastPairResult r =
                    scorer.pair_align(words[at(i)], len1, words[at(j)], store.seqlen_array[at(j)]);
                report_fast_pair(reporter, store, tmat, params.percent, i, j, r);
                progress.advance();
            }
        }
        return;
    }

    if (!stage_open()) {
        show_pair_workers(store, params, words, max_aln_length, tmat, reporter,
                          PairOrder(istart, iend, jstart, jend), threads, progress);
        return;
    }

    // Batches of pairs in the reference order. Nothing but the two sequences of a pair decides
    // its result: the word indexes are read only, and every work array a pair reads is cleared
    // for it, so the pairs of a batch are scored at once and then reported and stored one
    // after the other in that order. In a job of several processes the batches are spread over
    // them as well.
    auto batches = distributed_batches<PairNumbers, FastPairResult>(
        threads, [&]() { return IndexedPairScorer(params, max_aln_length); },
        [&](IndexedPairScorer& scorer, const PairNumbers& p) {
            return scorer.pair_align(words[at(p.i)], store.seqlen_array[at(p.i)], words[at(p.j)],
                                     store.seqlen_array[at(p.j)]);
        },
        [&](const PairNumbers& p, const FastPairResult& r) {
            report_fast_pair(reporter, store, tmat, params.percent, p.i, p.j, r);
            progress.advance();
        });
    for (int i = istart + 1; i <= iend; ++i)
        for (int j = std::max(i + 1, jstart + 2); j <= jend; ++j) batches.add({i, j});
    batches.finish();
}

} // namespace malvorn
