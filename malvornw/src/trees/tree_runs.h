// Phylogenetic tree runs from an aligned store: neighbour-joining trees and bootstrap.
//
// Contents: TreeOutput, TreeRunOutputs, tree_run_refused, bootstrap_run_refused, TreeRun,
// BootstrapRun.
//
// A run is taken in steps so that its keyboard questions stay with the run control
// (frame/tree_run_control.h): the control checks, opens the selected files, calls the steps in
// order, and between them waits for RETURN after a warning or asks for the seed and the number
// of trials when menus are on. The steps compute, print through the reporter and write the
// files; they never read the keyboard.
#pragma once

#include <string>
#include <vector>

#include "state/output_file.h"
#include "state/progress.h"
#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"
#include "trees/bootstrap_trials.h"
#include "trees/nj_tree.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Outputs and refusals
// ---------------------------------------------------------------------------------------------

// One output of a run: the open file (empty when the output is not selected), which replaces
// the file of its name only when the run finishes it, and the name it is announced with.
struct TreeOutput {
    OutputFile file;
    std::string name;
};

// The outputs of a run: the report ("nj", "njb"), the bracketed tree ("ph", "phb") and, for the
// tree run only, the distance matrix ("dst").
struct TreeRunOutputs {
    TreeOutput report;
    TreeOutput phylip;
    TreeOutput distances;
};

// Whether a tree run cannot start: reports "You must load an alignment first" (store.empty) or
// "Alignment has only %d sequences" (nseqs <= 1) through reporter.error and returns true.
bool tree_run_refused(const SequenceStore& store, Reporter& reporter);

// The same for a bootstrap run: nothing loaded, nseqs <= 3, or neither output_tree_malvorn nor
// output_tree_phylip on ("You must select either malvorn or phylip tree output format").
bool bootstrap_run_refused(const SequenceStore& store, const Settings& settings,
                           Reporter& reporter);

// ---------------------------------------------------------------------------------------------
// The tree run
// ---------------------------------------------------------------------------------------------

// The neighbour-joining tree of store sequences 1..nseqs (aligned, nseqs >= 2) with the outputs
// given. Reads settings.dnaflag, tossgaps and kimura; overwrites store.tmat. The pairwise
// distances are spread over `workers` workers (1: one pair after the other); every output is
// the same for any number.
class TreeRun {
  public:
    TreeRun(SequenceStore& store, const Settings& settings, Reporter& reporter,
            TreeRunOutputs outputs, unsigned workers);

    // Computes the distances once for each selected output (for the report with its header and
    // pair lines), writes the distance matrix file, and prints the warning about distances out of
    // range for the correction ("\n WARNING: %ld of the distances out of a total of %ld" and the
    // suggestions) when the last calculation had some. Returns true when it printed the warning.
    bool distances();

    // Builds the tree (its header and cycles into the report), writes the bracketed tree, then
    // commits each output and announces it through reporter.info ("Phylogenetic tree file
    // created:   [%s]" for the report and the tree, "Distance matrix  file  created:   [%s]"),
    // or reports "Cannot write output file [%s]" for one that could not be written completely.
    // Returns false when an output could not be written.
    bool finish();

  private:
    SequenceStore& store_;
    const Settings& settings_;
    Reporter& reporter_;
    TreeRunOutputs outputs_;
    unsigned workers_;
};

// ---------------------------------------------------------------------------------------------
// The bootstrap run
// ---------------------------------------------------------------------------------------------

// The bootstrap of store sequences 1..nseqs (aligned, nseqs >= 4) with the report and the
// bracketed tree given (outputs.distances is not used). Reads settings.dnaflag, tossgaps, kimura
// and bootstrap_format; overwrites store.tmat. The full data's pairs and the trials are spread
// over `workers` workers; every output is the same for any number. `progress` counts the trials
// as they are reported ("Bootstrap trials").
class BootstrapRun {
  public:
    BootstrapRun(SequenceStore& store, const Settings& settings, Reporter& reporter,
                 TreeRunOutputs outputs, unsigned workers,
                 Progress& progress = Progress::disabled());

    // The full data's distances, as TreeRun::distances for the report and the bracketed tree,
    // with the warning's first line "\n WARNING: %d of the distances out of a total of %d".
    // Returns true when it printed the warning.
    bool full_data();

    // Builds the full tree (its report lines, then "\n\n\t\t\tBootstrap Confidence Limits\n\n"),
    // writes the seed, the number of trials and the legend into the report, and runs `ntrials`
    // trials on columns drawn by the generator started with `seed`. With `progress` it prints
    // "\n\nEach dot represents 10 trials\n\n" first, then "." after every tenth trial and a line
    // feed after every hundredth. Prints what the trials' distance calculations print, in trial
    // order, and the warning about the trials' distances out of range for the correction.
    // Returns true when it printed that warning.
    bool trials(unsigned seed, int ntrials, bool progress);

    // Writes the cluster diagram into the report and the full tree with its counts (label mode
    // bootstrap_format) into the bracketed tree, then commits and announces each output
    // ("Bootstrap output file completed       [%s]") or reports "Cannot write output file
    // [%s]". Returns false when an output could not be written.
    bool finish();

    // What trials() runs each chunk of trials with.
    BootstrapTrialRunner run_trials = run_bootstrap_trials;

  private:
    SequenceStore& store_;
    const Settings& settings_;
    Reporter& reporter_;
    TreeRunOutputs outputs_;
    unsigned workers_;
    Progress& progress_;
    NjTree full_;
    std::vector<int> boot_totals_; // per cluster row of the full tree, from 1
};

} // namespace malvorn
