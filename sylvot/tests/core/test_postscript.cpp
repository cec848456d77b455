// Tests of PostScript output: the preamble, font names, file names, text forms, the page
// transform, failures, and rendering by Ghostscript.
#include "core_test_support.h"
#include "layout.h"
#include "postscript.h"
#include "rooting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace sylvot {
namespace {

using test::loadText;
using test::readFile;
using test::RecordingSurface;
using test::TempDir;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Loads, lays out for the screen, and saves the plot; returns the file's text.
std::string savedPlot(const TempDir& dir, const std::string& tree_text, const PlotFont& font,
                      const std::string& name = "tree.ph") {
    PlotTree tree;
    EXPECT_FALSE(loadText(tree, tree_text, dir.file(name)));
    ViewerState state;
    RecordingSurface screen;
    layoutTree(tree, state, screen);
    const std::string message = savePlot(tree, state, font);
    EXPECT_EQ(message,
              "Tree plot is now in PostScript file " + replaceExtension(dir.file(name), ".ps"));
    return readFile(replaceExtension(dir.file(name), ".ps"));
}

// ============================================================================================
// Preamble and body
// ============================================================================================

TEST(PostScript, PreambleForHelvetica14AndTitle) {
    TempDir dir;
    const std::string text = savedPlot(dir, "((a:1,b:1):1,c:2);", PlotFont{"Helvetica", "", 14});
    const auto ls = lines(text);
    ASSERT_GE(ls.size(), 8u);
    EXPECT_EQ(ls[0], "%!");
    EXPECT_EQ(ls[1], "1 setlinecap 1 setlinejoin 1 setlinewidth 0 setgray");
    EXPECT_EQ(ls[2], "/basefont /Helvetica findfont 14 scalefont def");
    EXPECT_EQ(ls[3], "basefont setfont");
    EXPECT_EQ(ls[4], "50 50 translate");
    EXPECT_EQ(ls[5], "-10 -10 moveto 510 -10 lineto 510 760 lineto -10 760 lineto -10 -10 "
                     "lineto stroke");
    EXPECT_EQ(ls.back(), "showpage");
    // h is the point size: the title is drawn after the move 0 736 moveto.
    const std::string title = "0 736 moveto\n(" + dir.file("tree.ph") + ") show\n";
    EXPECT_NE(text.find(title), std::string::npos);
    // Every line item is a move followed by one stroked line; texts follow the lines.
    EXPECT_EQ(ls[6].substr(ls[6].size() - 6), "moveto");
    EXPECT_EQ(ls[7].substr(ls[7].size() - 13), "lineto stroke");
    EXPECT_LT(text.rfind("lineto stroke", text.find(") show")), text.find(") show"));
}

TEST(PostScript, TreeCoordinatesMapOntoThePage) {
    // (a,b,c): c at tree (2, 0). Widest text 1 character: right = 500 - 0.61 * 14; h = 14;
    // c is at X = right, Y = 14 - 7 (centred).
    TempDir dir;
    const std::string text = savedPlot(dir, "(a,b,c);", PlotFont{"Helvetica", "", 14});
    const int right = static_cast<int>(500 - 0.61 * 14);
    EXPECT_NE(text.find(std::to_string(right) + " 7 moveto\n(c) show\n"), std::string::npos);
    // The root's vertical line from (0, 0) to (0, 750 in tree units): page 0 14 to 0 y.
    const int y750 = static_cast<int>(14 + 750 * (750 - 28 - 14) / 1000.0);
    EXPECT_NE(text.find("0 14 moveto\n0 " + std::to_string(y750) + " lineto stroke\n"),
              std::string::npos);
}

TEST(PostScript, TransformMultipliesBeforeItDivides) {
    // ((a,b),(c,d)): leaf spacing 1000 / 3, so b lies at tree y 333.33... and c at 666.66....
    // Helvetica 14: h = 14, top - h = 750 - 28 - 14 = 708, and Y = 14 + y * 708 / 1000 gives
    // 250 for b and 486 for c (235999.99... / 1000 rounds to 236). Scaling by 708 / 1000
    // first gives 249.99... and 485.99..., one unit lower once the fraction is dropped.
    // X: right = 500 - 8.54; x 1 maps to 0.01 + 491.45 / 2, x 2 to 491.46.
    TempDir dir;
    const std::string text = savedPlot(dir, "((a,b),(c,d));", PlotFont{"Helvetica", "", 14});
    for (const char* expected :
         {"245 250 moveto\n491 250 lineto stroke\n", "245 486 moveto\n491 486 lineto stroke\n",
          "491 243 moveto\n(b) show\n", "491 479 moveto\n(c) show\n", "491 715 moveto\n(d) show\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(PostScript, WidestTextMovesTheRightEdge) {
    TempDir dir;
    PlotTree tree;
    ASSERT_FALSE(loadText(tree, "((a,abcdefghij),c);", dir.file("w.ph")));
    ViewerState state;
    RecordingSurface screen;
    layoutTree(tree, state, screen);
    savePlot(tree, state, PlotFont{"Courier", "", 10});
    EXPECT_DOUBLE_EQ(tree.areaRight, 500 - 0.61 * 10 * 10);
    EXPECT_DOUBLE_EQ(tree.textHeight, 10.0);
    EXPECT_TRUE(state.needsLayout);
    EXPECT_FALSE(state.postScriptMode);
}

TEST(PostScript, AtIsWrittenOnceAndParenthesesAreEscaped) {
    TempDir dir;
    const std::string text =
        savedPlot(dir, "((a@b,c),d);", PlotFont{"Helvetica", "", 14}, "odd(name.ph");
    EXPECT_NE(text.find("(a@b) show\n"), std::string::npos);
    EXPECT_NE(text.find("odd\\(name.ph) show\n"), std::string::npos);
}

TEST(PostScript, ScaleBarOnlyWithLengths) {
    TempDir dir;
    EXPECT_NE(savedPlot(dir, "((a:0.25,b:0.5):0,c:0.1);", PlotFont{}).find("(0.05) show"),
              std::string::npos);
    const std::string plain = savedPlot(dir, "((a,b),c);", PlotFont{}, "plain.ph");
    // Three names and the title only.
    std::size_t shows = 0;
    for (std::size_t p = plain.find(") show"); p != std::string::npos;
         p = plain.find(") show", p + 1))
        ++shows;
    EXPECT_EQ(shows, 4u);
}

// ============================================================================================
// Names
// ============================================================================================

TEST(PostScriptNames, FontNames) {
    const struct {
        PlotFont font;
        const char* name;
    } cases[] = {
        {{"times", "bold", 12}, "Times-Bold"},
        {{"times", "", 12}, "Times-Roman"},
        {{"Times", "BOLD", 12}, "Times-Bold"},
        {{"times", "italic", 12}, "Times-Roman"},
        {{"new century schoolbook", "", 12}, "New_century_schoolbook"},
        {{"helvetica", "Bold", 12}, "Helvetica-Bold"},
        {{"Courier", "", 12}, "Courier"},
    };
    for (const auto& c : cases) EXPECT_EQ(postScriptFontName(c.font), c.name) << c.font.family;
}

TEST(PostScriptNames, FileNamesAndSizeFromTheFont) {
    TempDir dir;
    for (const std::string name : {"tree.nj", "mytree"}) {
        const std::string text =
            savedPlot(dir, "((a,b),c);", PlotFont{"times", "bold", 12.7}, name);
        EXPECT_EQ(lines(text)[2], "/basefont /Times-Bold findfont 12 scalefont def");
    }
    EXPECT_EQ(replaceExtension("tree.nj", ".ps"), "tree.ps");
    EXPECT_EQ(replaceExtension("mytree", ".ps"), "mytree.ps");
    EXPECT_FALSE(readFile(dir.file("tree.ps")).empty());
    EXPECT_FALSE(readFile(dir.file("mytree.ps")).empty());
}

TEST(PostScriptFailures, CannotWriteAndNoTree) {
    PlotTree tree;
    ViewerState state;
    EXPECT_EQ(savePlot(tree, state, PlotFont{}), "");
    ASSERT_FALSE(loadText(tree, "((a,b),c);", "/nonexistent-dir/t.ph"));
    RecordingSurface screen;
    layoutTree(tree, state, screen);
    EXPECT_EQ(savePlot(tree, state, PlotFont{}),
              "Sorry: cannot write to file /nonexistent-dir/t.ps");
    EXPECT_FALSE(state.postScriptMode);
    EXPECT_TRUE(state.needsLayout);
}

// ============================================================================================
// Rendering by Ghostscript
// ============================================================================================

bool haveGhostscript() {
    return std::system("command -v gs > /dev/null 2>&1") == 0;
}

// Reads a binary PGM (P5, maxval 255) written by Ghostscript; '#' comment lines may follow
// the magic number.
bool readPgm(const std::string& name, int& width, int& height, std::string& pixels) {
    const std::string data = readFile(name);
    std::istringstream in(data);
    auto token = [&in]() {
        std::string word;
        while (in >> word) {
            if (word[0] != '#') return word;
            std::string rest;
            std::getline(in, rest);
        }
        return std::string();
    };
    const std::string magic = token();
    width = std::atoi(token().c_str());
    height = std::atoi(token().c_str());
    const int maxval = std::atoi(token().c_str());
    in.get();
    if (magic != "P5" || maxval != 255 || width <= 0 || height <= 0) return false;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return static_cast<std::size_t>(in.gcount()) == pixels.size();
}

TEST(PostScriptRendering, GhostscriptDrawsTheTree) {
    if (!haveGhostscript()) GTEST_SKIP() << "gs not installed";
    TempDir dir;
    savedPlot(dir, "(((a:0.1,b@x:0.2)95:0.1,c:0.3):0.05,(d:0.2,e:0.1)80:0.1,f:0.4);",
              PlotFont{"times", "bold", 14}, "render.ph");
    const std::string ps = dir.file("render.ps");
    const std::string png = dir.file("render.png");
    const std::string pgm = dir.file("render.pgm");
    const std::string log = dir.file("gs.log");
    const std::string common = "gs -q -dSAFER -dBATCH -dNOPAUSE -dDEVICEWIDTHPOINTS=612 "
                               "-dDEVICEHEIGHTPOINTS=792 -r72 ";
    ASSERT_EQ(std::system((common + "-sDEVICE=png16m -sOutputFile=" + png + " " + ps + " > " + log +
                           " 2>&1")
                              .c_str()),
              0)
        << readFile(log);
    EXPECT_EQ(readFile(log), "");
    EXPECT_FALSE(readFile(png).empty());
    ASSERT_EQ(std::system((common + "-sDEVICE=pgmraw -sOutputFile=" + pgm + " " + ps + " > " + log +
                           " 2>&1")
                              .c_str()),
              0)
        << readFile(log);
    int width = 0;
    int height = 0;
    std::string pixels;
    ASSERT_TRUE(readPgm(pgm, width, height, pixels));
    ASSERT_EQ(width, 612);
    ASSERT_EQ(height, 792);
    // Dark pixels inside the frame (page points 50..550 across, 50..800 up; the frame lies
    // 10 points outside): the branches and names of the tree.
    int dark = 0;
    for (int row = 792 - 790; row < 792 - 60; ++row)
        for (int col = 60; col < 540; ++col)
            if (static_cast<unsigned char>(pixels[static_cast<std::size_t>(row * width + col)]) <
                128)
                ++dark;
    EXPECT_GT(dark, 500);
}

} // namespace
} // namespace sylvot
