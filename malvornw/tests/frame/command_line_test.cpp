// Tests of the command-line run: the parameter options applied to the settings, the action
// checks of parse_params that need no file, and the name used for files typed with capitals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "state/program_exit.h"

namespace malvorn {
namespace {

// A Program on string streams.
struct Harness {
    std::ostringstream out;
    std::istringstream in;
    // console is built on out and in, and program on console, so the members must stay in this
    // order: they are constructed in order of declaration.
    Console console{out, in};
    Program program{console};
    int exit_status = -1; // -1: no ProgramExit
};

// Splits args and applies the parameter options, with dnaflag as given.
void apply(Harness& h, const std::vector<std::string>& args, bool dna = false) {
    // The type is set before the options are applied, because options such as /gapopen use it to
    // choose between the prot_ and dna_ copies of a setting.
    h.program.settings.dnaflag = dna;
    CommandLine cl;
    try {
        check_param(args, cl, h.console);
        // Drops what check_param printed, so that a test compares only the text of
        // set_optional_param. If check_param ends the run, this line is skipped and its text
        // stays.
        h.out.str("");
        set_optional_param(h.program, cl);
    } catch (const ProgramExit& e) {
        // Keeps the status instead of letting the exception end the test; a normal return leaves
        // -1.
        h.exit_status = e.status;
    }
}

// Takes the arguments through the whole of parse_params. Unlike apply(), it keeps the banner and
// the rest of the output in h.out.
void run(Harness& h, const std::vector<std::string>& args) {
    try {
        parse_params(h.program, args, false);
    } catch (const ProgramExit& e) {
        h.exit_status = e.status;
    }
}

const char* banner = "\n\n\n MALVORN W (1.8) Multiple Sequence Alignments\n\n\n";

// ---------------------------------------------------------------------------------------------
// Parameter options
// ---------------------------------------------------------------------------------------------

struct ParamCase {
    std::vector<std::string> args;
    bool dna;
    // Looks at the settings after the options are applied. A case can also check a setting that
    // must stay as it was, such as the copy for the other sequence type.
    std::function<bool(const Settings&)> holds;
    // The complete text; empty means that nothing may be printed.
    const char* message; // expected console text
};

// Runs set_optional_param without the loading of the working settings that parse_params does. A
// refused option therefore leaves the working value at 0 while the copy for the type keeps its
// default: after /ktuple=3 for protein, prot_ktup is 1 but ktup and wind_gap are 0.
TEST(SetOptionalParam, AppliesEachOption) {
    using S = const Settings&;
    // Numbers follow three rules, seen with /gapopen: malformed text counts as 0 and is reported,
    // an empty value counts as 0 without a message, and a value out of range is refused silently
    // (-1 keeps 10.0). The 0 from malformed text then meets the range of its own option: /maxdiv=x
    // stores 0, but /topdiags=q keeps 4.
    const ParamCase cases[] = {
        {{"/gapopen=5.5"},
         false,
         [](S s) {
             // For protein the option writes the working value and the prot_ copy; the DNA default
             // of 15.0 must not move.
             return s.gap_open == 5.5f && s.prot_gap_open == 5.5f && s.dna_gap_open == 15.0f;
         },
         ""},
        {{"/gapopen=5.5"},
         true,
         [](S s) {
             return s.gap_open == 5.5f && s.dna_gap_open == 5.5f && s.prot_gap_open == 10.0f;
         },
         ""},
        {{"/gapopen=abc"},
         false,
         [](S s) { return s.prot_gap_open == 0.0f; },
         "Bad option for /gapopen (must be real number)\n"},
        {{"/gapopen="}, false, [](S s) { return s.prot_gap_open == 0.0f; }, ""},
        {{"/gapopen=-1"}, false, [](S s) { return s.prot_gap_open == 10.0f; }, ""},
        {{"/gapext=0.5"},
         true,
         [](S s) { return s.dna_gap_extend == 0.5f && s.gap_extend == 0.5f; },
         ""},
        {{"/pwgapopen=3"},
         false,
         [](S s) { return s.prot_pw_go_penalty == 3.0f && s.pw_go_penalty == 3.0f; },
         ""},
        {{"/pwgapext=x"},
         true,
         [](S s) { return s.dna_pw_ge_penalty == 0.0f; },
         "Bad option for /pwgapext (must be real number)\n"},
        {{"/transweight=-2"}, false, [](S s) { return s.transition_weight == -2.0f; }, ""},
        {{"/maxdiv=40"}, false, [](S s) { return s.divergence_cutoff == 40; }, ""},
        {{"/maxdiv=-1"}, false, [](S s) { return s.divergence_cutoff == 30; }, ""},
        {{"/maxdiv=x"},
         false,
         [](S s) { return s.divergence_cutoff == 0; },
         "Bad option for /maxdiv (must be integer)\n"},
        {{"/gapdist=4"}, false, [](S s) { return s.gap_dist == 4; }, ""},
        {{"/debug=2"}, false, [](S s) { return s.debug == 2; }, ""},
        // /ktuple: a malformed value counts as 0, which the range refuses.
        {{"/ktuple=x"},
         false,
         [](S s) { return s.prot_ktup == 1 && s.ktup == 0; },
         "Bad option for /ktuple (must be integer)\n"},
        {{"/ktuple=3"},
         false,
         [](S s) { return s.prot_ktup == 1 && s.ktup == 0 && s.wind_gap == 0; },
         ""},
        {{"/ktuple=2"},
         false,
         [](S s) {
             // An accepted /ktuple also sets the pair gap: 2 for protein gives 5, in the working
             // value and in the prot_ copy.
             return s.prot_ktup == 2 && s.ktup == 2 && s.prot_wind_gap == 5 && s.wind_gap == 5;
         },
         ""},
        {{"/ktuple=3"},
         true,
         [](S s) {
             // For DNA a ktuple of 3 gives a gap of 7. The ranges differ by type: 3 is refused for
             // protein, while DNA accepts 3 and 4 and refuses 5, which keeps 2.
             return s.dna_ktup == 3 && s.ktup == 3 && s.dna_wind_gap == 7 && s.wind_gap == 7;
         },
         ""},
        {{"/ktuple=5"}, true, [](S s) { return s.dna_ktup == 2; }, ""},
        // /window, /pairgap, /topdiags compare with the ktup of the same line, applied first.
        {{"/window=3", "/ktuple=4"},
         true,
         [](S s) { return s.dna_window == 4 && s.window == 0; },
         ""},
        {{"/window=5", "/ktuple=4"},
         true,
         [](S s) { return s.dna_window == 5 && s.window == 5; },
         ""},
        {{"/window=1"}, false, [](S s) { return s.prot_window == 1; }, ""}, // ktup 0 in force
        {{"/window=0"}, false, [](S s) { return s.prot_window == 5; }, ""},
        {{"/pairgap=2", "/ktuple=2"}, false, [](S s) { return s.prot_wind_gap == 5; }, ""},
        {{"/pairgap=9", "/ktuple=2"},
         false,
         [](S s) { return s.prot_wind_gap == 9 && s.wind_gap == 9; },
         ""},
        {{"/topdiags=7"}, true, [](S s) { return s.dna_signif == 7 && s.prot_signif == 5; }, ""},
        {{"/topdiags=q"},
         true,
         [](S s) { return s.dna_signif == 4; },
         "Bad option for /topdiags (must be integer)\n"},
        // Lists of allowed values.
        {{"/output=p"},
         false,
         [](S s) { return s.output_malvorn && !s.output_nbrf && !s.output_phylip; },
         "\nUnknown OUTPUT type: p\n"},
        {{"/output=ph"},
         false,
         [](S s) { return !s.output_malvorn && s.output_phylip && !s.output_nbrf; },
         ""},
        {{"/output=gd"},
         false,
         [](S s) { return !s.output_malvorn && s.output_gde && !s.output_gcg; },
         ""},
        {{"/output=pd"}, false, [](S s) { return !s.output_malvorn && s.output_gde; }, ""},
        {{"/output=pir"}, false, [](S s) { return s.output_nbrf && !s.output_malvorn; }, ""},
        {{"/output=gcg"}, false, [](S s) { return s.output_gcg && !s.output_gde; }, ""},
        {{"/output="}, false, [](S s) { return s.output_malvorn; }, ""},
        {{"/outputtree=nj"},
         false,
         [](S s) { return s.output_tree_malvorn && s.output_tree_phylip; },
         ""},
        {{"/outputtree=dist"}, false, [](S s) { return s.output_tree_distances; }, ""},
        {{"/outputtree=x"},
         false,
         [](S s) { return !s.output_tree_malvorn; },
         "\nUnknown OUTPUT TREE type: x\n"},
        {{"/score=absolute"}, false, [](S s) { return !s.percent; }, ""},
        {{"/score=q"}, false, [](S s) { return s.percent; }, "\nUnknown SCORE type: q\n"},
        {{"/outorder=input"}, false, [](S s) { return s.output_order == 0; }, ""},
        {{"/outorder="}, false, [](S s) { return s.output_order == 1; }, ""},
        {{"/outorder=z"},
         false,
         [](S s) { return s.output_order == 1; },
         "\nUnknown OUTPUT ORDER type z\n"},
        {{"/bootlabels=node"}, false, [](S s) { return s.bootstrap_format == 2; }, ""},
        {{"/bootlabels="}, false, [](S s) { return s.bootstrap_format == 1; }, ""},
        {{"/bootlabels=x"},
         false,
         [](S s) { return s.bootstrap_format == 1; },
         "\nUnknown bootlabels type x\n"},
        {{"/case=UPPER"}, false, [](S s) { return !s.lowercase; }, ""},
        {{"/case=x"}, false, [](S s) { return s.lowercase; }, "\nUnknown case x\n"},
        {{"/seqnos=on"}, false, [](S s) { return s.cl_seq_numbers; }, ""},
        {{"/seqnos=x"}, false, [](S s) { return !s.cl_seq_numbers; }, "\nUnknown SEQNO option x\n"},
        {{"/secstrout=both"}, false, [](S s) { return s.output_struct_penalties == 2; }, ""},
        {{"/secstrout=n"}, false, [](S s) { return s.output_struct_penalties == 3; }, ""},
        {{"/secstrout=q"},
         false,
         [](S s) { return s.output_struct_penalties == 0; },
         "\nUnknown case q\n"},
        // Switches.
        {{"/profile", "/sequences"}, false, [](S s) { return s.profile_type == 1; }, ""},
        {{"/kimura", "/tossgaps", "/negative", "/noweights"},
         false,
         [](S s) { return s.kimura && s.tossgaps && s.neg_matrix && s.no_weights; },
         ""},
        {{"/nopgap", "/nohgap", "/novgap", "/endgaps"},
         false,
         [](S s) {
             // The switches do not all turn their flag on: /nopgap and /nohgap must leave theirs
             // true, /novgap and /endgaps must leave theirs false.
             return s.no_pref_penalties && s.no_hyd_penalties && !s.no_var_penalties &&
                    !s.use_endgaps;
         },
         ""},
        {{"/nosecstr1", "/nosecstr2"}, false, [](S s) { return !s.use_ss1 && !s.use_ss2; }, ""},
        // Structure penalties and their ranges.
        {{"/helixgap=9", "/strandgap=1", "/loopgap=5"},
         false,
         [](S s) { return s.helix_penalty == 9 && s.strand_penalty == 1 && s.loop_penalty == 5; },
         ""},
        {{"/helixgap=10", "/strandgap=0"},
         false,
         [](S s) { return s.helix_penalty == 4 && s.strand_penalty == 4; },
         ""},
        {{"/terminalgap=7"},
         false,
         [](S s) { return s.helix_end_penalty == 7 && s.strand_end_penalty == 7; },
         ""},
        {{"/helixendin=0", "/helixendout=3", "/strandendin=2", "/strandendout=4"},
         false,
         [](S s) {
             // 0 and 3 are stored, so both belong to the accepted values; 4 lies beyond them and
             // strand_end_plus keeps 1.
             return s.helix_end_minus == 0 && s.helix_end_plus == 3 && s.strand_end_minus == 2 &&
                    s.strand_end_plus == 1;
         },
         ""},
        // Hydrophilic residues: letters from the start, never more than the list holds.
        {{"/hgapresidues=DEK"}, false, [](S s) { return s.hyd_residues == "DEK"; }, ""},
        {{"/hgapresidues=ab1cd"}, false, [](S s) { return s.hyd_residues == "AB"; }, ""},
        {{"/hgapresidues=GPSNDQEKRHW"},
         false,
         [](S s) { return s.hyd_residues == "GPSNDQEKR"; },
         ""},
        {{"/hgapresidues=1abc"}, false, [](S s) { return s.hyd_residues.empty(); }, ""},
        {{"/hgapresidues="}, false, [](S s) { return s.hyd_residues == "GPSNDQEKR"; }, ""},
        // Names.
        // An output name keeps the case typed.
        {{"/outfile=Out.ALN"}, false, [](S s) { return s.outfile_name == "Out.ALN"; }, ""},
        {{"/matrix=BLOSUM", "/pwmatrix=id"},
         false,
         [](S s) {
             // Built-in names are matched without regard to case and kept in lower case, so BLOSUM
             // becomes blosum with number 1. /pwmatrix has a number and name of its own: id gives
             // 4 there and leaves those of /matrix alone.
             return s.matnum == 1 && s.mtrxname == "blosum" && s.pw_matnum == 4 &&
                    s.pw_mtrxname == "id";
         },
         ""},
        {{"/dnamatrix=malvornw", "/pwdnamatrix=IUB"},
         false,
         [](S s) { return s.dnamatnum == 2 && s.dnamtrxname == "malvornw" && s.pw_dnamatnum == 1; },
         ""},
        {{"/matrix=", "/dnamatrix="},
         false,
         [](S s) { return s.matnum == 3 && s.dnamatnum == 1; },
         ""},
        // /seed always reports what it read.
        {{"/seed=42"},
         false,
         [](S s) { return s.boot_ran_seed == 42u; },
         "\ntemp = 42; seed = 42;\n"},
        {{"/seed=0"},
         false,
         [](S s) { return s.boot_ran_seed == 111u; },
         "\ntemp = 0; seed = 111;\n"},
        {{"/seed=x"},
         false,
         [](S s) { return s.boot_ran_seed == 111u; },
         "Bad option for /seed (must be integer)\n\ntemp = 0; seed = 111;\n"},
    };
    for (const ParamCase& c : cases) {
        // A new Harness for each case starts from the default settings, so a refused value is
        // checked against the default, such as 30 for /maxdiv=-1.
        Harness h;
        apply(h, c.args, c.dna);
        // The label names the sequence type, because the same arguments can occur for both:
        // /ktuple=3 is refused for protein and accepted for DNA.
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        label += c.dna ? "(DNA)" : "(protein)";
        EXPECT_EQ(h.exit_status, -1) << label;
        EXPECT_TRUE(c.holds(h.program.settings)) << label;
        EXPECT_EQ(h.out.str(), c.message) << label;
    }
}

// Options are applied in a fixed order, not in the order typed. It matters where one depends on
// another, as /window compares with the value of /ktuple.
TEST(SetOptionalParam, MessagesFollowTheOrderOfApplication) {
    Harness h;
    // Given in listing order, applied as /score, /seed, /output, ... /debug, /case.
    apply(h, {"/case=x", "/debug=x", "/output=x", "/seed=5", "/score=x"});
    // The five texts come out in exactly the reverse of the typed order. They also show that an
    // unknown value does not stop the options after it.
    EXPECT_EQ(h.out.str(), "\nUnknown SCORE type: x\n"
                           "\ntemp = 5; seed = 5;\n"
                           "\nUnknown OUTPUT type: x\n"
                           "Bad option for /debug (must be integer)\n"
                           "\nUnknown case x\n");
}

// A matrix option whose file cannot be read ends the run with status 1, unlike an unknown /output
// or /score value, which is only reported.
TEST(SetOptionalParam, UnreadableUserMatrixEndsTheRun) {
    Harness h;
    apply(h, {"/matrix=/nonexistent/dir/mat"});
    EXPECT_EQ(h.exit_status, 1);
    // The number keeps its default of 3: a failed read must not leave the settings naming a user
    // matrix.
    EXPECT_EQ(h.program.settings.matnum, 3);
    // A second Harness, because the first already holds exit status 1 and would pass the check
    // below without a new ProgramExit.
    Harness d;
    apply(d, {"/pwdnamatrix=/nonexistent/dir/mat"});
    EXPECT_EQ(d.exit_status, 1);
    EXPECT_EQ(d.program.settings.pw_dnamatnum, 1);
}

// ---------------------------------------------------------------------------------------------
// Files typed with capitals
// ---------------------------------------------------------------------------------------------

class TypedNames : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so the tests of this class do not share files.
        dir = std::filesystem::temp_directory_path() /
              ("malvorn_cl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Writes a file and returns its full path. The stream is a temporary, destroyed at the end of
    // its statement, so the text is written out and the file closed before a test opens it.
    std::string make(const std::string& name, const std::string& text) {
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    }
    std::filesystem::path dir;
};

// The order of the steps counts: the typed name has to exist alone before the lower-case one joins
// it. The two names must be different files, so the test needs a file system that tells capitals
// apart; otherwise the second check would find seqs.pir as well.
TEST_F(TypedNames, FileToOpenPrefersTheLowerCaseName) {
    const std::string typed = (dir / "Seqs.PIR").string();
    const std::string lower = (dir / "seqs.pir").string();
    EXPECT_EQ(file_to_open(lower, typed), lower); // neither exists: the lower-case name
    make("Seqs.PIR", "x");
    EXPECT_EQ(file_to_open(lower, typed), typed); // only the typed one exists
    make("seqs.pir", "x");
    EXPECT_EQ(file_to_open(lower, typed), lower); // both exist: the lower-case one
}

// Both the directory, which carries the test's name, and the file have capitals, so the matrix can
// only be found under the path as typed, which is then stored unchanged.
TEST_F(TypedNames, UserMatrixWithCapitalsIsFound) {
    // A small square matrix with row labels and the "*" column.
    const std::string path =
        make("MyMat.txt", "   A  C  G  *\nA 1 0 0 0\nC 0 2 0 0\nG 0 0 3 0\n* 0 0 0 0\n");
    Harness h;
    apply(h, {"/pwmatrix=" + path});
    EXPECT_EQ(h.exit_status, -1) << h.out.str();
    // 5 marks a matrix read from a file; the built-in id has 4.
    EXPECT_EQ(h.program.settings.pw_matnum, 5);
    EXPECT_EQ(h.program.settings.pw_usermtrxname, path);
    EXPECT_EQ(h.program.settings.pw_mtrxname, path);
}

// ---------------------------------------------------------------------------------------------
// parse_params paths that need no sequence file
// ---------------------------------------------------------------------------------------------

struct RunCase {
    std::vector<std::string> args;
    std::string after_banner;
    int status;
};

TEST(ParseParams, RefusalsAndTheirStatus) {
    // The text for /options comes from option_listing() itself, so the case checks that the
    // listing is printed and ends the run ahead of /align, not its wording. An unknown /type value
    // is reported but does not stop the run; the missing input file does. Capitals are refused in
    // /ALIGN but accepted in /Type=DNA. The last case repeats a valid option 100 times, so only
    // the number of arguments can be at fault.
    const RunCase cases[] = {
        {{"/options", "/align"}, option_listing(), 1},
        {{"/nosuch"}, "Error: unknown option /nosuch\n", 1},
        {{"/ALIGN"}, "Error: unknown option /ALIGN\n", 1},
        {{"/gapopen"}, "Error: parameter required for /gapopen\n", 1},
        {{"/infile="}, "\n\nERROR: Bad sequence file name\n\n", 1},
        {{"/quicktree"}, "\n\nERROR: No input file(s) specified\n\n", 1},
        {{"/Type=DNA"},
         "\nSequence type explicitly set to DNA\n\nERROR: No input file(s) specified\n\n",
         1},
        {{"/type=protein"},
         "\nSequence type explicitly set to Protein\n\nERROR: No input file(s) specified\n\n",
         1},
        {{"/type=rna"},
         "\nUnknown sequence type rna\n\n\nERROR: No input file(s) specified\n\n",
         1},
        {{"/tree"}, "\n\nERROR: Cannot draw tree.  No input alignment file\n\n", 1},
        {{"/bootstrap"}, "\n\nERROR: Cannot bootstrap tree. No input alignment file\n\n", 1},
        {{"/align"}, "\n\nERROR: Cannot align sequences.  No input file\n\n", 1},
        {{"/convert"}, "\n\nERROR: Cannot convert sequences.  No input file\n\n", 1},
        {{"/usetree=t.dnd"}, "\n\nERROR: Cannot align sequences.  No input file\n\n", 1},
        {{"/newtree=t.dnd"}, "\n\nERROR: Cannot align sequences.  No input file\n\n", 1},
        {{"/usetree1=t.dnd"}, "\n\nERROR: Cannot align profiles.  No input file\n\n", 1},
        {{"/newtree2=t.dnd"}, "\n\nERROR: Cannot align profiles.  No input file\n\n", 1},
        {{"/profile1="}, "\n\nERROR: Bad profile 1 file name\n\n", 1},
        {{"/profile2="}, "\n\nERROR: Bad profile 2 file name\n\n", 1},
        {{"/profile2=p2.aln"}, "\n\nERROR: Only 1 profile file (profile 2) specified.\n\n", 1},
        {std::vector<std::string>(100, "/align"), "Error: too many command line arguments\n", 1},
    };
    for (const RunCase& c : cases) {
        Harness h;
        run(h, c.args);
        EXPECT_EQ(h.exit_status, c.status) << c.args[0];
        // Compares everything printed, so a second message after the refusal would fail too.
        EXPECT_EQ(h.out.str(), banner + c.after_banner) << c.args[0];
    }
}

TEST(ParseParams, HelpWithoutHelpFileIsReported) {
    Harness h;
    // Set before the run, so that the result does not depend on an installed help file.
    h.program.settings.help_file_name = "/nonexistent/malvornw.hlp";
    run(h, {"/help"});
    EXPECT_EQ(h.exit_status, 1);
    EXPECT_EQ(h.out.str(), std::string(banner) +
                               "\n\nERROR: Cannot open help file [/nonexistent/malvornw.hlp]\n\n");
}

// /align without an input file ends the run in the cases above; together with /interactive it has
// to be dropped, so parse_params returns and no message follows the banner.
TEST(ParseParams, InteractiveForgetsTheActionsAndReturns) {
    Harness h;
    run(h, {"/interactive", "/align", "/tree", "/batch"});
    EXPECT_EQ(h.exit_status, -1) << h.out.str();
    // Both are on even though /batch comes later on the line.
    EXPECT_TRUE(h.program.settings.interactive);
    EXPECT_TRUE(h.program.settings.usemenu);
    EXPECT_EQ(h.out.str(), banner);
}

// /interactive makes parse_params return normally, so the settings can be looked at without a
// sequence file. With the type given as DNA, the working settings take the DNA values, and the
// options on the line replace some of them.
TEST(ParseParams, LoadsTheWorkingSettingsOfTheType) {
    Harness h;
    run(h, {"/interactive", "/type=dna", "/gapopen=3", "/ktuple=3", "/quicktree"});
    const Settings& s = h.program.settings;
    EXPECT_TRUE(s.quick_pairalign);
    EXPECT_EQ(s.gap_open, 3.0f);
    // No option on the line names this one, so it shows the DNA default, as do pw_go_penalty,
    // window and signif below.
    EXPECT_EQ(s.gap_extend, 6.66f);
    EXPECT_EQ(s.pw_go_penalty, 15.0f);
    EXPECT_EQ(s.ktup, 3);
    // Follows from /ktuple=3 for DNA; /pairgap is not given.
    EXPECT_EQ(s.wind_gap, 7);
    EXPECT_EQ(s.window, 4);
    EXPECT_EQ(s.signif, 4);
}

} // namespace
} // namespace malvorn
