// The stages spread over the processes of an MPI job.
//
// Contents: the kinds of stage; packing the store, the trees and the trial results; the
// coordinator's side; the helpers' side.
#include "frame/distributed_stages.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "state/reporter.h"
#include "state/worker_count.h"
#include "state/worker_pool.h"

namespace malvorn {

namespace {

// Runs the pairwise and bootstrap stages across the ranks of a job. Rank 0 packs a stage's input
// into one byte buffer and opens the stage; the helpers loop in serve_distributed_stages, unpack
// the buffer and call the same engine. The unpacking code must read values in exactly the order
// and types the packing code wrote them, so the two sides change together. Pairwise stages send a
// batch size along for the engines, while bootstrap trials are cut into one share per rank and
// their results are sent back here as packed buffers.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// These values travel in StageJob::kind and select the case in serve_stage, so a new stage needs a
// value here and a case there.
enum StageKind : int {
    fast_pairwise_stage = 1,
    full_pairwise_stage = 2,
    bootstrap_trials_stage = 3,
};

// What a helper's engines report goes nowhere: only the coordinator prints.
class SilentReporter final : public Reporter {
  public:
    void write(std::string_view) override {}
    char prompt_for_yes_no(std::string_view, std::string_view) override { return 'y'; }
};

// Filled by position from the spread_ functions' braces, so the member order must stay istart,
// iend, jstart, jend.
struct PairRanges {
    int istart, iend, jstart, jend;
};

// The sequences 1..nseqs with their lengths and the store's bound: what the engines read.
void pack_sequences(Packer& p, const SequenceStore& store) {
    p.put(store.nseqs);
    p.put(store.max_aln_length);
    // Entry 0 is not sent, since sequences are numbered from 1; unpack_sequences recreates it as
    // an empty slot.
    for (int i = 1; i <= store.nseqs; ++i) {
        p.put(store.seqlen_array[at(i)]);
        p.put_vector(store.seq_array[at(i)]);
    }
}

SequenceStore unpack_sequences(Unpacker& u) {
    SequenceStore store;
    store.nseqs = u.get<int>();
    store.max_aln_length = u.get<int>();
    store.allocated = store.nseqs;
    store.empty = store.nseqs == 0;
    // One slot more than nseqs keeps the numbering from 1: 3 sequences give 4 slots, with 0
    // unused.
    store.seq_array.resize(at(store.nseqs + 1));
    store.seqlen_array.assign(at(store.nseqs + 1), 0);
    for (int i = 1; i <= store.nseqs; ++i) {
        store.seqlen_array[at(i)] = u.get<int>();
        store.seq_array[at(i)] = u.get_vector<char>();
    }
    return store;
}

// The full tree as the trials read it (compare_tree): its leaves and cluster rows.
void pack_tree(Packer& p, const NjTree& tree) {
    p.put(tree.n);
    // The row count goes first because unpack_tree sizes standard_tree before reading the rows.
    p.put(tree.standard_tree.size());
    for (const TreeMarks& row : tree.standard_tree) p.put_vector(row);
}

NjTree unpack_tree(Unpacker& u) {
    NjTree tree;
    tree.n = u.get<int>();
    tree.standard_tree.resize(u.get<std::size_t>());
    for (TreeMarks& row : tree.standard_tree) row = u.get_vector<std::int8_t>();
    return tree;
}

void pack_trial_results(Packer& p, const TrialResults& r) {
    p.put_vector(r.boot_totals);
    p.put(r.saturated_total);
    p.put(r.affected_trials);
    p.put(r.console.size());
    for (const std::string& text : r.console) p.put_string(text);
}

// Adds a share's results to those of the shares before it.
void add_trial_results(Unpacker& u, TrialResults& results) {
    const std::vector<int> totals = u.get_vector<int>();
    // Bounded by the shorter vector, so a size mismatch cannot write past boot_totals.
    for (std::size_t c = 0; c < totals.size() && c < results.boot_totals.size(); ++c)
        results.boot_totals[c] += totals[c];
    results.saturated_total += u.get<long>();
    results.affected_trials += u.get<int>();
    const auto texts = u.get<std::size_t>();
    // Appending keeps the console texts in trial order only if the shares are added in rank order.
    for (std::size_t t = 0; t < texts; ++t) results.console.push_back(u.get_string());
}

bool spreading() {
    return distributed_ranks() > 1 && distributed_rank() == 0;
}

// Sends a pairwise stage: the parameters, the ranges, the sequences.
template <class Params>
StageScope spread_pairwise(StageKind kind, const SequenceStore& store, const Params& params,
                           PairRanges ranges) {
    if (!spreading()) return StageScope(false);
    Packer p;
    p.put(params);
    p.put(ranges);
    pack_sequences(p, store);
    // Batches of the size the workers want, smaller when there are few pairs, so that every
    // process gets several batches.
    const auto n = static_cast<std::size_t>(store.nseqs);
    // The guard keeps the unsigned n - 1 from wrapping when the store is empty.
    const std::size_t pairs = n * (n > 0 ? n - 1 : 0) / 2;
    // Aims at about four batches per process: 100 sequences make 4950 pairs, and with 4 processes
    // 4950 / 16 gives 309.
    const std::size_t per_process = pairs / (4 * static_cast<std::size_t>(distributed_ranks()));
    // The lower bound matters for small runs: 3 pairs over 4 processes divide to 0 and are raised
    // to 1. std::clamp also requires pair_batch_size to return at least 1.
    const std::size_t batch =
        std::clamp<std::size_t>(per_process, 1, pair_batch_size(worker_count()));
    open_stage({kind, batch, std::move(p.bytes)});
    return StageScope(true);
}

// ---------------------------------------------------------------------------------------------
// The helpers' side
// ---------------------------------------------------------------------------------------------

template <class Params, class Engine> void serve_pairwise(Unpacker& u, Engine engine) {
    const auto params = u.get<Params>();
    const auto ranges = u.get<PairRanges>();
    const SequenceStore store = unpack_sequences(u);
    // Only fills the engine's parameter: nothing here reads it after the call or sends it back.
    DistanceTable unused;
    SilentReporter silent;
    engine(store, params, unused, silent, ranges.istart, ranges.iend, ranges.jstart, ranges.jend,
           worker_count(), Progress::disabled());
}

void serve_bootstrap_trials(Unpacker& u) {
    const int n = u.get<int>();
    const bool dnaflag = u.get<bool>();
    const auto opts = u.get<DistanceSettings>();
    const NjTree full = unpack_tree(u);
    std::vector<std::vector<int>> samples(u.get<std::size_t>());
    for (std::vector<int>& s : samples) s = u.get_vector<int>();
    const SequenceStore store = unpack_sequences(u);

    // Each helper receives all the samples and picks its own part by rank, so it must call
    // item_share with the same total and rank count as the coordinator does.
    const ItemShare share = item_share(samples.size(), distributed_rank(), distributed_ranks());
    // The end is exclusive: a share with first 3 and end 6 copies samples 3, 4 and 5.
    const std::vector<std::vector<int>> mine(samples.begin() + static_cast<long>(share.first),
                                             samples.begin() + static_cast<long>(share.end));
    TrialResults part;
    part.boot_totals.assign(at(n + 1), 0);
    run_bootstrap_trials(store, n, dnaflag, opts, full, mine, worker_count(), part);
    Packer p;
    pack_trial_results(p, part);
    // Sent even when the share is empty, because the coordinator waits for one message from each
    // helper.
    send_to_coordinator(std::move(p.bytes));
}

void serve_stage(const StageJob& job) {
    Unpacker u(job.payload);
    switch (job.kind) {
    case fast_pairwise_stage:
        serve_pairwise<KtupleParams>(u, show_pair);
        break;
    case full_pairwise_stage:
        serve_pairwise<FullPairParams>(u, pairalign);
        break;
    case bootstrap_trials_stage:
        serve_bootstrap_trials(u);
        break;
    default:
        // Caught in serve_distributed_stages, which passes the text to fail_distributed.
        throw std::runtime_error("unknown stage " + std::to_string(job.kind));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The coordinator's side
// ---------------------------------------------------------------------------------------------

StageScope spread_fast_pairwise(const SequenceStore& store, const KtupleParams& params, int istart,
                                int iend, int jstart, int jend) {
    return spread_pairwise(fast_pairwise_stage, store, params, {istart, iend, jstart, jend});
}

StageScope spread_full_pairwise(const SequenceStore& store, const FullPairParams& params,
                                int istart, int iend, int jstart, int jend) {
    return spread_pairwise(full_pairwise_stage, store, params, {istart, iend, jstart, jend});
}

void spread_bootstrap_trials(const SequenceStore& store, int n, bool dnaflag,
                             const DistanceSettings& opts, const NjTree& full,
                             const std::vector<std::vector<int>>& samples, unsigned threads,
                             TrialResults& results) {
    if (!spreading()) {
        run_bootstrap_trials(store, n, dnaflag, opts, full, samples, threads, results);
        return;
    }
    Packer p;
    p.put(n);
    p.put(dnaflag);
    p.put(opts);
    pack_tree(p, full);
    p.put(samples.size());
    for (const std::vector<int>& s : samples) p.put_vector(s);
    pack_sequences(p, store);
    // The batch size is 0 because trials are divided by item_share, not handed out in batches. The
    // stage opens before the coordinator's own share runs, so the helpers can work at the same
    // time.
    open_stage({bootstrap_trials_stage, 0, std::move(p.bytes)});
    // Lives until the function returns, so the stage is closed only after the last helper's
    // results have been added.
    const StageScope stage(true);

    // The shares follow each other in trial order: the coordinator's first, then each helper's.
    const ItemShare share = item_share(samples.size(), 0, distributed_ranks());
    const std::vector<std::vector<int>> mine(samples.begin() + static_cast<long>(share.first),
                                             samples.begin() + static_cast<long>(share.end));
    run_bootstrap_trials(store, n, dnaflag, opts, full, mine, threads, results);
    // Receives by rank rather than by who finishes first; this keeps the gathered console texts in
    // trial order.
    for (int r = 1; r < distributed_ranks(); ++r) {
        const std::vector<char> bytes = receive_from(r);
        Unpacker u(bytes);
        add_trial_results(u, results);
    }
}

int serve_distributed_stages() {
    try {
        StageJob job;
        // Each served stage is closed before the next wait. An exception skips close_stage and
        // goes to the handlers below.
        while (wait_for_stage(job)) {
            serve_stage(job);
            close_stage();
        }
        // Reached only when wait_for_stage reports that no more stages follow.
        return end_distributed(0);
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise catch bad_alloc as
        // well. No handler returns a value, so fail_distributed must not return.
        fail_distributed("out of memory");
    } catch (const std::exception& e) {
        fail_distributed(e.what());
    } catch (...) {
        fail_distributed("internal error");
    }
}

} // namespace malvorn
