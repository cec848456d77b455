// The drivers of the profile runs: new sequences added one by one to an aligned set, and two
// profiles aligned to each other, first without and then with their own guide trees.
//
// Contents: seqalign, palign1, palign2.
//
// Index bases: sequences 1..nseqs (profile 1 is 1..profile1_nseqs, profile 2 the rest);
// seq_weight from 0 (entry s - 1 is sequence s); tree positions from 0 (position i is store
// sequence i + 1).
#pragma once

#include <string>

#include "multiple/prfalign.h"

namespace malvorn {

// Adds sequences istart + 2..nseqs one at a time to the alignment of sequences 1..istart + 1
// (which stay as they are, placed first in the output order): reads the guide tree in
// `tree_file` (when there are at least 2 sequences), takes the weights and the tree
// similarities from it, then repeatedly aligns the unaligned sequence most similar to the
// aligned ones (lowest number on ties) against all aligned sequences, with the tree weights
// of every sequence rescaled by its similarity to the one being added (a share of 100, at
// least 1). Reports through info "Start of Multiple Alignment" and "Sequence:%d     Score:%d"
// per added sequence (each counted on context.progress, "Progressive alignment"), then the
// alignment score; with debug above 1 prints the weights
// ("sequence %d: %d\n", "new weights\n"). Leaves the aligned sequences, output_index,
// similarities in tmat and the weights in the store. Returns nseqs; 0 when the tree cannot be
// read or the user declines after the divergence warning. Cost O(nseqs) profile alignments
// and O(nseqs^2) per added sequence for the choice.
int seqalign(ProfileContext& context, int istart, const std::string& tree_file);

// Aligns profile 1 (sequences 1..profile1_nseqs) to profile 2 (the rest) as two fixed groups,
// every weight 100 / nseqs and the fixed matrices of a tree without distances. Reports through
// info "Start of Initial Alignment" and "Sequences:%d      Score:%d". Then rewrites tmat for
// every pair with the distance (100 - percent identity) / 100 of the new alignment. Returns
// nseqs. Cost one profile alignment plus O(nseqs^2 x length) for the identities.
int palign1(ProfileContext& context);

// Aligns profile 1 to profile 2 with weights from their guide trees: reads the tree of each
// profile that has at least 2 sequences (`tree_file1` for sequences 1..profile1_nseqs,
// `tree_file2` for the rest), turns the distances in tmat into similarities (100 - 100 x
// distance), weights every sequence by its tree weight times its best similarity to the other
// profile (a share of 100, at least 1), and aligns the two profiles. The matrices follow the
// last tree read (the fixed ones when neither profile needed a tree). Reports through info
// "Start of Multiple Alignment", "Aligning..." and "Sequences:%d      Score:%d"; with debug
// above 1 prints "new weights\n" and "sequence %d: %d\n" per sequence. Sets the output order to
// the input order. Returns nseqs; 0 when a tree cannot be read (reported). Cost one profile
// alignment plus O(nseqs^2).
int palign2(ProfileContext& context, const std::string& tree_file1, const std::string& tree_file2);

} // namespace malvorn
