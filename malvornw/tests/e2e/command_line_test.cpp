// End-to-end tests of the command line: the option listing, help, and the refusals with their
// exact messages and exit status, run on the real binary in a directory of their own.
#include <gtest/gtest.h>

#include "binary_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using malvorn::test::read_file;

// Tests that compare the whole of output_ put this in front of the expected text, so a change to
// the program's opening lines is made here once. The --version test is the exception: it expects
// no banner.
const std::string banner = "\n\n\n MALVORN W (1.8) Multiple Sequence Alignments\n\n\n";

// Base of the tests here. BatchStatus derives from it to add ready-made alignments and profiles,
// while tests on this class copy in just the files they need.
class CommandLineRun : public malvorn::test::BinaryRun {
  protected:
    CommandLineRun() : BinaryRun("command_line") {}
};

// The expected listing is a fixture file compared in full, so a change to the option text needs
// the same change in options.txt.
TEST_F(CommandLineRun, OptionsPrintsTheListingAndExitsOne) {
    const std::string listing = read_file(fs::path(MALVORN_FIXTURES) / "command_line/options.txt");
    // An empty listing would reduce the expected text to the banner alone, so the test stops here
    // rather than compare against it.
    ASSERT_FALSE(listing.empty());
    EXPECT_EQ(run({"/options"}), 1);
    EXPECT_EQ(output_, banner + listing);
    // /options wins over any action and reads no file.
    EXPECT_EQ(run({"seqs.pir", "/options", "/align"}), 1);
    // No seqs.pir was copied into the directory, so a complaint about the missing file would break
    // this exact comparison.
    EXPECT_EQ(output_, banner + listing);
}

// Both /help and /check are held to the same text. Since the whole output is compared, a prompt or
// page break among the thirty lines would fail the test.
TEST_F(CommandLineRun, HelpPrintsSectionNineAndExitsOne) {
    copy_fixture("thirty_lines.hlp", "malvornw.hlp");
    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += "command line help line " + std::to_string(i) + "\n";
    for (const char* option : {"/help", "/check"}) {
        EXPECT_EQ(run({option}), 1) << option;
        EXPECT_EQ(output_, banner + thirty) << option;
    }
}

// Runs on the real help file, whose wording may change, so it looks for a few telling phrases
// instead of comparing everything.
TEST_F(CommandLineRun, HelpOfTheDeliveredFile) {
    fs::copy_file(MALVORN_HELP_FILE, dir_ / "malvornw.hlp");
    EXPECT_EQ(run({"/help"}), 1);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It has to be an ASSERT: substr below throws if the output is shorter than the banner.
    ASSERT_EQ(output_.rfind(banner, 0), 0u);
    const std::string shown = output_.substr(banner.size());
    EXPECT_NE(shown.find("malvornw [sequence file] [/option[=value] ...]"), std::string::npos);
    // The section markers belong to the help file's layout and must not reach the user.
    EXPECT_EQ(shown.find(">>HELP"), std::string::npos);
    EXPECT_EQ(shown.find("THE MAIN MENU"), std::string::npos); // section 1 is not shown
}

// The order matters: the first run needs the directory to have no malvornw.hlp, and the copy made
// afterwards turns the second run into the case of a file that opens but yields no help.
TEST_F(CommandLineRun, HelpFileProblems) {
    EXPECT_EQ(run({"/help"}), 1);
    EXPECT_EQ(output_, banner + "\n\nERROR: Cannot open help file [malvornw.hlp]\n\n");
    copy_fixture("blank_before_marker.hlp", "malvornw.hlp");
    EXPECT_EQ(run({"/help"}), 1);
    EXPECT_EQ(output_, banner + "\n\nERROR: No help found in help file\n\n");
}

