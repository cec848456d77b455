// The passes over the rows of one large group spread over the workers: when a step of the
// progressive alignment runs alone (the sequences added one by one to the whole alignment, or the
// steps near the root of a ladder-shaped guide tree) most of its time goes into reading every row
// to build the profiles and writing every row back, not into the recursion.
//
// Contents: block_count, for_blocks, sum_over_row_blocks.
//
// Every pass split here either writes distinct rows or columns per block, or adds integers per
// column, which gives the same sums in any order; so the result never depends on the split.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "state/worker_pool.h"

namespace malvorn {

// Cells (rows x columns) below which a pass stays on the calling thread, and the fewest cells a
// block gets: starting a worker costs about as much as reading this many.
inline constexpr long long parallel_pass_cells = 1 << 19;
inline constexpr long long cells_per_block = 1 << 18;

// Threads one step uses at most for its recursion. The recursion hands halves and
// sub-alignments to other threads, each waiting for the slowest, and on a machine busy with
// other work a thread may wait for a processor: a few threads gain nearly all there is, more
// only add waiting.
inline constexpr unsigned step_threads_limit = 4;

// Threads one step uses at most for a pass over its rows. A pass of a step that runs alone (a
// sequence added to the whole alignment) reads a few million cells in even blocks and nothing
// else waits on its parts, so it gains from twice the recursion's threads; cells_per_block
// keeps the blocks of smaller passes from getting fewer cells than a wake-up is worth.
inline constexpr unsigned row_pass_threads_limit = 8;

// The number of blocks a pass over `items` items of `cells_per_item` cells each is cut into with
// `workers` workers: 1 when the pass is small or there is one worker, never more than
// row_pass_threads_limit. Pure.
inline int block_count(int items, long long cells_per_item, unsigned workers) {
    const long long cells = static_cast<long long>(items) * cells_per_item;
    if (workers <= 1 || items <= 1 || cells < parallel_pass_cells) return 1;
    const long long by_size = cells / cells_per_block;
    return static_cast<int>(
        std::max(1LL, std::min<long long>({by_size, workers, items, row_pass_threads_limit})));
}

// Calls body(from, to, block) for consecutive ranges of first..last - 1 (block 0..blocks - 1), on
// up to `blocks` workers; with one block on the calling thread. body must touch only what belongs
// to its range. Raises again a failure of a worker (out of memory).
template <class Body> void for_blocks(int first, int last, int blocks, Body body) {
    if (blocks <= 1) {
        body(first, last, 0);
        return;
    }
    const long long n = last - first;
    compute_in_parallel(
        static_cast<std::size_t>(blocks), static_cast<unsigned>(blocks), [] { return 0; },
        [&](int&, std::size_t k) {
            const int b = static_cast<int>(k);
            const int from = first + static_cast<int>(n * b / blocks);
            const int to = first + static_cast<int>(n * (b + 1) / blocks);
            body(from, to, b);
        });
}

// Per-column integer sums over rows first..last - 1: add(from, to, sums) adds the share of rows
// from..to - 1 into sums[0..width - 1]; `out` (width entries, added to, not cleared) receives
// the total. Blocks other than the first add into their own zeroed arrays, summed into `out`
// afterwards. T is an integer type, so the totals are those of the plain loop.
template <class T, class Add>
void sum_over_row_blocks(int first, int last, int width, unsigned workers, T* out, Add add) {
    const int blocks = block_count(last - first, width, workers);
    if (blocks <= 1) {
        add(first, last, out);
        return;
    }
    std::vector<std::vector<T>> partial(static_cast<std::size_t>(blocks) - 1);
    for_blocks(first, last, blocks, [&](int from, int to, int b) {
        if (b == 0) {
            add(from, to, out);
            return;
        }
        std::vector<T>& mine = partial[static_cast<std::size_t>(b) - 1];
        mine.assign(static_cast<std::size_t>(width), T{});
        add(from, to, mine.data());
    });
    for (const std::vector<T>& p : partial)
        for (int c = 0; c < width; ++c) out[c] += p[static_cast<std::size_t>(c)];
}

} // namespace malvorn
