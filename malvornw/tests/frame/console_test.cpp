// Tests of the console services: message framing and the keyboard dialogues, driven through
// string streams.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "state/console.h"
#include "state/program_exit.h"

namespace malvorn {
namespace {

// Drives the console through string streams and checks both what a call returns and every
// character it writes. Io bundles a prepared input with a captured output, and each case builds a
// fresh one so that no unread line or earlier text carries over. Where a test makes several calls
// on one Io, their order matters, because each call continues reading where the last one stopped.
// The input is not echoed, so the expected texts hold prompts and messages only.
struct Io {
    explicit Io(const std::string& input = "") : in(input) {}
    std::ostringstream out;
    std::istringstream in;
    // Must stay below the two streams: members are initialised in the order they are declared, and
    // the console is given both.
    Console console{out, in};
};

TEST(ConsoleMessages, Framing) {
    Io io;
    io.console.error("bad %d", 1);
    io.console.warning("careful %s", "now");
    io.console.info("first");
    io.console.info("second %c", 'x');
    // The long runs of line feeds are two frames meeting: an error or warning has two before and
    // two after it, while info puts one in front of its text and none behind.
    EXPECT_EQ(io.out.str(), "\n\nERROR: bad 1\n\n\n\nWARNING: careful now\n\n\nfirst\nsecond x");
}

TEST(ConsoleMessages, FatalFramesAndEndsWithStatusOne) {
    Io io;
    try {
        io.console.fatal("Out of memory\n");
        // Reached only if fatal comes back to its caller; it has to leave by throwing ProgramExit,
        // which lets the test read the status while the process goes on.
        FAIL() << "fatal returned";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 1);
    }
    // Three line feeds at the end: one belongs to the message itself, two to the frame.
    EXPECT_EQ(io.out.str(), "\n\nFATAL ERROR: Out of memory\n\n\n");
}

// ---------------------------------------------------------------------------------------------
// getint
// ---------------------------------------------------------------------------------------------

struct IntCase {
    const char* input;
    int expected;
    std::string output;
};

TEST(GetInt, Dialogues) {
    const std::string p = "Enter number (1..10)    [5]: ";
    const IntCase cases[] = {
        {"\n", 5, p},
        {"   \t\n", 5, p},
        {"", 5, p}, // end of input gives the default
        {"10\n", 10, p},
        {"1\n", 1, p},
        {"7 apples\n", 7, p},
        {"6\r\n", 6, p},
        {"11\n10\n", 10, p + "ERROR: Max. value=10\n\n" + p},
        {"0\n3\n", 3, p + "ERROR: Min. value=1\n\n" + p},
        {"-4\n\n", 5, p + "ERROR: Min. value=1\n\n" + p},
        {"abc\n4\n", 4, p + p}, // no number: asked again
        {"abc", 5, p + p},      // ...and the end of input then gives the default
    };
    for (const IntCase& c : cases) {
        Io io(c.input);
        EXPECT_EQ(io.console.getint("Enter number", 1, 10, 5), c.expected) << c.input;
        // For "11\n10\n" the text is the prompt, the Max. error and the prompt again, which shows
        // that a refused number leads to a new question and is not clamped to 10.
        EXPECT_EQ(io.out.str(), c.output) << c.input;
    }
}

// ---------------------------------------------------------------------------------------------
// getreal
// ---------------------------------------------------------------------------------------------

TEST(GetReal, Dialogues) {
    {
        Io io("100.0\n");
        EXPECT_EQ(io.console.getreal("Enter number", 0.0, 100.0, 10.0), 100.0);
        EXPECT_EQ(io.out.str(), "Enter number (0.0-100.0)   [10.0]: ");
    }
    {
        Io io("100.5\n-0.5\n2.5\n");
        EXPECT_EQ(io.console.getreal("Enter number", 0.0, 100.0, 10.0), 2.5);
        EXPECT_EQ(io.out.str(), "Enter number (0.0-100.0)   [10.0]: ERROR: Max. value=100.0\n\n"
                                "Enter number (0.0-100.0)   [10.0]: ERROR: Min. value=0.0\n\n"
                                "Enter number (0.0-100.0)   [10.0]: ");
    }
    {
        // The value is read in single precision; the default comes back unchanged.
        Io io("0.1\n");
        EXPECT_EQ(io.console.getreal("G", 0.0, 1.0, 0.5), static_cast<double>(0.1f));
        Io empty("\n");
        // This default has more digits than a float can hold, so passing it through single
        // precision would change it and fail the comparison.
        EXPECT_EQ(empty.console.getreal("G", 0.0, 1.0, 0.123456789), 0.123456789);
    }
}

// ---------------------------------------------------------------------------------------------
// prompt_for_yes_no and getstr
// ---------------------------------------------------------------------------------------------

TEST(PromptForYesNo, Answers) {
    const struct {
        const char* input;
        char expected;
    } cases[] = {{"no\n", 'n'}, {"N\n", 'n'}, {"nope\n", 'n'}, {"yes\n", 'y'},
                 {"x\n", 'y'},  {"\n", 'y'},  {"", 'y'},       {" n\n", 'y'}};
    for (const auto& c : cases) {
        Io io(c.input);
        // Only the first character of the line decides: "nope" counts as n, while " n" starts with
        // a blank and so gives y, as do an empty line and the end of input.
        EXPECT_EQ(io.console.prompt_for_yes_no("Overwrite?", "Really "), c.expected) << c.input;
        EXPECT_EQ(io.out.str(), "\nOverwrite?\nReally (y/n) ? [y]: ");
    }
}

TEST(PromptForYesNo, CombinedPromptHoldsAtMost79Characters) {
    Io io("\n");
    io.console.prompt_for_yes_no("Q", std::string(100, 'p'));
    // The cut comes before the closing ": " is added, so 100 letters shrink to 79 and the "(y/n) ?
    // [y]" part is lost altogether. The title line is not part of the count.
    EXPECT_EQ(io.out.str(), "\nQ\n" + std::string(79, 'p') + ": ");
}

TEST(GetStr, ReadsOneBoundedLine) {
    Io io("first line\nsecond\n" + std::string(600, 'z') + "\nlast");
    EXPECT_EQ(io.console.getstr("Name"), "first line");
    EXPECT_EQ(io.out.str(), "Name: ");
    EXPECT_EQ(io.console.getstr("Name", 3), "sec"); // the rest of the line is dropped
    // Without a limit argument 512 characters are kept; the other 88 are dropped with their line,
    // so the next call starts at "last".
    EXPECT_EQ(io.console.getstr("Name"), std::string(512, 'z'));
    EXPECT_EQ(io.console.getstr("Name"), "last");
    EXPECT_EQ(io.console.getstr("Name"), ""); // end of input
    EXPECT_TRUE(io.console.input_ended());
}

} // namespace
} // namespace malvorn
