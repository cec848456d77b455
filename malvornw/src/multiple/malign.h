// Progressive multiple alignment along the guide tree, and the percent identity of two
// aligned sequences.
//
// Contents: GroupStep, align_group, next_sequence, rescale_weights, place, malign, countid.
//
// The profile runs' drivers (adding sequences to an alignment one by one, aligning two
// profiles with and without their own guide trees) are in multiple/profile_align.h.
//
// Index bases: sequences 1..nseqs (flags and maxid entry 0 unused); seq_weight from 0.
#pragma once

#include <string>
#include <vector>

#include "frame/program.h"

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

// Aligns one grouping (row: 1, 2 or 0 per sequence 1..nseqs, changed by the profile
// alignment): marks every member whose maxid is above divergence_cutoff aligned, placing the
// newly aligned in output_index through `ix`, then aligns the qualifying members with
// prfalign. Prints nothing itself (prfalign's debug output aside). Writes store, aligned, ix.
GroupStep align_group(Program& program, std::vector<int>& row, const std::vector<int>& maxid,
                      std::vector<int>& aligned, int& ix, bool distance_tree);

// The unaligned sequence most similar to the aligned ones: maxid of every unaligned sequence
// is recomputed over the aligned (from -1, truncated), the largest wins, the lowest number on
// ties. Returns 0 when every sequence is aligned. Writes maxid. Cost O(nseqs^2).
int next_sequence(const SequenceStore& store, const std::vector<int>& aligned,
                  std::vector<int>& maxid);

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

// ---------------------------------------------------------------------------------------------
// The driver
// ---------------------------------------------------------------------------------------------

// Aligns sequences 1..nseqs along the guide tree in file `tree_file` (read when there are at
// least 2 sequences): weights and tree similarities from the tree, the groups in tree order
// with divergent sequences (best similarity at or below divergence_cutoff) delayed, then the
// delayed ones one by one, most similar first. Reports through info "Start of Multiple
// Alignment", "There are %d groups", "Aligning...", "Group %d: Sequences:%4d      Score:%d" or
// "Group %d:                     Delayed" per group, "Sequence:%d     Score:%d" per added
// sequence and "Alignment Score %d". Leaves the aligned sequences, output_index (joining order
// with output_order 1, input order with 0), similarities in tmat and the weights in the store.
// Returns nseqs; 0 when the tree cannot be read or the user declines after the divergence
// warning; -1 when a group alignment gives a negative score. Cost O(nseqs) profile
// alignments, O(nseqs^2) per added sequence for the choice.
int malign(Program& program, const std::string& tree_file);

// Percent identity of store sequences s1 and s2 (from 1) over the positions within both
// lengths where s1 holds a code 0..max_aa - 1 (gaps and Z not counted); 0 when none.
// Single precision. Cost O(length).
float countid(const SequenceStore& store, int s1, int s2);

} // namespace malvorn
