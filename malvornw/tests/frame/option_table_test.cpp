// Tests of the option tables: choosing a value from a list, splitting and checking the
// arguments, and the option listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/option_table.h"
#include "state/program_exit.h"

#include <unistd.h>

namespace malvorn {
namespace {

// ---------------------------------------------------------------------------------------------
// find_match
// ---------------------------------------------------------------------------------------------

struct MatchCase {
    const char* value;
    // Position of the chosen entry in the list, or -1 when the value does not settle on one.
    int expected;
};

TEST(FindMatch, SelectsByShortestDistinguishingPrefix) {
    // The order matters, because the expected results are positions in this list.
    const std::string_view output[] = {"gcg", "gde", "pir", "phylip"};
    const MatchCase cases[] = {
        {"gcg", 0},    {"gde", 1},  {"pir", 2},
        {"phylip", 3}, {"gd", 1}, // g is shared, d at position 1 only in gde
        {"pd", 1},                // every entry is counted at each position: d at 1 is gde's
        {"ph", 3},     {"pi", 2},   {"gc", 0},
        {"p", -1}, // the value ends while pir and phylip both match
        {"g", -1},     {"x", -1},   {"", -1},
        {"zz", -1},    {"gcgx", 0}, // decided at position 1, the rest is not looked at
    };
    // The value is followed character by character until exactly one entry has that character at
    // that position. For "gd" the g fits gcg and gde, then the d fits only gde, giving 1. Entries
    // ruled out earlier are still counted, which is why "pd" gives 1 as well.
    for (const MatchCase& c : cases)
        EXPECT_EQ(find_match(c.value, output), c.expected) << "value '" << c.value << "'";
}

TEST(FindMatch, ShorterEntriesNeverMatchBeyondTheirEnd) {
    // The first letters all differ, so one letter is enough to choose here.
    const std::string_view tree[] = {"nj", "phylip", "dist"};
    EXPECT_EQ(find_match("nj", tree), 0);
    EXPECT_EQ(find_match("ph", tree), 1);
    EXPECT_EQ(find_match("d", tree), 2);
    // position 2 of "nj" does not exist, "njx" is decided at position 0 anyway
    EXPECT_EQ(find_match("n", tree), 0);
    const std::string_view types[] = {"protein", "dna"};
    EXPECT_EQ(find_match("dna", types), 1);
    // None of the three capitals occurs in either entry, so no position can decide. Callers have
    // to lower-case the value first.
    EXPECT_EQ(find_match("DNA", types), -1); // case-sensitive
}

// ---------------------------------------------------------------------------------------------
// check_param
// ---------------------------------------------------------------------------------------------

struct Parsed {
    // Stays 0 when check_param throws, which is also the result for no arguments; exit_status
    // tells the two apart.
    int result = 0;
    // Filled in place through a reference, so whatever was stored before an exit can still be
    // looked at.
    CommandLine cl;
    std::string out;
    int exit_status = -1; // -1: no ProgramExit
};

// Runs check_param with an input that is already at its end and turns a ProgramExit into a field.
// The output is collected after the try block, so the message is kept in both cases.
Parsed parse(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::istringstream in;
    Console console(out, in);
    Parsed p;
    try {
        p.result = check_param(args, p.cl, console);
    } catch (const ProgramExit& e) {
        p.exit_status = e.status;
    }
    p.out = out.str();
    return p;
}

TEST(CheckParam, NoArgumentsGiveZero) {
    Parsed p = parse({});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.out, "");
}

TEST(CheckParam, LeadingFileNameIsLowerCasedAndTakesNoPartInMatching) {
    Parsed p = parse({"SEQS.PIR", "/align"});
    // The result is the number of arguments, with the leading file name counted.
    EXPECT_EQ(p.result, 2);
    EXPECT_TRUE(p.cl.leading_file);
    EXPECT_EQ(p.cl.seqname, "seqs.pir");
    // The spelling as typed is kept beside the lower-case one, since file names may be
    // case-sensitive.
    EXPECT_EQ(p.cl.typed_seqname, "SEQS.PIR");
    // Positions count from 0 over all arguments, so the option behind the file name is at 1.
    EXPECT_EQ(p.cl.position(OptionIndex::setalign), 1);
}

struct SplitCase {
    std::vector<std::string> args;
    OptionIndex index;
    int position;
    const char* value; // nullptr: no value
};

TEST(CheckParam, SplitsWordsAndValues) {
    using I = OptionIndex;
    // Options starting with "-" or "x" come after x.pir, because in first place an argument
    // without "/" would be taken for the sequence file.
    const SplitCase cases[] = {
        {{"/align"}, I::setalign, 0, nullptr},
        {{"x.pir", "-align"}, I::setalign, 1, nullptr}, // any first character is dropped
        {{"x.pir", "xalign"}, I::setalign, 1, nullptr},
        {{"/Type=DNA"}, I::settype, 0, "dna"},               // "=" lower-cases word and value
        {{"/infile=SEQS.PIR"}, I::setinfile, 0, "SEQS.PIR"}, // file option: value as typed
        {{"/usetree=My.Dnd"}, I::setusetree, 0, "My.Dnd"},   // verb option: value as typed
        {{"/outfile=OUT.ALN"}, I::setoutfile, 0, "out.aln"}, // parameter option: lower case
        {{"/matrix=BLOSUM"}, I::setmatrix, 0, "blosum"},
        {{"/gapopen=5", "/gapopen=7"}, I::setgapopen, 1, "7"}, // the later one counts
        {{"/check"}, I::sethelp, 0, nullptr},                  // /check shares /help's variable
        {{"/bootstrap=abc"}, I::setbootstrap, 0, "abc"},
        {{"/align=whatever"}, I::setalign, 0, "whatever"}, // kind 0 accepts a value
        {{"/gapopen="}, I::setgapopen, 0, ""},             // empty value is a value
        {{"/hgapresidues=a=b"}, I::sethgapres, 0, "a=b"},  // the first "=" splits
        {{"/align\x01junk"}, I::setalign, 0, nullptr},     // unprintable ends the word
        {{"/gapopen=1\x7f"}, I::setgapopen, 0, "1"},
    };
    for (const SplitCase& c : cases) {
        Parsed p = parse(c.args);
        // The last argument is the one under test; anything before it only sets the scene.
        const std::string label = c.args.back();
        ASSERT_EQ(p.exit_status, -1) << label << ": " << p.out;
        EXPECT_EQ(p.result, static_cast<int>(c.args.size())) << label;
        // For "/gapopen=5" followed by "/gapopen=7" this is 1, the position of the later one.
        EXPECT_EQ(p.cl.position(c.index), c.position) << label;
        // A null pointer means no "=" was given, while "/gapopen=" yields a pointer to an empty
        // string. Callers have to keep these two apart.
        const std::string* v = p.cl.value(c.index);
        if (c.value == nullptr)
            EXPECT_EQ(v, nullptr) << label;
        else {
            // Leaves the test before the pointer is used in the next check.
            ASSERT_NE(v, nullptr) << label;
            EXPECT_EQ(*v, c.value) << label;
        }
    }
}

TEST(CheckParam, TypedValueKeepsTheCaseOfParameterValues) {
    Parsed p = parse({"/matrix=MyMatrix"});
    // The spelling as typed is stored next to the lower-case value, so an option that turns out to
    // name a file can still use it.
    ASSERT_NE(p.cl.typed_value(OptionIndex::setmatrix), nullptr);
    EXPECT_EQ(*p.cl.typed_value(OptionIndex::setmatrix), "MyMatrix");
    EXPECT_EQ(*p.cl.value(OptionIndex::setmatrix), "mymatrix");
}

struct FailCase {
    std::vector<std::string> args;
    const char* message;
};

TEST(CheckParam, RefusesWithExactMessagesAndStatusOne) {
    // One character over the limit of 256 for file names; the next string is one over the limit of
    // 99 for matrix names.
    const std::string long_name(257, 'a');
    const std::string long_matrix(100, 'm');
    const FailCase cases[] = {
        {{"/ALIGN"}, "Error: unknown option /ALIGN\n"}, // no "=", so the case stays
        {{"x.pir", "/nosuch"}, "Error: unknown option /nosuch\n"},
        {{"x.pir", "/"}, "Error: unknown option /\n"},
        {{"/infile"}, "Error: parameter required for /infile\n"},
        {{"/gapopen"}, "Error: parameter required for /gapopen\n"},
        {{"/usetree"}, "Error: parameter required for /usetree\n"},
        {{"/output"}, "Error: parameter required for /output\n"},
        {{"/infile=" + long_name}, "Error: value of /infile longer than 256 characters\n"},
        {{"/matrix=" + long_matrix}, "Error: value of /matrix longer than 99 characters\n"},
        {{long_name}, "Error: sequence file name longer than 256 characters\n"},
    };
    for (const FailCase& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.exit_status, 1) << c.message;
        // The message is the entire output, so the first error must end the run with nothing
        // printed before or after it.
        EXPECT_EQ(p.out, c.message);
    }
}

