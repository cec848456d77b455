// Distances between the aligned sequences of a store range, for nucleic acid and protein.
//
// Contents: DistanceTable, DistanceSettings, distance_settings, tree_gap_delete, transition,
// is_ambiguity, dayhoff_pams, DnaPairDistance / dna_pair_distance, ProtPairDistance /
// prot_pair_distance, dna_distance_matrix, prot_distance_matrix, identity_positions.
//
// Index bases: a range is the store sequences first_seq..last_seq (inclusive); position i of the
// range (1..n) is store sequence first_seq + i - 1. Columns run from 1 to L, the stored length of
// the range's first sequence. boot_positions and the gap flags are indexed from 1 (entry 0 is
// unused). Distance tables have rows and columns from 1 (row and column 0 unused).
#pragma once

#include <cstdio>
#include <vector>

#include "state/reporter.h"
#include "state/sequence_store.h"
#include "state/settings.h"

namespace malvorn {

// ---------------------------------------------------------------------------------------------
// Types
// ---------------------------------------------------------------------------------------------

// The settings the distance calculators read.
struct DistanceSettings {
    bool tossgaps = false;        // leave out every column that has a gap in any sequence
    bool kimura = false;          // correct for multiple substitutions
    bool use_ambiguities = false; // nucleic acid: keep columns holding letters other than ACGTU
};

// Takes tossgaps, kimura and use_ambiguities from the program settings.
DistanceSettings distance_settings(const Settings& settings);

// Saturation values of the corrected distances.
inline constexpr double dna_saturated_distance = 3.5;
inline constexpr double prot_saturated_distance = 10.0;

// ---------------------------------------------------------------------------------------------
// Columns and residues
// ---------------------------------------------------------------------------------------------

// Gap column flags of the range: entry m (1..L) is 1 when any sequence of first_seq..last_seq has
// a gap code in column m, else 0; entry 0 is unused. L is the stored length of first_seq.
// Positions beyond a shorter sequence's end count as no gap. Cost O(n L).
std::vector<char> tree_gap_delete(const SequenceStore& store, int first_seq, int last_seq);

// The identity column map 1..L (entry 0 unused, set to 0).
std::vector<int> identity_positions(int length);

// True for the residue codes of A and G, and of C and T, in either order.
bool transition(int code1, int code2);

// False when use_ambiguities is on or the code's letter is one of "ACGTU"; true otherwise
// (other letters and anything that is not a residue code).
bool is_ambiguity(int code, bool use_ambiguities);

// The conversion table of observed protein divergence 0.75..0.93 to PAM distance x 100:
// entries 0..180.
const std::vector<int>& dayhoff_pams();

// ---------------------------------------------------------------------------------------------
// One pair (pure: the pair's two sequences in, its distance out)
// ---------------------------------------------------------------------------------------------

struct DnaPairDistance {
    double distance = 0.0;
    double p = 0.0;               // proportion of transitions
    double q = 0.0;               // proportion of transversions
    double sites = 0.0;           // columns compared (e)
    bool saturated = false;       // the correction was out of range: distance 3.5
    bool non_overlapping = false; // no comparable column: distance 0
};

// Nucleic-acid distance of two aligned sequences (store seq_array entries, positions from 1)
// over the columns boot_positions[1..L]; tree_gaps as made by tree_gap_delete (read only when
// tossgaps is on). Cost O(L).
DnaPairDistance dna_pair_distance(const std::vector<char>& seq1, const std::vector<char>& seq2,
                                  const std::vector<int>& boot_positions,
                                  const std::vector<char>& tree_gaps, const DistanceSettings& opts);

struct ProtPairDistance {
    double distance = 0.0;
    double sites = 0.0;     // columns compared (e)
    bool saturated = false; // observed divergence above 0.93 with the correction: distance 10.0
};

// Protein distance of two aligned sequences, as dna_pair_distance. Cost O(L).
ProtPairDistance prot_pair_distance(const std::vector<char>& seq1, const std::vector<char>& seq2,
                                    const std::vector<int>& boot_positions,
                                    const std::vector<char>& tree_gaps,
                                    const DistanceSettings& opts);

// ---------------------------------------------------------------------------------------------
// The whole range
// ---------------------------------------------------------------------------------------------

// Fills dist[i][j] and dist[j][i] for range positions 1 <= i < j <= n (n = last_seq - first_seq
// + 1) with nucleic-acid distances; dist must have at least n + 1 rows and columns (the store's
// tmat does). boot_positions: columns 1..L to compare (see above).
// Prints through the reporter "\n WARNING: sequences %d and %d are non-overlapping\n" (range
// positions) for every pair without a comparable column. When verbose, writes the report header
// and one line per pair to `report` (which may then not be null).
// Returns the number of pairs that got the saturation value 3.5. Cost O(n^2 L).
// threads: 1 (the default) computes the pairs one after the other; more spreads them over that
// many workers and prints, writes and stores them in the same order, so every output is the
// same. Runs that already spread their work over the workers (the bootstrap trials) keep 1.
int dna_distance_matrix(const SequenceStore& store, int first_seq, int last_seq,
                        const std::vector<int>& boot_positions, const DistanceSettings& opts,
                        DistanceTable& dist, Reporter& reporter, std::FILE* report, bool verbose,
                        unsigned threads = 1);

// The same for protein (no warning for pairs without comparable columns: distance 0). Returns
// the number of pairs that got the saturation value 10.0. Cost O(n^2 L). threads as above.
int prot_distance_matrix(const SequenceStore& store, int first_seq, int last_seq,
                         const std::vector<int>& boot_positions, const DistanceSettings& opts,
                         DistanceTable& dist, std::FILE* report, bool verbose,
                         unsigned threads = 1);

} // namespace malvorn
