// Phylogenetic tree runs from an aligned store: the neighbour-joining tree with its report and
// distance matrix, and the bootstrap run with its counts.
//
// Contents: the sizes of the chunks of trials; opening and closing the outputs; the saturation
// warnings; phylogenetic_tree; bootstrap_tree.
#include "trees/tree_runs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "state/text_utils.h"
#include "output/alignment_output.h"
#include "trees/bootstrap_counts.h"
#include "trees/bootstrap_trials.h"
#include "trees/distance_matrix.h"
#include "trees/distance_matrix_file.h"
#include "trees/nj_tree.h"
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

// ---------------------------------------------------------------------------------------------
// Opening the outputs
// ---------------------------------------------------------------------------------------------

// A name given on the command line is opened as it is; an empty buffer is proposed from the
// input file's name (and asked for with menus). The name used is left in the buffer.
FilePtr open_tree_output(Program& program, std::string& name, const char* prompt,
                         const char* extension) {
    if (!name.empty()) return open_explicit_file(program, name);
    return open_output_file(program, prompt, get_path(program.store.seqname), name, extension);
}

void write_text(std::FILE* file, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file);
}

// ---------------------------------------------------------------------------------------------
// Distances and warnings
// ---------------------------------------------------------------------------------------------

// Worker count meaning one worker per processor.
constexpr unsigned all_processors = 0;

// The distances of the whole store for the current type into tmat; report lines when verbose.
// The full data's pairs are spread over every processor (the bootstrap trials, which run one per
// processor already, compute theirs on one thread each).
int store_distances(Program& program, const std::vector<int>& positions, std::FILE* report,
                    bool verbose) {
    SequenceStore& store = program.store;
    const DistanceSettings opts = distance_settings(program.settings);
    if (program.settings.dnaflag)
        return dna_distance_matrix(store, 1, store.nseqs, positions, opts, store.tmat,
                                   program.console, report, verbose, all_processors);
    return prot_distance_matrix(store, 1, store.nseqs, positions, opts, store.tmat, report, verbose,
                                all_processors);
}

void print_suggestions(Console& console) {
    console.print("\n This may not be fatal but you have been warned!");
    console.print("\n");
    console.print("\n SUGGESTIONS: 1) turn off the correction");
    console.print("\n           or 2) remove the most distant sequences");
    console.print("\n           or 3) use the PHYLIP package.");
    console.print("\n\n");
}

void wait_for_return(Program& program) {
    if (program.settings.usemenu) program.console.getstr("Press [RETURN] to continue");
}

// The warning of a run whose full-data distances were out of range for the correction. The
// tree run and the bootstrap run print the counts with different formats.
void warn_saturated(Program& program, long count, bool bootstrap_wording) {
    Console& console = program.console;
    const long n = program.store.nseqs;
    const long pairs = n * (n - 1) / 2;
    console.print("\n");
    if (bootstrap_wording)
        console.print("\n WARNING: %d of the distances out of a total of %d",
                      static_cast<int>(count), static_cast<int>(pairs));
    else
        console.print("\n WARNING: %ld of the distances out of a total of %ld", count, pairs);
    console.print("\n were out of range for the distance correction.");
    print_suggestions(console);
    wait_for_return(program);
}

// Closes a finished output and announces it with `created` (a format taking the name); a file
// that could not be written completely (a full disk) is reported instead, and gives false.
bool close_and_announce(Console& console, FilePtr& file, const std::string& name,
                        const char* created) {
    const bool failed = std::ferror(file.get()) != 0;
    const bool close_failed = std::fclose(file.release()) != 0;
    if (failed || close_failed) {
        console.error("Cannot write output file [%s]", name.c_str());
        return false;
    }
    console.info(created, name.c_str());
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

} // namespace

// ---------------------------------------------------------------------------------------------
// The tree run
// ---------------------------------------------------------------------------------------------