// Without a leading "/" the first argument is not looked up as an option, even if the rest of it
// is an option's word.
TEST(CheckParam, DashAlignFirstIsTheSequenceFile) {
    Parsed p = parse({"-align"});
    EXPECT_EQ(p.exit_status, -1);
    EXPECT_TRUE(p.cl.leading_file);
    EXPECT_EQ(p.cl.seqname, "-align");
    // Position -1 means the option was not given.
    EXPECT_EQ(p.cl.position(OptionIndex::setalign), -1);
}

TEST(CheckParam, AcceptsNamesAtTheirLimits) {
    const std::string name(256, 'a');
    const std::string matrix(99, 'm');
    // Exactly 256, 256 and 99 characters, the largest lengths accepted; together with the refusals
    // one character above, this pins the limits from both sides.
    Parsed p = parse({name, "/outfile=" + name, "/pwmatrix=" + matrix});
    EXPECT_EQ(p.exit_status, -1) << p.out;
    EXPECT_EQ(p.result, 3);
}

TEST(CheckParam, ReportsTheFirstBadArgumentInOrder) {
    Parsed p = parse({"x.pir", "/gapopen", "/nosuch"});
    // Both faults are found in one pass over the arguments. If all words were looked up before the
    // values were checked, /nosuch would be reported here.
    EXPECT_EQ(p.out, "Error: parameter required for /gapopen\n");
    p = parse({"x.pir", "/nosuch", "/gapopen"});
    EXPECT_EQ(p.out, "Error: unknown option /nosuch\n");
}

