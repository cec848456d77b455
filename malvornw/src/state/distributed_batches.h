// Items computed in batches over the workers and, while a stage is open, over the processes of
// the job too, emitted on the coordinator in their order.
//
// Contents: DistributedBatches (distributed_batches).
//
// Every process of the stage gives the same items in the same order. Batch b (items
// b x B .. b x B + B - 1, B the stage's batch size) belongs to process b mod K of the K
// processes: a fixed split by item number. A process computes its own batches on its workers;
// a helper sends each batch's results to the coordinator, which emits every batch in order,
// its own as soon as they are computed and the others' as they arrive. Helpers run at most two
// batches ahead of the coordinator, so the processes compute at once and the results held stay
// small. With no stage open this is InOrderBatches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "state/distributed.h"
#include "state/worker_pool.h"

namespace malvorn {

// As InOrderBatches (same make_state, compute and emit); Result must have pack / unpack
// (state/distributed.h). emit runs only on the coordinator.
template <class Item, class Result, class MakeState, class Compute, class Emit>
class DistributedBatches {
  public:
    DistributedBatches(unsigned threads, MakeState make_state, Compute compute, Emit emit)
        : threads_(std::max(threads, 1u)), make_state_(std::move(make_state)),
          compute_(std::move(compute)), emit_(std::move(emit)) {
        if (!stage_open() || distributed_ranks() <= 1) {
            local_.emplace(threads_, make_state_, compute_, emit_);
            return;
        }
        rank_ = distributed_rank();
        ranks_ = distributed_ranks();
        batch_ = std::max<std::size_t>(stage_batch_items(), 1);
        items_.reserve(batch_);
    }

    // Adds the next item; computes or collects its batch when the batch is complete.
    void add(const Item& item) {
        if (local_) {
            local_->add(item);
            return;
        }
        const std::size_t k = count_++;
        if (rank_ == 0 || owner(k / batch_) == rank_) items_.push_back(item);
        if ((k + 1) % batch_ == 0) flush(k / batch_);
    }

    // Computes or collects the last, partial batch.
    void finish() {
        if (local_) {
            local_->finish();
            return;
        }
        if (count_ % batch_ != 0) flush(count_ / batch_);
    }

  private:
    int owner(std::size_t batch) const {
        return static_cast<int>(batch % static_cast<std::size_t>(ranks_));
    }

    void flush(std::size_t batch) {
        const int from = owner(batch);
        if (from == rank_) {
            results_.assign(items_.size(), Result{});
            compute_in_parallel(
                items_.size(), threads_, make_state_,
                [&](auto& state, std::size_t k) { results_[k] = compute_(state, items_[k]); });
            if (rank_ != 0) {
                Packer packer;
                packer.put(results_.size());
                for (const Result& r : results_) pack(packer, r);
                send_to_coordinator(std::move(packer.bytes));
            }
        } else if (rank_ == 0) {
            const std::vector<char> bytes = receive_from(from);
            Unpacker unpacker(bytes);
            const auto count = unpacker.get<std::size_t>();
            if (count != items_.size())
                throw std::runtime_error("results of another process do not match its items");
            results_.assign(count, Result{});
            for (Result& r : results_) unpack(unpacker, r);
        }
        if (rank_ == 0)
            for (std::size_t k = 0; k < items_.size(); ++k) emit_(items_[k], results_[k]);
        items_.clear();
    }

    unsigned threads_;
    MakeState make_state_;
    Compute compute_;
    Emit emit_;
    std::optional<InOrderBatches<Item, Result, MakeState, Compute, Emit>> local_;
    int rank_ = 0;
    int ranks_ = 1;
    std::size_t batch_ = 1;
    std::size_t count_ = 0;
    std::vector<Item> items_;
    std::vector<Result> results_;
};

// A DistributedBatches for `threads` workers per process (Item and Result named, the rest
// deduced).
template <class Item, class Result, class MakeState, class Compute, class Emit>
DistributedBatches<Item, Result, MakeState, Compute, Emit>
distributed_batches(unsigned threads, MakeState make_state, Compute compute, Emit emit) {
    return DistributedBatches<Item, Result, MakeState, Compute, Emit>(
        threads, std::move(make_state), std::move(compute), std::move(emit));
}

} // namespace malvorn