// Two kinds of refusal are covered. Faults in the arguments themselves give one "Error:" line
// straight after the banner, while requests that parse but cannot be carried out give "ERROR:" set
// off by blank lines. Comparing the whole output also shows that nothing follows the message.
TEST_F(CommandLineRun, RefusalsGiveTheirMessageAndStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string after_banner;
    };
    // One character over the limit of 256 named in the messages. It serves both as an option value
    // and as a bare first argument, because the two have separate messages.
    const std::string long_name(257, 'f');
    const Case cases[] = {
        {{"/nosuch"}, "Error: unknown option /nosuch\n"},
        {{"/ALIGN"}, "Error: unknown option /ALIGN\n"},
        {{"seqs.pir", "-Align"}, "Error: unknown option /Align\n"},
        {{"/infile"}, "Error: parameter required for /infile\n"},
        {{"seqs.pir", "/output"}, "Error: parameter required for /output\n"},
        {std::vector<std::string>(100, "/align"), "Error: too many command line arguments\n"},
        {{"/outfile=" + long_name}, "Error: value of /outfile longer than 256 characters\n"},
        {{long_name}, "Error: sequence file name longer than 256 characters\n"},
        {{"/infile="}, "\n\nERROR: Bad sequence file name\n\n"},
        {{"/kimura"}, "\n\nERROR: No input file(s) specified\n\n"},
        {{"/profile2=b.aln"}, "\n\nERROR: Only 1 profile file (profile 2) specified.\n\n"},
        {{"/tree"}, "\n\nERROR: Cannot draw tree.  No input alignment file\n\n"},
    };
    for (const Case& c : cases) {
        // The last argument labels the case, cut to 40 characters so that the 257-character name
        // does not flood a failure report. Each case therefore needs at least one argument.
        SCOPED_TRACE(c.args.back().substr(0, 40));
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(output_, banner + c.after_banner);
    }
    // 99 arguments are accepted (here they all fail later, for want of input).
    EXPECT_EQ(run(std::vector<std::string>(99, "/kimura")), 1);
    EXPECT_EQ(output_, banner + "\n\nERROR: No input file(s) specified\n\n");
}

// ---------------------------------------------------------------------------------------------
// Runs that read a sequence file
// ---------------------------------------------------------------------------------------------

// The report of the three sequences of three.pir: names padded to 10, lengths in 6 columns.
const std::string three_listed = "\nSequence 1: alpha" + std::string(12, ' ') + "13 aa" +
                                 "\nSequence 2: beta" + std::string(13, ' ') + "13 aa" +
                                 "\nSequence 3: gamma" + std::string(12, ' ') + "11 aa";

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

using malvorn::test::ends_with;

// Only seqs.pir exists, so on a case-sensitive file system SEQS.PIR can succeed only if the name
// is lowered. InfileIsReadAsTyped shows that /infile does not do this.
TEST_F(CommandLineRun, LeadingFileNameIsReadInLowerCase) {
    copy_fixture("three.pir", "seqs.pir");
    EXPECT_EQ(run({"SEQS.PIR", "/convert"}), 0) << output_;
    // The three reports are searched for as one joined string, which also checks their order and
    // that nothing is printed between them.
    EXPECT_TRUE(contains(output_, three_listed)) << output_;
    EXPECT_TRUE(fs::exists(dir_ / "seqs.aln"));
    // The writer's report stays open; the run ends it with its own line feed.
    EXPECT_TRUE(ends_with(output_, "[seqs.aln]\n")) << output_;
}

TEST_F(CommandLineRun, InfileIsReadAsTyped) {
    copy_fixture("three.pir", "seqs.pir");
    // The same spelling that works as a leading argument fails here, since the only file present
    // is seqs.pir.
    EXPECT_EQ(run({"/infile=SEQS.PIR", "/convert"}), 1); // no file of that name
    EXPECT_FALSE(contains(output_, "Sequence 1:"));
    // The second half uses a name with capitals on disk, to show that the typed case is kept and
    // not merely that lowering is absent.
    copy_fixture("three.pir", "Other.PIR");
    EXPECT_EQ(run({"/infile=Other.PIR", "/convert"}), 0) << output_;
    EXPECT_TRUE(contains(output_, three_listed));
}

// Complements LeadingFileNameIsReadInLowerCase: there is no mixed.pir here, so the leading name
// has to be tried as typed as well.
TEST_F(CommandLineRun, CapitalisedFileIsFoundWhenOnlyItExists) {
    copy_fixture("three.pir", "Mixed.PIR");
    EXPECT_EQ(run({"Mixed.PIR", "/convert"}), 0) << output_;
    EXPECT_TRUE(contains(output_, three_listed));
}

