// The guide-tree-only run refuses a store it cannot make a tree of.
#include <gtest/gtest.h>

#include <string>

#include "aligned_program.h"
#include "frame/run_control.h"

namespace malvorn {
namespace {

TEST(MakeTree, RefusesTooFewSequences) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> sequences;
        const char* message;
    };
    // An empty store also has fewer than 2 sequences, so its test has to come first to give its
    // own message.
    const Case cases[] = {
        {"nothing loaded", {}, "No sequences in memory. Load sequences first."},
        {"one sequence",
         {{"one", "ACDEFGHIK"}},
         "Less than 2 sequences in memory. Phylogenetic tree cannot be built."},
    };
    for (const Case& c : cases) {
        test::AlignedProgram p(c.sequences);
        std::string tree_name = "never.dnd";
        make_tree(p.program, tree_name);
        // The whole console text is compared, so a refusal may print nothing besides its error.
        EXPECT_EQ(p.out.str(), std::string("\n\nERROR: ") + c.message + "\n\n") << c.what;
        // The name is checked afterwards because a refused run has to leave the caller's string as
        // it was.
        EXPECT_EQ(tree_name, "never.dnd") << c.what;
    }
}

} // namespace
} // namespace malvorn
