// PostScript output: the PostScript drawing primitives and the Save Plot action.
//
// Contents: PlotFont, postScriptFontName, PostScriptPrimitives, savePlot and its messages.
#pragma once

#include "drawing_primitives.h"
#include "plot_tree.h"
#include "viewer_state.h"

#include <cstdio>
#include <string>

namespace sylvot {

inline constexpr double postScriptPageWidth = 500.0;
inline constexpr double postScriptPageHeight = 750.0;
// Average character width as a fraction of the point size.
inline constexpr double postScriptCharWidth = 0.61;
// printf format: the PostScript file name.
inline constexpr const char* fmtPlotSaved = "Tree plot is now in PostScript file %s";

// The plot window's font as the kit reports it.
struct PlotFont {
    std::string family = "Helvetica";
    std::string style;
    double pointSize = 14.0;
};

// PostScript font name: family with a lower-case first letter raised and spaces made '_',
// "-Bold" for style "bold" (any case), "-Roman" for a plain "times".
std::string postScriptFontName(const PlotFont& font);

// Writes the PostScript forms of the primitives to an open file; measures without one.
class PostScriptPrimitives : public DrawingPrimitives {
  public:
    explicit PostScriptPrimitives(const PlotFont& font);
    ~PostScriptPrimitives() override;
    PostScriptPrimitives(const PostScriptPrimitives&) = delete;
    PostScriptPrimitives& operator=(const PostScriptPrimitives&) = delete;

    // Opens (replacing) fileName and writes the preamble; false when it can't be opened.
    bool open(const std::string& fileName);
    // Writes "showpage" and closes the file; false when writing failed.
    bool finish();

    double pageWidth() const override { return postScriptPageWidth; }
    double pageHeight() const override { return postScriptPageHeight; }
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void drawText(const std::string& text) override;
    TextExtent measureText(const std::string& text) override;

  private:
    PlotFont font_;
    std::FILE* file_ = nullptr;
};

// Save Plot: lays the tree out again for the page (reusing the display texts, root and node
// order of the last screen layout), writes replaceExtension(treeFileName, ".ps") and returns
// the message to show (saved, or "Sorry: cannot write to file %s"). Leaves the click targets
// in page coordinates and sets state.needsLayout. Returns an empty text (and does nothing)
// when no tree is loaded; expects a tree laid out for the screen at least once.
std::string savePlot(PlotTree& tree, ViewerState& state, const PlotFont& font);

} // namespace sylvot