// A leading word with a dash is taken as a file name. No file is called -align, so the run fails
// for want of input, not because of an unknown option; the two absent texts tell these apart.
TEST_F(CommandLineRun, DashAlignFirstIsTheSequenceFile) {
    copy_fixture("three.pir", "seqs.pir");
    EXPECT_EQ(run({"-align", "/convert"}), 1);
    EXPECT_FALSE(contains(output_, "unknown option"));
    EXPECT_FALSE(contains(output_, "Sequence 1:"));
    EXPECT_EQ(run({"seqs.pir", "-convert"}), 0) << output_; // later: an option
}

// No action is named, so this is the plain run on a sequence file. The message must be the last
// thing printed, with no alignment step after it.
TEST_F(CommandLineRun, OneSequenceIsTooFew) {
    copy_fixture("one.pir", "one.pir");
    EXPECT_EQ(run({"one.pir"}), 1);
    EXPECT_TRUE(ends_with(output_, "\nNo. of seqs. read = 1. No alignment!\n")) << output_;
}

// The value may be shortened or in capitals. One that is not recognised, here "p", is reported,
// yet the run still ends with 0 and writes the default seqs.aln.
TEST_F(CommandLineRun, OutputFormatChoice) {
    copy_fixture("three.pir", "seqs.pir");
    struct Case {
        const char* option;
        const char* written; // the one alignment file expected
        bool unknown;        // "Unknown OUTPUT type" printed
    };
    const Case cases[] = {
        {"/output=ph", "seqs.phy", false},  {"/output=gd", "seqs.gde", false},
        {"/output=pd", "seqs.gde", false},  {"/output=p", "seqs.aln", true},
        {"/output=GCG", "seqs.msf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Clears what earlier cases wrote. "gd" and "pd" both give seqs.gde, so a leftover file
        // would let the second pass without writing anything. Removing a file that does not exist
        // is not an error for fs::remove.
        for (const char* f : {"seqs.aln", "seqs.phy", "seqs.gde", "seqs.msf"}) fs::remove(dir_ / f);
        EXPECT_EQ(run({"seqs.pir", "/convert", c.option}), 0) << output_;
        // Checked in both directions: the message must appear for the one unknown value and must
        // be absent for the others.
        EXPECT_EQ(contains(output_, "\nUnknown OUTPUT type: p\n"), c.unknown);
        for (const char* f : {"seqs.aln", "seqs.phy", "seqs.gde", "seqs.msf"})
            EXPECT_EQ(fs::exists(dir_ / f), std::string(f) == c.written) << f;
    }
}

// The three runs stop at different points. /usetree1 is refused because no profiles were given,
// /usetree without "=" is refused while the arguments are parsed, and /usetree= passes the parser
// and is refused when the tree is needed.
TEST_F(CommandLineRun, ProfileOptionsNeedTheirProfiles) {
    copy_fixture("three.pir", "seqs.pir");
    EXPECT_EQ(run({"seqs.pir", "/usetree1=t.dnd"}), 1);
    EXPECT_TRUE(contains(output_, "\n\nERROR: Cannot align profiles.  No input file\n\n"));
    EXPECT_EQ(run({"seqs.pir", "/usetree"}), 1);
    EXPECT_TRUE(contains(output_, "Error: parameter required for /usetree\n"));
    EXPECT_EQ(run({"seqs.pir", "/usetree="}), 1);
    EXPECT_TRUE(
        contains(output_, "\n\nERROR: Cannot align sequences.  No tree file specified\n\n"));
}

// ---------------------------------------------------------------------------------------------
// Exit status of a batch run: 1 whenever the action stopped after an error
// ---------------------------------------------------------------------------------------------

class BatchStatus : public CommandLineRun {
  protected:
    // Copies a fixture of another test folder into the directory.
    void copy_from(const char* folder, const char* name) const {
        // Overwriting must be allowed because ReplacingAProfileFileIsToldOnStandardError copies
        // the profiles again over files already in the directory; without this option copy_file
        // throws when the target exists.
        fs::copy_file(fs::path(MALVORN_FIXTURES) / folder / name, dir_ / name,
                      fs::copy_options::overwrite_existing);
    }
    // The base SetUp runs before the copies, which go into dir_. The tests of this class rely on
    // these file names and on the numbers of sequences in them.
    void SetUp() override {
        CommandLineRun::SetUp();
        copy_from("tree_runs", "aln.aln"); // nine aligned sequences
        copy_from("profile", "a.aln");     // two profiles of two sequences each
        copy_from("profile", "b.aln");
        copy_fixture("three.pir");
        put("other.dnd", "(x:0.1,y:0.2);\n"); // names none of the sequences
    }
};

// Each case fails at a different stage or output, and all must give status 1 with the error as the
// last message.
TEST_F(BatchStatus, EveryRunThatStopsAfterAnErrorEndsWithOne) {
    struct Case {
        std::vector<std::string> args;
        const char* in_the_way; // a directory made under the name of an output ("" none)
        std::string error;      // the last message, printed as an error
    };
    // /dev/full is a Linux device that can be opened but fails on writing for lack of space, so it
    // reaches the "Cannot write" messages. Names under nodir fail earlier, as that directory is
    // never made.
    const Case cases[] = {
        // Guide trees supplied by the user.
        {{"aln.aln", "/usetree=missing.dnd"}, "", "Cannot open tree file [missing.dnd]"},
        {{"aln.aln", "/usetree=other.dnd"},
         "",
         "tree not compatible with alignment\n(9 sequences in alignment and 2 in tree"},
        {{"/profile1=a.aln", "/profile2=b.aln", "/usetree1=missing.dnd"},
         "",
         "cannot open missing.dnd"},
        {{"/profile1=a.aln", "/profile2=three.pir", "/sequences", "/usetree=missing.dnd"},
         "",
         "cannot open missing.dnd"},
        // Tree runs refused for too few sequences, or without their output.
        {{"three.pir", "/bootstrap"}, "", "Alignment has only 3 sequences"},
        {{"aln.aln", "/tree"}, "aln.ph", "Cannot open output file [aln.ph]"},
        {{"aln.aln", "/bootstrap=10"}, "aln.phb", "Cannot open output file [aln.phb]"},
        // Outputs that cannot be opened or written.
        {{"aln.aln", "/newtree=/dev/full"}, "", "Cannot write output file [/dev/full]"},
        {{"aln.aln", "/newtree=nodir/t.dnd"},
         "",
         "Cannot open output file [nodir/t.dnd]: no such directory"},
        {{"aln.aln", "/align", "/newtree=nodir/t.dnd"},
         "",
         "Cannot open output file [nodir/t.dnd]"},
        {{"aln.aln", "/outfile=/dev/full"}, "", "Cannot write output file [/dev/full]"},
        {{"aln.aln", "/outfile=nodir/x.aln"},
         "",
         "Cannot open output file [nodir/x.aln]: no such directory"},
        {{"aln.aln", "/convert", "/outfile=/dev/full"}, "", "Cannot write output file [/dev/full]"},
        {{"/profile1=a.aln", "/profile2=b.aln", "/newtree1=nodir/t.dnd"},
         "",
         "Cannot open output file [nodir/t.dnd]"},
        {{"/profile1=a.aln", "/profile2=b.aln", "/outfile=nodir/x.aln"},
         "",
         "Cannot open output file [nodir/x.aln]: no such directory"},
    };
    for (const Case& c : cases) {
        // The joined arguments name the case in a failure report, since several cases share their
        // first or last argument.
        std::string label;
        for (const std::string& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        // A directory holding the output's name, such as aln.ph, cannot be opened as a file for
        // writing. This makes the open fail without relying on permissions.
        if (*c.in_the_way != '\0') fs::create_directory(dir_ / c.in_the_way);
        EXPECT_EQ(run(c.args), 1);
        // The error, then the line feed that ends every batch run.
        EXPECT_TRUE(ends_with(output_, "\n\nERROR: " + c.error + "\n\n\n")) << output_;
        // Takes the obstacle away before the next case. The directory is empty, which fs::remove
        // requires.
        if (*c.in_the_way != '\0') fs::remove(dir_ / c.in_the_way);
    }
}

// The names of the files in the directory, the runner's own excepted.
std::vector<std::string> listing(const fs::path& dir) {
    // Directory iteration has no fixed order, so the names are sorted to let two listings be
    // compared with ==.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// An output whose directory is missing is refused before any stage, and nothing is written.
TEST_F(BatchStatus, MissingOutputDirectoryIsRefusedBeforeTheWork) {
    // Taken once, before the first run, so that a file left behind by one case also fails the
    // cases after it.
    const std::vector<std::string> before = listing(dir_);
    // The second case has two faults, a tree that names none of the sequences and a missing output
    // directory. The directory must be the one reported, which shows that it is checked before the
    // tree is matched.
    const std::vector<std::string> cases[] = {
        {"aln.aln", "/outfile=nodir/x.aln"},
        {"aln.aln", "/usetree=other.dnd", "/outfile=nodir/x.aln"},
        {"aln.aln", "/newtree=nodir/t.dnd"},
        {"/profile1=a.aln", "/profile2=b.aln", "/outfile=nodir/x.aln"},
        {"/profile1=a.aln", "/profile2=three.pir", "/sequences", "/outfile=nodir/x.aln"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back() + " " + args[0]);
        EXPECT_EQ(run(args), 1);
        EXPECT_TRUE(contains(output_, ": no such directory\n\n\n")) << output_;
        // Neither stage heading may appear: a long alignment must not be computed only to find
        // that its result cannot be saved.
        EXPECT_FALSE(contains(output_, "Start of Pairwise alignments")) << output_;
        EXPECT_FALSE(contains(output_, "Start of Multiple Alignment")) << output_;
        EXPECT_EQ(listing(dir_), before);
    }
}

TEST_F(BatchStatus, OutputDirectoryThatCannotBeWrittenIsRefused) {
    fs::create_directory(dir_ / "locked");
    // Replaces the whole mode with read and search for the owner, which takes away the right to
    // create files in the directory.
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not hold back a user such as root, for whom the refusal could not happen,
    // so the test is skipped instead of failing.
    if (access((dir_ / "locked").c_str(), W_OK) == 0)
        GTEST_SKIP() << "this user may write into any directory";
    EXPECT_EQ(run({"aln.aln", "/outfile=locked/x.aln"}), 1);
    EXPECT_TRUE(ends_with(
        output_, "\n\nERROR: Cannot open output file [locked/x.aln]: directory not writable\n\n\n"))
        << output_;
}

// These messages end with two line feeds, not the three expected in
// EveryRunThatStopsAfterAnErrorEndsWithOne, because the closing line feed of a batch run is not
// printed here. The comparison at the end of the output pins that difference.
TEST_F(BatchStatus, ProfilesThatDoNotLoadEndWithOne) {
    EXPECT_EQ(run({"/profile1=missing.aln"}), 1);
    EXPECT_TRUE(ends_with(output_, "\n\nERROR: Could not open sequence file missing.aln\n\n"))
        << output_;
    EXPECT_EQ(run({"/profile1=a.aln", "/profile2=missing.aln"}), 1);
    EXPECT_TRUE(ends_with(output_, "\n\nERROR: No sequences read from profile 2\n\n")) << output_;
}

// The counterpart of the failing runs: tree, guide tree, profile tree and conversion actions must
// end with 0 and print no "ERROR".
TEST_F(BatchStatus, CompletedRunsEndWithZero) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"aln.aln", "/tree"},
             {"aln.aln", "/newtree=given.dnd"},
             {"/profile1=a.aln", "/profile2=b.aln", "/newtree1=t1.dnd"}, // trees only
             {"three.pir", "/convert"}}) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run(args), 0) << output_;
        EXPECT_FALSE(contains(output_, "ERROR")) << output_;
    }
}

