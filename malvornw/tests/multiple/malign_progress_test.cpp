// The progressive drivers count their steps on the progress line: every group of the tree and
// every sequence added one by one afterwards (the delayed ones in malign, the new ones in
// seqalign), up to the total announced at the start, then the line is erased.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "multiple/malign.h"
#include "multiple/profile_align.h"
#include "prfalign_store_fixture.h"
#include "state/progress.h"

namespace malvorn {
namespace {

using testing::StoreFixture;

std::string write_tree(const std::string& file, const std::string& text) {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + file;
    std::ofstream(path) << text;
    return path;
}

// The counts drawn, "DONE/TOTAL" each, from a line on which every drawing is kept (the clock
// moves a second at each reading); the erasure at the end is checked and left out.
std::vector<std::string> counts_drawn(const std::string& err) {
    std::vector<std::string> counts;
    std::istringstream parts(err);
    std::string part;
    std::getline(parts, part, '\r'); // before the first "\r": nothing
    EXPECT_EQ(part, "");
    while (std::getline(parts, part, '\r')) {
        const std::string label = "Progressive alignment: ";
        if (part.rfind(label, 0) != 0) {
            EXPECT_EQ(part.find_first_not_of(' '), std::string::npos) << part;
            continue;
        }
        counts.push_back(part.substr(label.size(), part.find(',') - label.size()));
    }
    EXPECT_EQ(err.back(), '\r');
    return counts;
}

struct Counted {
    std::ostringstream err;
    std::chrono::steady_clock::time_point now{};
    Progress progress{err, true, [this]() { return now += std::chrono::seconds(1); }};
};

TEST(MalignProgress, CountsGroupsAndDelayedSequences) {
    const struct {
        const char* name;
        std::vector<std::string> seqs;
        const char* tree;
        std::vector<std::string> counts;
    } cases[] = {
        // Two groups, the second delayed, then sequence 1 added: 3 steps.
        {"delay",
         {"ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK"},
         "((s2:0.1,s3:0.1):0.3,s1:0.5);\n",
         {"0/3", "1/3", "2/3", "3/3"}},
        // Every sequence divergent: two delayed groups, the first sequence taken as it is, the
        // other two added: 4 steps.
        {"all",
         {"ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK"},
         "(s1:0.375,s2:0.375,s3:0.375);\n",
         {"0/4", "1/4", "2/4", "3/4", "4/4"}},
        // Three groups, nothing delayed.
        {"four",
         {"ACDEFGHIKLMN", "ACDEFGHIKLMN", "ACDEFGHIKLMN", "ACDEFKLMN"},
         "((s1:0.05,s2:0.05):0.1,(s3:0.05,s4:0.05):0.1);\n",
         {"0/3", "1/3", "2/3", "3/3"}},
    };
    for (const auto& c : cases) {
        StoreFixture f;
        f.load(c.seqs);
        Counted counted;
        ProfileContext context{f.store,         f.masks,    f.settings,
                               f.user_matrices, f.reporter, counted.progress};
        const std::string tree = write_tree(std::string("progress_") + c.name + ".dnd", c.tree);
        EXPECT_EQ(malign(context, tree), static_cast<int>(c.seqs.size())) << c.name;
        EXPECT_EQ(counts_drawn(counted.err.str()), c.counts) << c.name;
    }
}

TEST(MalignProgress, SeqalignCountsTheSequencesAdded) {
    StoreFixture f;
    f.load({"ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK", "ACDEFGHIK"});
    Counted counted;
    ProfileContext context{f.store,         f.masks,    f.settings,
                           f.user_matrices, f.reporter, counted.progress};
    const std::string tree =
        write_tree("progress_seqalign.dnd", "((s1:0.1,s2:0.1):0.1,(s3:0.1,s4:0.1):0.1);\n");
    // Sequences 1 and 2 are the alignment; 3 and 4 are added.
    EXPECT_EQ(seqalign(context, 1, tree), 4);
    EXPECT_EQ(counts_drawn(counted.err.str()), (std::vector<std::string>{"0/2", "1/2", "2/2"}));
}

} // namespace
} // namespace malvorn