bool phylogenetic_tree(Program& program, std::string& phylip_name, std::string& malvorn_name,
                       std::string& dist_name) {
    Settings& s = program.settings;
    SequenceStore& store = program.store;
    Console& console = program.console;
    if (store.empty) {
        console.error("You must load an alignment first");
        return false;
    }
    if (store.nseqs <= 1) {
        console.error("Alignment has only %d sequences", store.nseqs);
        return false;
    }

    FilePtr report, phylip, distances;
    if (s.output_tree_malvorn) {
        report = open_tree_output(program, malvorn_name,
                                  "\nEnter name for MALVORN    tree output file  ", "nj");
        if (!report) return false;
    }
    if (s.output_tree_phylip) {
        phylip = open_tree_output(program, phylip_name,
                                  "\nEnter name for PHYLIP     tree output file  ", "ph");
        if (!phylip) return false;
    }
    if (s.output_tree_distances) {
        distances = open_tree_output(program, dist_name,
                                     "\nEnter name for distance matrix output file  ", "dst");
        if (!distances) return false;
    }

    const int n = store.nseqs;
    const std::vector<int> positions = identity_positions(store.seqlen_array[1]);
    int saturated = 0;
    if (report) saturated = store_distances(program, positions, report.get(), true);
    if (phylip) saturated = store_distances(program, positions, nullptr, false);
    if (distances) {
        saturated = store_distances(program, positions, nullptr, false);
        distance_matrix_output(distances.get(), store.tmat, store.names, n, store.max_names);
    }
    if (saturated > 0) warn_saturated(program, saturated, false);

    if (report || phylip) {
        NjTree tree = nj_tree(store.tmat, 1, n, report.get(), report != nullptr);
        if (phylip) print_phylip_tree(tree, phylip.get(), labels_for(store, 0, nullptr));
    }

    bool written = true;
    if (report)
        written &= close_and_announce(console, report, malvorn_name,
                                      "Phylogenetic tree file created:   [%s]");
    if (phylip)
        written &= close_and_announce(console, phylip, phylip_name,
                                      "Phylogenetic tree file created:   [%s]");
    if (distances)
        written &= close_and_announce(console, distances, dist_name,
                                      "Distance matrix  file  created:   [%s]");
    return written;
}

// ---------------------------------------------------------------------------------------------
// The bootstrap run
// ---------------------------------------------------------------------------------------------