// ---------------------------------------------------------------------------------------------
// File names as typed on Linux
// ---------------------------------------------------------------------------------------------

TEST_F(CommandLineRun, AbsolutePathFirstIsTheSequenceFile) {
    copy_fixture("three.pir", "seqs.pir");
    const std::string path = (dir_ / "seqs.pir").string();
    // The test means nothing unless the path begins with "/", the character that also introduces
    // an option.
    ASSERT_EQ(path[0], '/');
    EXPECT_EQ(run({path, "/convert"}), 0) << output_;
    EXPECT_TRUE(contains(output_, three_listed)) << output_;
    // The result is written beside the input under the same stem, even when the input was given by
    // its full path.
    EXPECT_TRUE(fs::exists(dir_ / "seqs.aln"));
    // An option keeps its meaning first even where it names a file; a "/" word that is no
    // option and names no file is still refused.
    EXPECT_EQ(run({"/options"}), 1);
    EXPECT_TRUE(contains(output_, "malvornw option list:-\n"));
    // The same kind of path without a file behind it falls back to being read as an option, and an
    // unknown one.
    EXPECT_EQ(run({(dir_ / "none.pir").string(), "/convert"}), 1);
    EXPECT_TRUE(contains(output_, "Error: unknown option /"));
}

TEST_F(CommandLineRun, OutputNamesKeepTheCaseTyped) {
    copy_fixture("three.pir", "seqs.pir");
    // Made beforehand because an output whose directory is missing is refused.
    fs::create_directory(dir_ / "OutDir");
    struct Case {
        std::vector<std::string> args;
        const char* written;
    };
    const Case cases[] = {
        {{"seqs.pir", "/convert", "/outfile=Res.aln"}, "Res.aln"},
        {{"seqs.pir", "/convert", "/outfile=OutDir/Res.ALN"}, "OutDir/Res.ALN"},
        {{"seqs.pir", "/newtree=Guide.DND"}, "Guide.DND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(run(c.args), 0) << output_;
        EXPECT_TRUE(fs::exists(dir_ / c.written));
        // The report must show the name in brackets just as it was typed, directory included.
        EXPECT_TRUE(contains(output_, std::string("[") + c.written + "]")) << output_;
    }
    // Neither lowered name may exist, so writing a second, lower-case copy would also fail the
    // test.
    EXPECT_FALSE(fs::exists(dir_ / "res.aln"));
    EXPECT_FALSE(fs::exists(dir_ / "outdir"));
}

// ---------------------------------------------------------------------------------------------
// A profile run that replaces a profile file
// ---------------------------------------------------------------------------------------------

TEST_F(BatchStatus, ReplacingAProfileFileIsToldOnStandardError) {
    // Looked for in errors_, the standard error text. A conversion over its own input differs:
    // convert_test.cpp expects that warning in output_.
    const std::string warning = "Output file name is the same as input file.\n";
    struct Case {
        std::vector<std::string> args;
        const char* replaced; // the profile file written over ("" none)
    };
    const Case cases[] = {
        {{"/profile1=a.aln", "/profile2=b.aln"}, "a.aln"}, // named after profile 1
        {{"/profile1=a.aln", "/profile2=b.aln", "/outfile=b.aln"}, "b.aln"},
        {{"/profile1=a.aln", "/profile2=b.aln", "/outfile=c.aln"}, ""},
        {{"/profile1=a.aln", "/profile2=b.aln", "/output=gcg"}, ""}, // writes a.msf
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Both profiles are restored for each case, since the one before may have replaced either
        // of them. Otherwise the aligned result of one run would be the input of the next.
        copy_from("profile", "a.aln");
        copy_from("profile", "b.aln");
        // Read before the run so that the check at the end can show that the file really was
        // rewritten, not just warned about.
        const std::string before = *c.replaced ? file(c.replaced) : "";
        EXPECT_EQ(run(c.args), 0) << output_;
        // Compares two truths: the warning must be there when a profile is replaced and absent
        // when neither is.
        EXPECT_EQ(errors_.find(warning) != std::string::npos, *c.replaced != '\0') << errors_;
        // Standard output holds no warning, and the file is written all the same.
        EXPECT_FALSE(contains(output_, "same as input")) << output_;
        if (*c.replaced) {
            EXPECT_NE(file(c.replaced), before);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Help and version flags
// ---------------------------------------------------------------------------------------------

TEST_F(CommandLineRun, DashHelpFlagsShowWhatHelpShows) {
    // The short fixture gives /help a known text to show; the dash flags are then compared with
    // that run's output, banner and status included.
    copy_fixture("thirty_lines.hlp", "malvornw.hlp");
    ASSERT_EQ(run({"/help"}), 1);
    const std::string help = output_;
    for (const char* flag : {"-h", "-help", "--help"}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(run({flag}), 1);
        EXPECT_EQ(output_, help);
    }
    // Not alone, -h is the name of the sequence file, as any first argument without "/".
    EXPECT_EQ(run({"-h", "/align"}), 1);
    EXPECT_TRUE(contains(output_, "Could not open sequence file -h")) << output_;
}

// Unlike /help and /options, this ends with 0 and prints a single line without the banner, so its
// output can be used as it stands.
TEST_F(CommandLineRun, VersionPrintsTheNameAndVersionOnly) {
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(output_, "MALVORN W (1.8)\n");
    EXPECT_EQ(run({"--version", "/align"}), 1); // not alone: the sequence file
}

} // namespace