TEST(CheckParam, AtMostNinetyNineArguments) {
    std::vector<std::string> args(99, "/align");
    Parsed p = parse(args);
    EXPECT_EQ(p.result, 99);
    args.push_back("/align");
    p = parse(args);
    // Too many arguments is reported through the result and not by an exit, so a caller must test
    // for -1. The exit status of -1 below only says that no exception was thrown.
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.exit_status, -1);
    EXPECT_EQ(p.out, "Error: too many command line arguments\n");
}

// ---------------------------------------------------------------------------------------------
// The option listing
// ---------------------------------------------------------------------------------------------

TEST(OptionListing, EveryLineInOrder) {
    // The verbs come first, then the file options, then the parameters, each group in the order of
    // its table. An option with a fixed list of values shows them joined by OR and ends without a
    // blank; the others have a blank before the line feed.
    const char* expected = "malvornw option list:-\n"
                           "\t\t/help \n"
                           "\t\t/check \n"
                           "\t\t/options \n"
                           "\t\t/align \n"
                           "\t\t/newtree=filename \n"
                           "\t\t/usetree=filename \n"
                           "\t\t/newtree1=filename \n"
                           "\t\t/usetree1=filename \n"
                           "\t\t/newtree2=filename \n"
                           "\t\t/usetree2=filename \n"
                           "\t\t/bootstrap \n"
                           "\t\t/tree \n"
                           "\t\t/quicktree \n"
                           "\t\t/convert \n"
                           "\t\t/interactive \n"
                           "\t\t/batch \n"
                           "\t\t/infile=filename \n"
                           "\t\t/profile1=filename \n"
                           "\t\t/profile2=filename \n"
                           "\t\t/type=protein OR dna\n"
                           "\t\t/profile \n"
                           "\t\t/sequences \n"
                           "\t\t/matrix=filename \n"
                           "\t\t/dnamatrix=filename \n"
                           "\t\t/negative \n"
                           "\t\t/noweights \n"
                           "\t\t/gapopen=f \n"
                           "\t\t/gapext=f \n"
                           "\t\t/endgaps \n"
                           "\t\t/nopgap \n"
                           "\t\t/nohgap \n"
                           "\t\t/novgap \n"
                           "\t\t/hgapresidues=string \n"
                           "\t\t/maxdiv=n \n"
                           "\t\t/gapdist=n \n"
                           "\t\t/pwmatrix=filename \n"
                           "\t\t/pwdnamatrix=filename \n"
                           "\t\t/pwgapopen=f \n"
                           "\t\t/pwgapext=f \n"
                           "\t\t/ktuple=n \n"
                           "\t\t/window=n \n"
                           "\t\t/pairgap=n \n"
                           "\t\t/topdiags=n \n"
                           "\t\t/score=percent OR absolute\n"
                           "\t\t/transweight=f \n"
                           "\t\t/seed=n \n"
                           "\t\t/kimura \n"
                           "\t\t/tossgaps \n"
                           "\t\t/bootlabels=node OR branch\n"
                           "\t\t/debug=n \n"
                           "\t\t/output=gcg OR gde OR pir OR phylip\n"
                           "\t\t/outputtree=nj OR phylip OR dist\n"
                           "\t\t/outfile=filename \n"
                           "\t\t/outorder=input OR aligned\n"
                           "\t\t/case=lower OR upper\n"
                           "\t\t/seqnos=off OR on\n"
                           "\t\t/nosecstr1 \n"
                           "\t\t/nosecstr2 \n"
                           "\t\t/secstrout=structure OR mask OR both OR none\n"
                           "\t\t/helixgap=n \n"
                           "\t\t/strandgap=n \n"
                           "\t\t/loopgap=n \n"
                           "\t\t/terminalgap=n \n"
                           "\t\t/helixendin=n \n"
                           "\t\t/helixendout=n \n"
                           "\t\t/strandendin=n \n"
                           "\t\t/strandendout=n \n";
    EXPECT_EQ(option_listing(), expected);
    // The three sizes add up to 67, one for each option line above, so a new option needs a change
    // to both the text and a count.
    EXPECT_EQ(cmd_line_file.size(), 3u);
    EXPECT_EQ(cmd_line_verb.size(), 16u);
    EXPECT_EQ(cmd_line_para.size(), 48u);
}

