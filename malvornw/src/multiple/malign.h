// Progressive multiple alignment along the guide tree, and the percent identity of two
// aligned sequences.
//
// Contents: GroupStep, align_group, next_sequence, share_of_hundred, rescale_weights, place,
// prepare_driver_arrays, start_from_guide_tree, AddedWeights, add_sequences, malign, countid.
//
// The profile runs' drivers (adding sequences to an alignment one by one, aligning two
// profiles with and without their own guide trees) are in multiple/profile_align.h.
//
// Index bases: sequences 1..nseqs (flags and maxid entry 0 unused); seq_weight from 0.
#pragma once

#include <string>
#include <vector>

#include "multiple/prfalign.h"
#include "state/sequence_store.h"
#include "trees/tree_reading.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Steps of the driver
// ---------------------------------------------------------------------------------------------

// What one group of the groups phase did: `members` sequences qualified (best similarity
// above the divergence cutoff) and were aligned with score `score` (0 when none qualified).
struct GroupStep {
    int members = 0;
    int score = 0;
};

// Reports the outcome of set i through info: "Group %d: Sequences:%4d      Score:%d" when members
// and score are both above 0, otherwise "Group %d:                     Delayed".
void report_group(Reporter& reporter, int i, const GroupStep& step);

// Aligns one grouping (row: 1, 2 or 0 per sequence 1..nseqs, changed by the profile
// alignment): marks every member whose maxid is above divergence_cutoff aligned, placing the
// newly aligned in output_index through `ix`, then aligns the qualifying members
// (align_groups). Prints nothing itself (the alignment's debug output aside). Writes the store,
// the masks, aligned, ix.
GroupStep align_group(ProfileContext& context, std::vector<int>& row, const std::vector<int>& maxid,
                      std::vector<int>& aligned, int& ix, bool distance_tree);

// The unaligned sequence most similar to the aligned ones: maxid of every unaligned sequence
// is recomputed over the aligned (from -1, truncated), the largest wins, the lowest number on
// ties. Returns 0 when every sequence is aligned. Writes maxid. Cost O(nseqs^2).
// With newly_aligned (a sequence number, aligned since the last call on the same maxid) the
// unaligned sequences' maxid are those of that call, over the sequences aligned before it, and
// are only raised to their truncated similarity to it: the highest of truncated similarities is
// the same in whatever order they are met, so the values are those of the whole recomputation,
// at a cost of O(nseqs).
int next_sequence(const SequenceStore& store, const std::vector<int>& aligned,
                  std::vector<int>& maxid, int newly_aligned = 0);

// Makes weights of sequences 1..nseqs (entries 0..nseqs - 1) a share of 100 of `sum` (integer
// arithmetic, at least 1): all of them, or with `only` those whose only[s] is not 0. When sum
// is 0 every weight becomes 1 first and the sum is nseqs.
void share_of_hundred(std::vector<int>& weight, int nseqs, long long sum,
                      const std::vector<int>* only = nullptr);

// Weights of the aligned sequences for adding sequence `chosen`: trunc(tree weight x
// tmat[s][chosen]), then scaled to a share of 100 (integer arithmetic, at least 1); when they
// sum to 0 every weight (of all sequences) becomes 1 first and the sum is nseqs. Writes
// store.seq_weight (from 0) of the aligned sequences (all of them in the zero case).
void rescale_weights(SequenceStore& store, const std::vector<int>& tree_weight,
                     const std::vector<int>& aligned, int chosen);

// Records that sequence s (from 1) joined the alignment as the ix-th (ix is advanced): with
// output_order 1 the output lists sequences in joining order, with 0 in input order. Writes
// store.output_index.
void place(SequenceStore& store, int output_order, int& ix, int s);

// Sizes store.seq_weight (nseqs entries) and output_index (nseqs + 1) for a driver, keeping
// what they hold.
void prepare_driver_arrays(SequenceStore& store);

// Reports "Start of Multiple Alignment" through info, sizes the driver arrays
// (prepare_driver_arrays), reads the guide tree of sequences 1..nseqs from `tree_file` into
// `tree` when there are at least 2 (read_tree), takes the weights from it into store.seq_weight
// (calc_seq_weights; 100 for a single sequence) and holds the tree's percent similarities in the
// store (calc_similarities, which may ask whether to go on with divergent sequences); they stay
// held after the driver (store.return_similarities puts them into tmat). Returns 0 when the
// tree cannot be read (reported) or the user declines, 1 otherwise.
int start_from_guide_tree(ProfileContext& context, const std::string& tree_file, GuideTree& tree);

// How the weights are set before each sequence is added to the alignment.
enum class AddedWeights {
    // Those of the aligned sequences rescaled (rescale_weights), unless no_weights is set.
    aligned,
    // Every weight trunc(tree weight x tmat[s][chosen]), then every weight a share of the
    // aligned sequences' total (share_of_hundred); with debug above 1 the tree weights of the
    // aligned sequences are printed as "sequence %d: %d\n", then "new weights\n" and their new
    // weights the same way.
    every_sequence,
};

// Adds the unaligned sequences one at a time until ix reaches nseqs: the one most similar to
// the aligned ones (next_sequence), its weights set by `weights` from tree_weight (entries
// 0..nseqs - 1), aligned against all aligned sequences (align_groups), reported through info
// "Sequence:%d     Score:%d", placed and counted on context.progress. Writes the store, the masks,
// aligned, maxid, ix. Cost O(nseqs) profile alignments and O(nseqs^2) per added sequence for the
// choice.
void add_sequences(ProfileContext& context, const std::vector<int>& tree_weight,
                   AddedWeights weights, std::vector<int>& aligned, std::vector<int>& maxid,
                   int& ix, bool distance_tree);

// ---------------------------------------------------------------------------------------------
// The driver
// ---------------------------------------------------------------------------------------------

// Aligns sequences 1..nseqs along the guide tree in file `tree_file` (read when there are at
// least 2 sequences): weights and tree similarities from the tree, the groups in tree order
// with divergent sequences (best similarity at or below divergence_cutoff) delayed, then the
// delayed ones one by one, most similar first. Reports through info "Start of Multiple
// Alignment", "There are %d groups", "Aligning...", "Group %d: Sequences:%4d      Score:%d" or
// "Group %d:                     Delayed" per group, "Sequence:%d     Score:%d" per added
// sequence and "Alignment Score %d". Counts on context.progress ("Progressive alignment") every
// group and every delayed sequence added. With context.workers above 1 the groups of disjoint
// subtrees are aligned at the same time where that gives the same outcome
// (concurrent_groups_allowed), with every report, count and the store as above. Leaves the
// aligned sequences, output_index (joining order with output_order 1, input order with 0),
// similarities in tmat and the weights in the store. Returns nseqs; 0 when the tree cannot be
// read or the user declines after the divergence warning; -1 when a group alignment gives a
// negative score. Cost O(nseqs) profile alignments, O(nseqs^2) per added sequence for the
// choice.
int malign(ProfileContext& context, const std::string& tree_file);

// Percent identity of store sequences s1 and s2 (from 1) over the positions within both
// lengths where s1 holds a code 0..max_aa - 1 (gaps and Z not counted); 0 when none.
// Single precision. Cost O(length).
float countid(const SequenceStore& store, int s1, int s2);

} // namespace malvorn
