// The tree runs as the command line and the menus start them: refusals, proposed file names,
// and the keyboard questions between the steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "aligned_program.h"
#include "frame/tree_run_control.h"

namespace malvorn {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() / ("tree_run_control_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

// Four sequences of one letter each: with the correction every distance is out of range, in
// the full data and in every sample, so both warnings come.
std::vector<std::pair<std::string, std::string>> saturating_dna() {
    return {{"a", "AAAA"}, {"c", "CCCC"}, {"g", "GGGG"}, {"t", "TTTT"}};
}

TEST(TreeRunControl, RefusalsComeBeforeAnyFileIsAskedFor) {
    test::AlignedProgram tree({{"one", "ACDE"}}, false, "never.ph\n");
    tree.program.settings.usemenu = true;
    std::string ph, nj, dst;
    phylogenetic_tree(tree.program, ph, nj, dst);
    EXPECT_EQ(tree.out.str(), "\n\nERROR: Alignment has only 1 sequences\n\n");
    EXPECT_EQ(ph, "");

    test::AlignedProgram boot({{"a", "ACDE"}, {"b", "ACDE"}, {"c", "ACDE"}}, false, "never\n");
    boot.program.settings.usemenu = true;
    bootstrap_tree(boot.program, ph, nj);
    EXPECT_EQ(boot.out.str(), "\n\nERROR: Alignment has only 3 sequences\n\n");
}

TEST(TreeRunControl, TreeRunWithMenusProposesNamesAndWaitsAfterTheWarning) {
    // Answers: the report's, the tree's and the matrix's names (proposed), RETURN after the
    // warning.
    test::AlignedProgram p(saturating_dna(), true, "\n\n\n\n");
    TempDir dir;
    Settings& s = p.program.settings;
    s.usemenu = true;
    s.kimura = true;
    s.output_tree_malvorn = s.output_tree_distances = true;
    p.program.store.seqname = dir.file("t.aln");
    std::string ph, nj, dst;
    phylogenetic_tree(p.program, ph, nj, dst);
    EXPECT_EQ(nj, dir.file("t.nj"));
    EXPECT_EQ(ph, dir.file("t.ph"));
    EXPECT_EQ(dst, dir.file("t.dst"));
    const std::string out = p.out.str();
    const auto warning = out.find("\n WARNING: 6 of the distances out of a total of 6");
    const auto wait = out.find("Press [RETURN] to continue: ");
    const auto created = out.find("\nPhylogenetic tree file created:   [" + nj + "]");
    ASSERT_NE(warning, std::string::npos) << out;
    ASSERT_NE(wait, std::string::npos) << out;
    ASSERT_NE(created, std::string::npos) << out;
    EXPECT_LT(warning, wait);
    EXPECT_LT(wait, created);
    EXPECT_NE(read_file(dst).find("     4"), std::string::npos);
}

TEST(TreeRunControl, BootstrapWithMenusAsksForSeedAndTrialsAndWaitsAfterWarnings) {
    // Answers: the report's and the tree's file names (proposed), RETURN after the full-data
    // warning, seed 7, 20 trials, RETURN after the trials' warning.
    test::AlignedProgram p(saturating_dna(), true, "\n\n\n7\n20\n\n");
    TempDir dir;
    Settings& s = p.program.settings;
    s.usemenu = true;
    s.kimura = true;
    s.output_tree_malvorn = true;
    p.program.store.seqname = dir.file("t.aln");
    std::string phb, njb;
    bootstrap_tree(p.program, phb, njb);

    EXPECT_EQ(njb, dir.file("t.njb"));
    EXPECT_EQ(phb, dir.file("t.phb"));
    EXPECT_EQ(s.boot_ran_seed, 7u);
    EXPECT_EQ(s.boot_ntrials, 20);
    const std::string out = p.out.str();
    // In this order: the full data's warning, the wait, the seed, the trials, the dots, the
    // trials' warning, the wait, the announcements.
    const std::string wait = "Press [RETURN] to continue: ";
    std::size_t at = 0;
    for (const std::string& part :
         {std::string("\n WARNING: 6 of the distances out of a total of 6"), wait,
          std::string("\n\nEnter seed no. for random number generator  (1..1000)    [111]: "),
          std::string("\n\nEnter number of bootstrap trials  (1..10000)    [1000]: "),
          std::string("\n\nEach dot represents 10 trials\n\n.."),
          std::string("\n WARNING: 120 of the distances out of a total of 6 times 20"), wait,
          "\nBootstrap output file completed       [" + njb + "]",
          "\nBootstrap output file completed       [" + phb + "]"}) {
        const auto found = out.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in\n" << out;
        at = found + part.size();
    }
    EXPECT_NE(read_file(njb).find("\n Random number generator seed =       7\n"),
              std::string::npos);
    EXPECT_NE(read_file(njb).find("\n Number of bootstrap trials   =      20\n"),
              std::string::npos);
}

} // namespace
} // namespace malvorn