// ---------------------------------------------------------------------------------------------
// The records
// ---------------------------------------------------------------------------------------------

TEST(OptionRecords, EveryParameterOptionButTypeIsAppliedOnceInOrder) {
    // One counter for each index value; the indices serve directly as positions in this vector.
    std::vector<int> applied(option_index_count, 0);
    for (OptionIndex index : application_order) ++applied[static_cast<std::size_t>(index)];
    for (const OptionEntry& e : cmd_line_para) {
        // The type option must be absent from the order and have no apply function; every other
        // parameter needs both. An option left out of the order would be parsed but have no
        // effect.
        const int expected = e.index == OptionIndex::settype ? 0 : 1;
        EXPECT_EQ(applied[static_cast<std::size_t>(e.index)], expected) << e.word;
        EXPECT_EQ(e.apply != nullptr, expected == 1) << e.word;
    }
    // /ktuple comes before the values tested against it.
    const auto at = [](OptionIndex i) {
        // An index missing from the order would get the position past the end. The counts above
        // already rule that out, so the comparisons below can rely on real positions.
        return std::find(application_order.begin(), application_order.end(), i) -
               application_order.begin();
    };
    for (OptionIndex later :
         {OptionIndex::setwindow, OptionIndex::setpairgap, OptionIndex::settopdiags})
        EXPECT_LT(at(OptionIndex::setktuple), at(later));
}

