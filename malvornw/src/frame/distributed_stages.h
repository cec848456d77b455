// The stages spread over the processes of an MPI job: both pairwise stages and the bootstrap
// trials. The coordinator's side sends a stage what it reads before running it; the helpers'
// side receives it and runs the same engine on its share.
//
// Contents: spread_fast_pairwise, spread_full_pairwise, spread_bootstrap_trials,
// serve_distributed_stages.
//
// Alone (no job, or a job of one process) the spread_ functions do nothing more than the
// engines.
#pragma once

#include <vector>

#include "pairwise/fast_pairwise.h"
#include "pairwise/full_pairwise.h"
#include "state/distributed.h"
#include "state/sequence_store.h"
#include "trees/bootstrap_trials.h"

namespace malvorn {

// Coordinator, just before show_pair / pairalign with the same arguments: sends the helpers the
// store's sequences, the parameters and the pair ranges. The engine then spreads its batches of
// pairs; the scope closes the stage.
[[nodiscard]] StageScope spread_fast_pairwise(const SequenceStore& store,
                                              const KtupleParams& params, int istart, int iend,
                                              int jstart, int jend);
[[nodiscard]] StageScope spread_full_pairwise(const SequenceStore& store,
                                              const FullPairParams& params, int istart, int iend,
                                              int jstart, int jend);

// A BootstrapTrialRunner: the chunk's trials split into one contiguous share per process (the
// columns were drawn by the coordinator in trial order and are sent along), each share run with
// run_bootstrap_trials, the results gathered on the coordinator in trial order: the same as
// run_bootstrap_trials on the whole chunk.
void spread_bootstrap_trials(const SequenceStore& store, int n, bool dnaflag,
                             const DistanceSettings& opts, const NjTree& full,
                             const std::vector<std::vector<int>>& samples, unsigned threads,
                             TrialResults& results);

// Helper: runs the stages the coordinator sends until it ends the job, then leaves it. A
// failure ends the whole job (status 1). Returns the helper's exit status.
int serve_distributed_stages();

} // namespace malvorn
