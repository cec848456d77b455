// Tests of writing output files through a temporary file: complete files replace earlier
// ones, failed writes leave them untouched and leave no temporary file behind.
#include "core_test_support.h"
#include "layout.h"
#include "output_file.h"
#include "postscript.h"
#include "rooting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace sylvot {
namespace {

using test::FileSizeLimit;
using test::loadText;
using test::readFile;
using test::RecordingSurface;
using test::TempDir;

// Sorted because directory_iterator yields names in no specified order. The tests compare the
// complete list with the expected one, so a leftover temporary file is caught whatever it is
// called.
std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, WritesAndReplacesLeavingOnlyTheTarget) {
    TempDir dir;
    const std::string target = dir.file("out.njr");
    ASSERT_TRUE(replaceFileContents(target, "first\n"));
    EXPECT_EQ(readFile(target), "first\n");
    // The target exists by now, so this call has to replace a file: 100000 bytes take the place of
    // 6. The comparison below is exact, so a write cut short would fail it.
    ASSERT_TRUE(replaceFileContents(target, std::string(100000, 'x')));
    EXPECT_EQ(readFile(target), std::string(100000, 'x'));
    EXPECT_EQ(entries(dir.file("")), std::vector<std::string>{"out.njr"});
}

TEST(ReplaceFile, KeepsTheReplacedFilesPermissionsAndGivesNewOnesTheUsualOnes) {
    TempDir dir;
    const std::string target = dir.file("kept.ps");
    ASSERT_TRUE(replaceFileContents(target, "a"));
    // The mask can be read only by setting it, so it is set to 0 and put back at once. A new file
    // should get 0666 without the mask's bits: a mask of 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // Under a mask of 022 a new file would get 0644, so finding 0640 after the second call shows
    // that the mode was carried over from the replaced file.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(replaceFileContents(target, "b"));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReplaceFile, ThroughASymbolicLinkTheFileItPointsToIsReplaced) {
    TempDir dir;
    ASSERT_TRUE(replaceFileContents(dir.file("real.njr"), "old\n"));
    // The link's target is relative, so it is resolved from the directory holding the link, not
    // from the working directory.
    std::filesystem::create_symlink("real.njr", dir.file("link.njr"));
    ASSERT_TRUE(replaceFileContents(dir.file("link.njr"), "new\n"));
    // is_symlink() examines the link itself without following it, so this fails if a plain file
    // was put in the link's place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.njr")));
    EXPECT_EQ(readFile(dir.file("real.njr")), "new\n");
    EXPECT_EQ(entries(dir.file("")), (std::vector<std::string>{"link.njr", "real.njr"}));
}

TEST(ReplaceFile, FailuresLeaveTheEarlierFileAndNoTemporaryFile) {
    TempDir dir;
    // A directory that does not exist.
    EXPECT_FALSE(replaceFileContents(dir.file("missing/out.ps"), "x"));
    // A directory in the way of the target.
    std::filesystem::create_directory(dir.file("taken.ps"));
    EXPECT_FALSE(replaceFileContents(dir.file("taken.ps"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.ps")));
    // The disk fills up half way through the new file.
    const std::string target = dir.file("full.njr");
    ASSERT_TRUE(replaceFileContents(target, "earlier tree\n"));
    {
        // The limit object lives for this block alone. The earlier 13 bytes were written before it
        // existed; the 10000 bytes now run past 4096.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(replaceFileContents(target, std::string(10000, 'y')));
    }
    EXPECT_EQ(readFile(target), "earlier tree\n");
    // taken.ps is the directory made above. The first failed call must not have created the
    // directory "missing" either.
    EXPECT_EQ(entries(dir.file("")), (std::vector<std::string>{"full.njr", "taken.ps"}));
}

TEST(ReplaceFile, SaveTreeAndSavePlotReportAFailedWriteAndKeepTheEarlierFiles) {
    TempDir dir;
    PlotTree tree;
    // loadText gives back a message on refusal and nothing on success, hence ASSERT_FALSE. The
    // name passed here supplies the stem of t.njr and t.ps.
    ASSERT_FALSE(loadText(tree, "((a,b),(c,d));", dir.file("t.ph")));
    ViewerState state;
    RecordingSurface screen;
    layoutTree(tree, state, screen);
    ASSERT_EQ(saveRootedTree(tree), "Rooted tree is now in file " + dir.file("t.njr"));
    ASSERT_EQ(savePlot(tree, state, PlotFont{}),
              "Tree plot is now in PostScript file " + dir.file("t.ps"));
    const std::string njr = readFile(dir.file("t.njr"));
    const std::string ps = readFile(dir.file("t.ps"));
    // Another tree under the same name, saved onto a disk that is full after 10 bytes.
    ASSERT_FALSE(loadText(tree, "((a,b),(c,(d,e)));", dir.file("t.ph")));
    layoutTree(tree, state, screen);
    {
        FileSizeLimit limit(10);
        EXPECT_EQ(saveRootedTree(tree), "Sorry: cannot write to file " + dir.file("t.njr"));
        EXPECT_EQ(savePlot(tree, state, PlotFont{}),
                  "Sorry: cannot write to file " + dir.file("t.ps"));
    }
    EXPECT_EQ(readFile(dir.file("t.njr")), njr);
    EXPECT_EQ(readFile(dir.file("t.ps")), ps);
    // t.ph is not in the list: the name was used to derive the output names, and no file was left
    // under it.
    EXPECT_EQ(entries(dir.file("")), (std::vector<std::string>{"t.njr", "t.ps"}));
}

// ============================================================================================
// Plot formats and names
// ============================================================================================

TEST(PlotFormats, ChosenByTheLastExtensionInAnyCase) {
    // The extension is looked for in the last path component, so dir.svg/tree has none. A missing
    // or unlisted extension, such as .eps, falls back to PostScript.
    const struct {
        const char* name;
        PlotFormat format;
    } cases[] = {
        {"tree.ps", PlotFormat::PostScript},  {"tree.svg", PlotFormat::Svg},
        {"tree.SVG", PlotFormat::Svg},        {"tree.pdf", PlotFormat::Pdf},
        {"t.pdf.ps", PlotFormat::PostScript}, {"t.ps.Pdf", PlotFormat::Pdf},
        {"tree", PlotFormat::PostScript},     {"dir.svg/tree", PlotFormat::PostScript},
        {"tree.eps", PlotFormat::PostScript},
    };
    for (const auto& c : cases) EXPECT_EQ(plotFormatOf(c.name), c.format) << c.name;
    // The part after the last dot is exchanged, so ".node100" stays in the name.
    EXPECT_EQ(defaultPlotFileName("pk.node100.phb"), "pk.node100.ps");
    EXPECT_EQ(plotSavedMessage(PlotFormat::Svg, "a.svg"), "Tree plot is now in SVG file a.svg");
    EXPECT_EQ(plotSavedMessage(PlotFormat::Pdf, "a.pdf"), "Tree plot is now in PDF file a.pdf");
    EXPECT_EQ(plotSavedMessage(PlotFormat::PostScript, "a.ps"),
              "Tree plot is now in PostScript file a.ps");
}

} // namespace
} // namespace sylvot