TEST(OptionRecords, EachIndexVariableHasItsRecord) {
    for (auto table : {cmd_line_file, cmd_line_verb, cmd_line_para})
        for (const OptionEntry& e : table) {
            // This word has the same index as help, and option() can return only one record for an
            // index.
            if (e.word != "check") {
                // Compares addresses, so option() has to return the table's own record and not a
                // copy or a different one with the same index.
                EXPECT_EQ(&option(e.index), &e) << e.word;
            }
        }
    EXPECT_EQ(option(OptionIndex::sethelp).word, "help"); // /check shares it
    // Looking up by word still finds the separate check record, which leads to the shared index.
    EXPECT_EQ(find_option("check")->index, OptionIndex::sethelp);
}

struct CurrentCase {
    OptionIndex index;
    bool dna;
    // Numbers with a fraction are shown with two decimals, switches as on or off, and choices by
    // their full word.
    const char* shown;
};

// The values in force with the default settings, as a command line would give them.
TEST(OptionRecords, CurrentValuesOfTheDefaults) {
    using I = OptionIndex;
    // Some defaults depend on the sequence type: gapopen is 10.00 for protein and 15.00 for DNA,
    // ktuple 1 and 2. The output entry is empty because the default format is not one of the words
    // that option accepts.
    const CurrentCase cases[] = {
        {I::settype, false, "protein"},      {I::settype, true, "dna"},
        {I::setgapopen, false, "10.00"},     {I::setgapopen, true, "15.00"},
        {I::setgapext, false, "0.20"},       {I::setgapext, true, "6.66"},
        {I::setpwgapopen, false, "10.00"},   {I::setpwgapext, false, "0.10"},
        {I::setktuple, false, "1"},          {I::setktuple, true, "2"},
        {I::setwindow, false, "5"},          {I::setpairgap, true, "5"},
        {I::settopdiags, true, "4"},         {I::setmaxdiv, false, "30"},
        {I::setgapdist, false, "0"},         {I::setmatrix, false, "gonnet"},
        {I::setdnamatrix, true, "iub"},      {I::setscore, false, "percent"},
        {I::setoutput, false, ""},           {I::setoutputtree, false, "phylip"},
        {I::setoutorder, false, "aligned"},  {I::setcase, false, "lower"},
        {I::setseqno, false, "off"},         {I::setbootlabels, false, "branch"},
        {I::setseed, false, "111"},          {I::settransweight, true, "0.50"},
        {I::sethgapres, false, "GPSNDQEKR"}, {I::setsecstroutput, false, "structure"},
        {I::sethelixgap, false, "4"},        {I::setterminalgap, false, "2"},
        {I::setstrandendin, false, "1"},     {I::setuseendgaps, false, "on"},
        {I::setnovgap, false, "off"},        {I::setnegative, false, "off"},
        {I::setprofile, false, "on"},        {I::setsequences, false, "off"},
        {I::setquicktree, false, "off"},
    };
    for (const CurrentCase& c : cases) {
        // Fresh settings for each case, so that the flag set for one does not reach the next.
        Settings s;
        s.dnaflag = c.dna;
        const OptionEntry& e = option(c.index);
        // The function pointer is called right after this, so a record without one must end the
        // test here.
        ASSERT_NE(e.current, nullptr) << e.word;
        EXPECT_EQ(e.current(s), c.shown) << e.word << (c.dna ? " (DNA)" : " (protein)");
    }
}

