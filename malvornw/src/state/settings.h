// Every setting of the program with its default value.
//
// Contents: Settings (run mode, multiple alignment, pairwise alignment, secondary structure,
// trees, alignment output), load_working_settings.
//
// One Settings object lives in the Program for the whole process; the command line and the
// menus change it, the engines read it. Nothing restores the defaults later. Reals are single
// precision, as the program has always held them.
#pragma once

#include <string>

namespace malvorn {

struct Settings {
    // -----------------------------------------------------------------------------------------
    // Run mode and general
    // -----------------------------------------------------------------------------------------
    bool interactive = false; // the menus run (true from the moment they start)
    bool usemenu = false;     // prompts are shown and file names asked for
    int debug = 0;            // above 0: profile and gap-penalty diagnostics
    std::string revision_level = "W (1.8)";
    std::string help_file_name = "malvornw.hlp";
    bool dnaflag = false;          // sequences are nucleic acid
    bool explicit_dnaflag = false; // the type was fixed by the user
    int seqFormat = 0;             // format detected by the last read (0 unknown .. 7 RSF)

    // -----------------------------------------------------------------------------------------
    // Multiple alignment
    // -----------------------------------------------------------------------------------------
    float dna_gap_open = 15.0f, prot_gap_open = 10.0f;
    float dna_gap_extend = 6.66f, prot_gap_extend = 0.2f;
    float gap_open = 0.0f, gap_extend = 0.0f; // working copies for the current type
    int matnum = 3;                           // 1 BLOSUM, 2 PAM, 3 Gonnet, 4 identity, 5 user
    std::string mtrxname = "gonnet";
    std::string usermtrxname;
    int dnamatnum = 1; // 1 IUB, 2 the program's own DNA matrix, 3 user file
    std::string dnamtrxname = "iub";
    std::string dnausermtrxname;
    bool user_series = false;
    bool neg_matrix = false;
    float transition_weight = 0.5f;
    int divergence_cutoff = 30;
    int gap_dist = 0;
    std::string hyd_residues = "GPSNDQEKR"; // at most 9 letters
    bool no_weights = false;
    bool no_hyd_penalties = false;
    bool no_pref_penalties = false;
    bool no_var_penalties = true;
    bool use_endgaps = false;
    bool use_ambiguities = false;
    bool reset_alignments_new = false;
    bool reset_alignments_all = false;

    // -----------------------------------------------------------------------------------------
    // Pairwise alignment
    // -----------------------------------------------------------------------------------------
    bool quick_pairalign = false;
    float dna_pw_go_penalty = 15.0f, prot_pw_go_penalty = 10.0f;
    float dna_pw_ge_penalty = 6.66f, prot_pw_ge_penalty = 0.1f;
    float pw_go_penalty = 0.0f, pw_ge_penalty = 0.0f; // working copies
    int pw_matnum = 3;
    std::string pw_mtrxname = "gonnet";
    std::string pw_usermtrxname;
    int pw_dnamatnum = 1;
    std::string pw_dnamtrxname = "iub";
    std::string pw_dnausermtrxname;
    int dna_ktup = 2, prot_ktup = 1;
    int dna_window = 4, prot_window = 5;
    int dna_signif = 4, prot_signif = 5;
    int dna_wind_gap = 5, prot_wind_gap = 3;
    int ktup = 0, window = 0, signif = 0, wind_gap = 0; // working copies
    bool percent = true;

    // -----------------------------------------------------------------------------------------
    // Profiles and secondary structure (the masks themselves are in ProfileMasks)
    // -----------------------------------------------------------------------------------------
    int profile_type = 0; // 0 profile to profile, 1 sequences one by one
    bool use_ss1 = true, use_ss2 = true;
    int output_struct_penalties = 0; // 0 structure, 1 mask, 2 both, 3 none
    int helix_penalty = 4, strand_penalty = 4, loop_penalty = 1;
    int helix_end_penalty = 2, strand_end_penalty = 2;
    int helix_end_minus = 3, helix_end_plus = 0;
    int strand_end_minus = 1, strand_end_plus = 1;

