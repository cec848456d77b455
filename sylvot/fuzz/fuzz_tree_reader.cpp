// libFuzzer target of the tree viewer's reader: every input is read as a tree file; a tree
// that is accepted is laid out for the screen and for a page, rerooted on a few nodes chosen
// by the input's bytes, swapped, drawn again and saved (the text of Save Tree and of Save
// Plot's PostScript), and the saved tree is read back, which must give a tree of as many
// leaves. Aborts (through the sanitizers or a failed check) on any fault.
//
// Contents: MeasuringSurface, check, readBack, LLVMFuzzerTestOneInput.
#include "layout.h"
#include "plot_tree.h"
#include "postscript.h"
#include "rooting.h"
#include "text_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace sylvot;

// A screen-sized page whose texts measure 0.01 per character, 0.03 up and 0.01 down.
class MeasuringSurface : public DrawingPrimitives {
  public:
    double pageWidth() const override { return 1.0; }
    double pageHeight() const override { return 1.0; }
    void moveTo(double, double) override {}
    void lineTo(double, double) override {}
    void drawText(const std::string&) override {}
    TextExtent measureText(const std::string& text) override {
        return TextExtent{0.01 * static_cast<double>(text.size()), 0.03, 0.01};
    }
};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_tree_reader: %s\n", what);
        std::abort();
    }
}

// The text Save Tree writes for the tree as the last layout left it.
std::string savedText(const PlotTree& tree) {
    std::string text;
    const int root = tree.rootIndex();
    check(writeSubtree(tree, root, text), "a laid-out tree could not be written");
    const TreeNode& r = tree.nodes[static_cast<std::size_t>(root)];
    if (const std::string* label = labelBetween(tree, r.neighbour[0], r.neighbour[1]))
        text += *label;
    return undoubleAt(text) + ";\n";
}

void readBack(const PlotTree& tree) {
    PlotTree again;
    const std::string saved = savedText(tree);
    std::istringstream in(saved);
    const auto message = loadTreeFromStream(again, in, "again.njr");
    if (message || again.N != tree.N)
        std::fprintf(stderr, "fuzz_tree_reader: saved %s read back: %s\n", saved.c_str(),
                     message ? message->c_str() : "accepted");
    check(!message, "the saved tree is refused when read back");
    check(again.N == tree.N, "the saved tree read back has another number of leaves");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    PlotTree tree;
    std::istringstream in(input);
    if (loadTreeFromStream(tree, in, "fuzz.ph")) {
        check(!tree.loaded() && tree.nodes.empty(), "a refused tree was left behind");
        return 0;
    }
    check(tree.loaded() && tree.N >= 2, "an accepted tree has fewer than three leaves");

    ViewerState state;
    MeasuringSurface screen;
    layoutTree(tree, state, screen);
    drawTree(tree, screen, tree.treeFileName);
    check(tree.clickTargets.size() == static_cast<std::size_t>(tree.N),
          "Show tree mode has one click target per internal node");
    readBack(tree);

    // Reroot and swap on nodes chosen by the input's first bytes.
    const int nodes = 2 * tree.N + 1;
    for (std::size_t i = 0; i < size && i < 6; ++i) {
        const int k = 1 + static_cast<int>(data[i]) % nodes;
        if (i % 2 == 0) {
            state.mode = Mode::NewOutgroup;
            chooseOutgroup(tree, k);
        } else {
            state.mode = Mode::SwapNodes;
            requestSwap(tree, state, k);
        }
        layoutTree(tree, state, screen);
        drawTree(tree, screen, tree.treeFileName);
    }
    state.mode = Mode::ShowTree;
    state.swapRequest = 0;
    state.showBranchLengths = true;
    layoutTree(tree, state, screen);
    drawTree(tree, screen, tree.treeFileName);
    readBack(tree);

    // Save Plot's page, drawn the way the PostScript file is written.
    PostScriptPrimitives page(PlotFont{"Helvetica", "", 14.0});
    drawPlotPage(tree, state, page);
    page.finish();
    check(page.text().size() > 0 && page.text().rfind("showpage\n") == page.text().size() - 9,
          "the PostScript page does not end with showpage");
    return 0;
}