// Applying a record and reading its value back gives the value typed.
TEST(OptionRecords, AppliedValuesReadBack) {
    struct Case {
        std::string arg;
        bool dna;
        const char* shown;
    };
    // The forms read back may differ from those typed: "5.5" returns as "5.50" and the prefix "ph"
    // as the full word phylip. Res.ALN keeps its capitals, which shows that the spelling as typed
    // is used, since the parsed value would be res.aln.
    const Case cases[] = {
        {"/gapopen=5.5", false, "5.50"},
        {"/gapopen=5.5", true, "5.50"},
        {"/ktuple=2", false, "2"},
        {"/output=ph", false, "phylip"},
        {"/outorder=input", false, "input"},
        {"/case=upper", false, "upper"},
        {"/matrix=blosum", false, "blosum"},
        {"/endgaps", false, "on"},
        {"/outfile=Res.ALN", false, "Res.ALN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        Parsed p = parse({c.arg});
        // Must hold before the lookup below, which takes the first stored word and dereferences
        // the result without a further check.
        ASSERT_EQ(p.exit_status, -1) << p.out;
        Settings s;
        s.dnaflag = c.dna;
        UserMatrices matrices;
        StringReporter reporter;
        OptionTarget target{s, matrices, reporter, nullptr};
        // The single argument's word is the first entry of params, and it leads back to the record
        // that parsed it.
        const OptionEntry& e = *find_option(p.cl.params[0]);
        // Both spellings of the value are handed over, so each record can take the lower-case one
        // or the one as typed.
        e.apply(target, OptionArg{e, p.cl.value(e.index), p.cl.typed_value(e.index)});
        // Reads from the settings that apply has just changed, so storing and showing must agree
        // with each other.
        EXPECT_EQ(e.current(s), c.shown);
        // A value that is accepted must not cause any report.
        EXPECT_EQ(reporter.text, "");
    }
}

// ---------------------------------------------------------------------------------------------
// The leading file name given as an absolute path
// ---------------------------------------------------------------------------------------------

TEST(CheckParam, AbsolutePathOfAFileIsTheSequenceFile) {
    // The process number keeps test runs going on at the same time from using each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("malvorn_abs_" + std::to_string(getpid()) + ".pir"))
                                 .string();
    std::ofstream(path) << "x\n";
    // The path starts with "/" just like an option, so only the existence of the file tells them
    // apart.
    Parsed p = parse({path, "/align"});
    EXPECT_EQ(p.exit_status, -1) << p.out;
    EXPECT_TRUE(p.cl.leading_file);
    EXPECT_EQ(p.cl.typed_seqname, path);
    EXPECT_EQ(p.cl.position(OptionIndex::setalign), 1);
    // Takes away the file but keeps the string, so that the same argument can be parsed again with
    // the opposite result.
    std::filesystem::remove(path);
    // Without the file it is an unknown option again.
    p = parse({path, "/align"});
    EXPECT_EQ(p.exit_status, 1);
    // Only the beginning is compared, because the rest of the message depends on the temporary
    // directory and the process number.
    EXPECT_EQ(p.out.rfind("Error: unknown option /", 0), 0u) << p.out;
    // A directory is no sequence file.
    p = parse({std::filesystem::temp_directory_path().string()});
    // The directory exists, so a test for mere existence would accept it; it has to be a file.
    EXPECT_EQ(p.exit_status, 1);
}

} // namespace
} // namespace malvorn