    // -----------------------------------------------------------------------------------------
    // Trees
    // -----------------------------------------------------------------------------------------
    bool tossgaps = false;
    bool kimura = false;
    int boot_ntrials = 1000;
    unsigned int boot_ran_seed = 111;
    int bootstrap_format = 1; // 1 on branches, 2 on nodes
    bool output_tree_malvorn = false;
    bool output_tree_phylip = true;
    bool output_tree_distances = false;
    bool use_tree_file = false, new_tree_file = false;
    bool use_tree1_file = false, new_tree1_file = false;
    bool use_tree2_file = false, new_tree2_file = false;
    std::string phylip_tree_name, malvorn_tree_name, dist_tree_name, p1_tree_name, p2_tree_name;

    // -----------------------------------------------------------------------------------------
    // Alignment output
    // -----------------------------------------------------------------------------------------
    bool output_malvorn = true;
    bool output_gcg = false, output_nbrf = false, output_phylip = false, output_gde = false;
    std::string outfile_name;
    int output_order = 1; // 0 input order, 1 aligned (tree) order
    bool lowercase = true;
    bool cl_seq_numbers = false;
    bool showaln = true;
    bool save_parameters = false;
};

// ---------------------------------------------------------------------------------------------
// Settings that come in a DNA and a protein member
// ---------------------------------------------------------------------------------------------

// The home of such a setting's value is the member of the sequence type (dna_ or prot_); the
// working copy (gap_open, ktup, ...) is what the engines read during a run. Values are copied
// only through the functions below.
template <typename T> struct TypedSetting {
    T Settings::*working;
    T Settings::*dna;
    T Settings::*prot;
};

inline constexpr TypedSetting<float> typed_gap_open{&Settings::gap_open, &Settings::dna_gap_open,
                                                    &Settings::prot_gap_open};
inline constexpr TypedSetting<float> typed_gap_extend{
    &Settings::gap_extend, &Settings::dna_gap_extend, &Settings::prot_gap_extend};
inline constexpr TypedSetting<float> typed_pw_go_penalty{
    &Settings::pw_go_penalty, &Settings::dna_pw_go_penalty, &Settings::prot_pw_go_penalty};
inline constexpr TypedSetting<float> typed_pw_ge_penalty{
    &Settings::pw_ge_penalty, &Settings::dna_pw_ge_penalty, &Settings::prot_pw_ge_penalty};
inline constexpr TypedSetting<int> typed_ktup{&Settings::ktup, &Settings::dna_ktup,
                                              &Settings::prot_ktup};
inline constexpr TypedSetting<int> typed_window{&Settings::window, &Settings::dna_window,
                                                &Settings::prot_window};
inline constexpr TypedSetting<int> typed_signif{&Settings::signif, &Settings::dna_signif,
                                                &Settings::prot_signif};
inline constexpr TypedSetting<int> typed_wind_gap{&Settings::wind_gap, &Settings::dna_wind_gap,
                                                  &Settings::prot_wind_gap};

// The member of the current type (by dnaflag): where the value lives.
template <typename T> T& typed_home(Settings& s, const TypedSetting<T>& t) {
    return s.*(s.dnaflag ? t.dna : t.prot);
}
template <typename T> T typed_home(const Settings& s, const TypedSetting<T>& t) {
    return s.*(s.dnaflag ? t.dna : t.prot);
}

// Loads the working copy from the member of the current type.
template <typename T> void load_working(Settings& s, const TypedSetting<T>& t) {
    s.*t.working = typed_home(s, t);
}

// Stores the working copy (changed in a menu) into the member of the current type.
template <typename T> void store_working(Settings& s, const TypedSetting<T>& t) {
    typed_home(s, t) = s.*t.working;
}

// Stores a value in the member of the current type and in the working copy.
template <typename T> void set_typed(Settings& s, const TypedSetting<T>& t, T value) {
    typed_home(s, t) = value;
    s.*t.working = value;
}

// Loads all eight working copies (gap_open, gap_extend, pw_go_penalty, pw_ge_penalty, ktup,
// window, signif, wind_gap) from the members of the current type.
void load_working_settings(Settings& s);

// Loads gap_open and gap_extend only.
void load_gap_settings(Settings& s);

// Loads ktup, window, signif and wind_gap only (at the start of a fast pairwise run).
void load_ktuple_settings(Settings& s);

} // namespace malvorn
