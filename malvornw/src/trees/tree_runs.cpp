// Phylogenetic tree runs from an aligned store: the neighbour-joining tree with its report and
// distance matrix, and the bootstrap run with its counts.
//
// Contents: the sizes of the chunks of trials; the distances and their warnings; closing the
// outputs; the refusals; TreeRun; BootstrapRun.
#include "trees/tree_runs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "trees/bootstrap_counts.h"
#include "trees/bootstrap_trials.h"
#include "trees/distance_matrix.h"
#include "trees/distance_matrix_file.h"
#include "trees/random_generator.h"
#include "trees/tree_file.h"

namespace malvorn {

namespace {

// Most trials computed at once between two rounds of printing.
constexpr int trials_per_chunk = 100;
// What the trials of one chunk may hold of console text (the warnings about pairs without a
// common site, repeated in every trial) before they are printed: an alignment of many
// fragments would otherwise hold a hundred trials' warnings at once.
constexpr std::size_t chunk_text_budget = std::size_t{16} << 20;

// What the column maps of one chunk may take: a very long alignment gets fewer trials at once.
constexpr std::size_t chunk_sample_budget = std::size_t{64} << 20;

// The most trials whose column maps of `length` columns fit the budget (at least 1).
int sample_limit(int length) {
    const std::size_t per_trial = (static_cast<std::size_t>(length) + 1) * sizeof(int);
    return static_cast<int>(
        std::clamp<std::size_t>(chunk_sample_budget / per_trial, 1, trials_per_chunk));
}

// The size of the next chunk, from the console text the last one held per trial.
int next_chunk_size(const std::vector<std::string>& texts, int length) {
    std::size_t bytes = 0;
    for (const std::string& t : texts) bytes += t.size();
    const std::size_t per_trial = texts.empty() ? 0 : bytes / texts.size();
    const int by_text = per_trial == 0 ? trials_per_chunk
                                       : static_cast<int>(std::clamp<std::size_t>(
                                             chunk_text_budget / per_trial, 1, trials_per_chunk));
    return std::min(by_text, sample_limit(length));
}

void write_text(std::FILE* file, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
}

// ---------------------------------------------------------------------------------------------
// Distances and warnings
// ---------------------------------------------------------------------------------------------

// The distances of the whole store for the current type into tmat; report lines when verbose.
// The full data's pairs are spread over the workers (the bootstrap trials, which are spread
// over the workers already, compute theirs on one thread each).
int store_distances(SequenceStore& store, const Settings& settings, Reporter& reporter,
                    const std::vector<int>& positions, std::FILE* report, bool verbose,
                    unsigned workers) {
    const DistanceSettings opts = distance_settings(settings);
    if (settings.dnaflag)
        return dna_distance_matrix(store, 1, store.nseqs, positions, opts, store.tmat(), reporter,
                                   report, verbose, workers);
    return prot_distance_matrix(store, 1, store.nseqs, positions, opts, store.tmat(), report,
                                verbose, workers);
}

// The distances once for the report (with its lines) and once for the bracketed tree; the
// saturation count of the last calculation.
int report_and_tree_distances(SequenceStore& store, const Settings& settings, Reporter& reporter,
                              const TreeRunOutputs& outputs, const std::vector<int>& positions,
                              unsigned workers) {
    int saturated = 0;
    if (outputs.report.file)
        saturated = store_distances(store, settings, reporter, positions, outputs.report.file.get(),
                                    true, workers);
    if (outputs.phylip.file)
        saturated = store_distances(store, settings, reporter, positions, nullptr, false, workers);
    return saturated;
}

void print_suggestions(Reporter& reporter) {
    reporter.print("\n This may not be fatal but you have been warned!");
    reporter.print("\n");
    reporter.print("\n SUGGESTIONS: 1) turn off the correction");
    reporter.print("\n           or 2) remove the most distant sequences");
    reporter.print("\n           or 3) use the PHYLIP package.");
    reporter.print("\n\n");
}

// The warning of a run whose full-data distances were out of range for the correction. The
// tree run and the bootstrap run print the counts with different formats.
void warn_saturated(Reporter& reporter, int nseqs, long count, bool bootstrap_wording) {
    const long n = nseqs;
    const long pairs = n * (n - 1) / 2;
    reporter.print("\n");
    if (bootstrap_wording)
        reporter.print("\n WARNING: %d of the distances out of a total of %d",
                       static_cast<int>(count), static_cast<int>(pairs));
    else
        reporter.print("\n WARNING: %ld of the distances out of a total of %ld", count, pairs);
    reporter.print("\n were out of range for the distance correction.");
    print_suggestions(reporter);
}

// ---------------------------------------------------------------------------------------------
// Closing the outputs
// ---------------------------------------------------------------------------------------------

// Commits a finished output and announces it with `created` (a format taking the name); a file
// that could not be written completely (a full disk) is reported instead, leaves the earlier
// file of its name as it was, and gives false. An output that was not selected gives true.
bool close_and_announce(Reporter& reporter, TreeOutput& output, const char* created) {
    if (!output.file) return true;
    if (!output.file.commit()) {
        reporter.error("Cannot write output file [%s]", output.name.c_str());
        return false;
    }
    reporter.info(created, output.name.c_str());
    return true;
}

TreeLabels labels_for(const SequenceStore& store, int label_mode,
                      const std::vector<int>* boot_totals) {
    TreeLabels labels;
    labels.names = &store.names;
    labels.first_seq = 1;
    labels.max_names = store.max_names;
    labels.label_mode = label_mode;
    labels.boot_totals = boot_totals;
    return labels;
}

// True, with the reason reported, when no alignment is loaded or it has `fewest` sequences or
// fewer.
bool alignment_too_small(const SequenceStore& store, Reporter& reporter, int fewest) {
    if (store.empty) {
        reporter.error("You must load an alignment first");
        return true;
    }
    if (store.nseqs <= fewest) {
        reporter.error("Alignment has only %d sequences", store.nseqs);
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------------------------

bool tree_run_refused(const SequenceStore& store, Reporter& reporter) {
    return alignment_too_small(store, reporter, 1);
}

bool bootstrap_run_refused(const SequenceStore& store, const Settings& settings,
                           Reporter& reporter) {
    if (alignment_too_small(store, reporter, 3)) return true;
    if (!settings.output_tree_malvorn && !settings.output_tree_phylip) {
        reporter.error("You must select either malvorn or phylip tree output format");
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The tree run
// ---------------------------------------------------------------------------------------------

TreeRun::TreeRun(SequenceStore& store, const Settings& settings, Reporter& reporter,
                 TreeRunOutputs outputs, unsigned workers)
    : store_(store), settings_(settings), reporter_(reporter), outputs_(std::move(outputs)),
      workers_(workers) {}

bool TreeRun::distances() {
    const std::vector<int> positions = identity_positions(store_.seqlen_array[1]);
    int saturated =
        report_and_tree_distances(store_, settings_, reporter_, outputs_, positions, workers_);
    if (outputs_.distances.file) {
        saturated =
            store_distances(store_, settings_, reporter_, positions, nullptr, false, workers_);
        distance_matrix_output(outputs_.distances.file.get(), store_.tmat(), store_.names,
                               store_.nseqs, store_.max_names);
    }
    if (saturated <= 0) return false;
    warn_saturated(reporter_, store_.nseqs, saturated, false);
    return true;
}

bool TreeRun::finish() {
    std::FILE* report = outputs_.report.file.get();
    if (report != nullptr || outputs_.phylip.file) {
        NjTree tree = nj_tree(store_.tmat(), 1, store_.nseqs, report, report != nullptr);
        if (outputs_.phylip.file)
            print_phylip_tree(tree, outputs_.phylip.file.get(), labels_for(store_, 0, nullptr));
    }
    bool written =
        close_and_announce(reporter_, outputs_.report, "Phylogenetic tree file created:   [%s]");
    written &=
        close_and_announce(reporter_, outputs_.phylip, "Phylogenetic tree file created:   [%s]");
    written &=
        close_and_announce(reporter_, outputs_.distances, "Distance matrix  file  created:   [%s]");
    return written;
}

// ---------------------------------------------------------------------------------------------
// The bootstrap run
// ---------------------------------------------------------------------------------------------

BootstrapRun::BootstrapRun(SequenceStore& store, const Settings& settings, Reporter& reporter,
                           TreeRunOutputs outputs, unsigned workers, Progress& progress)
    : store_(store), settings_(settings), reporter_(reporter), outputs_(std::move(outputs)),
      workers_(workers), progress_(progress),
      boot_totals_(static_cast<std::size_t>(store.nseqs) + 1, 0) {}

bool BootstrapRun::full_data() {
    const std::vector<int> positions = identity_positions(store_.seqlen_array[1]);
    const int saturated =
        report_and_tree_distances(store_, settings_, reporter_, outputs_, positions, workers_);
    if (saturated <= 0) return false;
    warn_saturated(reporter_, store_.nseqs, saturated, true);
    return true;
}

bool BootstrapRun::trials(unsigned seed, int ntrials, bool progress) {
    const int n = store_.nseqs;
    const int length = store_.seqlen_array[1];
    std::FILE* report = outputs_.report.file.get();
    full_ = nj_tree(store_.tmat(), 1, n, report, report != nullptr);
    if (report != nullptr) std::fprintf(report, "\n\n\t\t\tBootstrap Confidence Limits\n\n");

    RandomGenerator generator;
    generator.addrandinit(seed);
    if (report != nullptr) {
        std::fprintf(report, "\n Random number generator seed = %7u\n", seed);
        std::fprintf(report, "\n Number of bootstrap trials   = %7d\n", ntrials);
        std::fprintf(report, "\n\n Diagrammatic representation of the above tree: \n");
        std::fprintf(report, "\n Each row represents 1 tree cycle;");
        std::fprintf(report, " defining 2 groups.\n");
        std::fprintf(report, "\n Each column is 1 sequence; ");
        std::fprintf(report, "the stars in each line show 1 group; ");
        std::fprintf(report, "\n the dots show the other\n");
        std::fprintf(report, "\n Numbers show occurences in bootstrap samples.");
    }
    if (progress) reporter_.print("\n\nEach dot represents 10 trials\n\n");

    // The trials, a chunk at a time: the columns of every trial are drawn in trial order from
    // the one generator, then the chunk's trials run (spread over the workers) and their console
    // texts and progress dots are printed in trial order.
    const DistanceSettings opts = distance_settings(settings_);
    const int calculations = (report != nullptr ? 1 : 0) + (outputs_.phylip.file ? 1 : 0);
    TrialResults results;
    // The first chunk is one trial per worker, until the size of the trials' texts is known.
    int chunk_size = std::min(
        static_cast<int>(std::clamp(workers_, 1u, static_cast<unsigned>(trials_per_chunk))),
        sample_limit(length));
    const ProgressStage stage(progress_, "Bootstrap trials", ntrials);
    for (int first = 1; first <= ntrials;) {
        const int last = first + std::min(ntrials - first, chunk_size - 1);
        std::vector<std::vector<int>> samples;
        samples.reserve(static_cast<std::size_t>(last - first + 1));
        for (int t = first; t <= last; ++t)
            samples.push_back(draw_bootstrap_sample(generator, length));
        TrialResults chunk;
        chunk.boot_totals.assign(boot_totals_.size(), 0);
        run_trials(store_, n, settings_.dnaflag, opts, full_, samples, workers_, chunk);
        for (int t = first; t <= last; ++t) {
            // Each selected output computes the sample's distances once, and each calculation
            // reports its non-overlapping pairs.
            for (int calculation = 0; calculation < calculations; ++calculation)
                reporter_.write(chunk.console[static_cast<std::size_t>(t - first)]);
            if (progress) {
                if (t % 10 == 0) reporter_.print(".");
                if (t % 100 == 0) reporter_.print("\n");
            }
            progress_.advance();
        }
        for (std::size_t c = 0; c < boot_totals_.size(); ++c)
            boot_totals_[c] += chunk.boot_totals[c];
        results.saturated_total += chunk.saturated_total;
        results.affected_trials += chunk.affected_trials;
        if (last == ntrials) break;
        chunk_size = next_chunk_size(chunk.console, length);
        first = last + 1;
    }
    progress_.end(); // before the warning below

    if (results.affected_trials <= 0) return false;
    const long pairs = static_cast<long>(n) * (n - 1) / 2;
    reporter_.print("\n");
    reporter_.print("\n WARNING: %ld of the distances out of a total of %ld times %ld",
                    results.saturated_total, pairs, static_cast<long>(ntrials));
    reporter_.print("\n were out of range for the distance correction.");
    reporter_.print("\n This affected %d out of %d bootstrap trials.", results.affected_trials,
                    ntrials);
    print_suggestions(reporter_);
    return true;
}

bool BootstrapRun::finish() {
    if (outputs_.report.file)
        write_text(outputs_.report.file.get(), print_tree(full_, boot_totals_));
    if (outputs_.phylip.file)
        print_phylip_tree(full_, outputs_.phylip.file.get(),
                          labels_for(store_, settings_.bootstrap_format, &boot_totals_));
    bool written = close_and_announce(reporter_, outputs_.report,
                                      "Bootstrap output file completed       [%s]");
    written &= close_and_announce(reporter_, outputs_.phylip,
                                  "Bootstrap output file completed       [%s]");
    return written;
}

} // namespace malvorn