bool bootstrap_tree(Program& program, std::string& phylip_name, std::string& malvorn_name) {
    Settings& s = program.settings;
    SequenceStore& store = program.store;
    Console& console = program.console;
    if (store.empty) {
        console.error("You must load an alignment first");
        return false;
    }
    if (store.nseqs <= 3) {
        console.error("Alignment has only %d sequences", store.nseqs);
        return false;
    }
    if (!s.output_tree_malvorn && !s.output_tree_phylip) {
        console.error("You must select either malvorn or phylip tree output format");
        return false;
    }

    FilePtr report, phylip;
    if (s.output_tree_malvorn) {
        report = open_tree_output(program, malvorn_name, "\nEnter name for bootstrap output file  ",
                                  "njb");
        if (!report) return false;
    }
    if (s.output_tree_phylip) {
        phylip = open_tree_output(program, phylip_name, "\nEnter name for bootstrap output file  ",
                                  "phb");
        if (!phylip) return false;
    }

    const int n = store.nseqs;
    const int length = store.seqlen_array[1];
    std::vector<int> boot_totals(static_cast<std::size_t>(n) + 1, 0);
    const std::vector<int> positions = identity_positions(length);

    // The full data.
    int saturated = 0;
    if (report) saturated = store_distances(program, positions, report.get(), true);
    if (phylip) saturated = store_distances(program, positions, nullptr, false);
    if (saturated > 0) warn_saturated(program, saturated, true);

    NjTree full = nj_tree(store.tmat, 1, n, report.get(), report != nullptr);
    if (report) std::fprintf(report.get(), "\n\n\t\t\tBootstrap Confidence Limits\n\n");

    if (s.usemenu)
        s.boot_ran_seed =
            static_cast<unsigned>(console.getint("\n\nEnter seed no. for random number generator ",
                                                 1, 1000, static_cast<int>(s.boot_ran_seed)));
    RandomGenerator generator;
    generator.addrandinit(s.boot_ran_seed);
    if (report)
        std::fprintf(report.get(), "\n Random number generator seed = %7u\n", s.boot_ran_seed);

    if (s.usemenu)
        s.boot_ntrials =
            console.getint("\n\nEnter number of bootstrap trials ", 1, 10000, s.boot_ntrials);
    if (report) {
        std::FILE* f = report.get();
        std::fprintf(f, "\n Number of bootstrap trials   = %7d\n", s.boot_ntrials);
        std::fprintf(f, "\n\n Diagrammatic representation of the above tree: \n");
        std::fprintf(f, "\n Each row represents 1 tree cycle;");
        std::fprintf(f, " defining 2 groups.\n");
        std::fprintf(f, "\n Each column is 1 sequence; ");
        std::fprintf(f, "the stars in each line show 1 group; ");
        std::fprintf(f, "\n the dots show the other\n");
        std::fprintf(f, "\n Numbers show occurences in bootstrap samples.");
    }
    if (s.usemenu) console.print("\n\nEach dot represents 10 trials\n\n");

    // The trials, a chunk at a time: the columns of every trial are drawn in trial order from
    // the one generator, then the chunk's trials run (on several threads) and their console
    // texts and progress dots are printed in trial order.
    const DistanceSettings opts = distance_settings(s);
    const int calculations = (report ? 1 : 0) + (phylip ? 1 : 0);
    TrialResults results;
    results.boot_totals.assign(boot_totals.size(), 0);
    // The first chunk is one trial per processor, until the size of the trials' texts is known.
    int chunk_size = std::min(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u,
                                                          static_cast<unsigned>(trials_per_chunk))),
                              sample_limit(length));
    for (int first = 1; first <= s.boot_ntrials;) {
        const int last = first + std::min(s.boot_ntrials - first, chunk_size - 1);
        std::vector<std::vector<int>> samples;
        samples.reserve(static_cast<std::size_t>(last - first + 1));
        for (int t = first; t <= last; ++t)
            samples.push_back(draw_bootstrap_sample(generator, length));
        TrialResults chunk;
        chunk.boot_totals.assign(boot_totals.size(), 0);
        run_bootstrap_trials(store, n, s.dnaflag, opts, full, samples, 0, chunk);
        for (int t = first; t <= last; ++t) {
            // Each selected output computes the sample's distances once, and each calculation
            // reports its non-overlapping pairs.
            for (int calculation = 0; calculation < calculations; ++calculation)
                console.write(chunk.console[static_cast<std::size_t>(t - first)]);
            if (s.usemenu) {
                if (t % 10 == 0) console.print(".");
                if (t % 100 == 0) console.print("\n");
            }
        }
        for (std::size_t c = 0; c < boot_totals.size(); ++c) boot_totals[c] += chunk.boot_totals[c];
        results.saturated_total += chunk.saturated_total;
        results.affected_trials += chunk.affected_trials;
        if (last == s.boot_ntrials) break;
        chunk_size = next_chunk_size(chunk.console, length);
        first = last + 1;
    }

    if (results.affected_trials > 0) {
        const long pairs = static_cast<long>(n) * (n - 1) / 2;
        console.print("\n");
        console.print("\n WARNING: %ld of the distances out of a total of %ld times %ld",
                      results.saturated_total, pairs, static_cast<long>(s.boot_ntrials));
        console.print("\n were out of range for the distance correction.");
        console.print("\n This affected %d out of %d bootstrap trials.", results.affected_trials,
                      s.boot_ntrials);
        print_suggestions(console);
        wait_for_return(program);
    }

    if (report) write_text(report.get(), print_tree(full, boot_totals));
    if (phylip)
        print_phylip_tree(full, phylip.get(), labels_for(store, s.bootstrap_format, &boot_totals));

    bool written = true;
    if (report)
        written &= close_and_announce(console, report, malvorn_name,
                                      "Bootstrap output file completed       [%s]");
    if (phylip)
        written &= close_and_announce(console, phylip, phylip_name,
                                      "Bootstrap output file completed       [%s]");
    return written;
}

} // namespace malvorn
