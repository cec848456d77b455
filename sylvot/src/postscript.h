// Plot output: the PostScript drawing primitives, the page drawing shared by every plot
// format, and the Save Plot action.
//
// Contents: PlotFont, postScriptFontName, PostScriptPrimitives, PlotFormat, plotFormatOf,
// defaultPlotFileName, plotSavedMessage, drawPlotPage, savePlot, savePlotAs and their
// messages.
//
// Save Plot draws the tree on a page of 500 x 750 points (50 points from the paper's edges)
// through the same layout and drawing code as the screen. PostScript is written here; SVG and
// PDF pages are drawn by the window kit's page primitives over the same drawPlotPage.
#pragma once

#include "drawing_primitives.h"
#include "plot_tree.h"
#include "viewer_state.h"

#include <string>

namespace sylvot {

inline constexpr double postScriptPageWidth = 500.0;
inline constexpr double postScriptPageHeight = 750.0;
// Average character width as a fraction of the point size.
inline constexpr double postScriptCharWidth = 0.61;
// Distance of the page from the paper's lower-left corner, in points.
inline constexpr double plotPageMargin = 50.0;
// printf formats: the plot file name.
inline constexpr const char* fmtPlotSaved = "Tree plot is now in PostScript file %s";
inline constexpr const char* fmtSvgPlotSaved = "Tree plot is now in SVG file %s";
inline constexpr const char* fmtPdfPlotSaved = "Tree plot is now in PDF file %s";

// The plot window's font as the kit reports it.
struct PlotFont {
    std::string family = "Helvetica";
    std::string style;
    double pointSize = 14.0;
};

// PostScript font name: family with a lower-case first letter raised and spaces made '_',
// "-Bold" for style "bold" (any case), "-Roman" for a plain "times".
std::string postScriptFontName(const PlotFont& font);

// Builds the PostScript text of one page: the preamble when made, the forms of the
// primitives as they are called, "showpage" at finish. Measures without any output.
class PostScriptPrimitives : public DrawingPrimitives {
  public:
    // Starts the text with the preamble for font.
    explicit PostScriptPrimitives(const PlotFont& font);

    // Ends the page ("showpage").
    void finish();
    // The text so far (the whole file after finish).
    const std::string& text() const { return text_; }

    double pageWidth() const override { return postScriptPageWidth; }
    double pageHeight() const override { return postScriptPageHeight; }
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void drawText(const std::string& text) override;
    TextExtent measureText(const std::string& text) override;

  private:
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    PlotFont font_;
    std::string text_;
};

// ============================================================================================
// Save Plot
// ============================================================================================

// The formats Save Plot writes.
enum class PlotFormat { PostScript, Svg, Pdf };

// The format for a plot file name, from the extension after the last '.' of the name's last
// path component, in any case: "svg" gives SVG, "pdf" PDF, anything else (".ps", ".eps", no
// extension at all) PostScript.
PlotFormat plotFormatOf(const std::string& fileName);

// The name Save Plot proposes: the tree file name with its last extension replaced by ".ps".
std::string defaultPlotFileName(const std::string& treeFileName);

// The message after a plot was written to fileName in format.
std::string plotSavedMessage(PlotFormat format, const std::string& fileName);

// Lays the tree out again for page (reusing the display texts, root and node order of the
// last screen layout; state.postScriptMode is on meanwhile) and draws it with the tree file
// name as title. Leaves the click targets in page coordinates and sets state.needsLayout, so
// the next repaint lays the tree out for the screen again. Requires a loaded tree laid out for
// the screen at least once. Cost O(L).
void drawPlotPage(PlotTree& tree, ViewerState& state, DrawingPrimitives& page);

// Save Plot as PostScript to fileName: drawPlotPage on PostScript primitives, then the text
// is written through a temporary file renamed over fileName once complete
// (replaceFileContents). Returns the message to show: saved, or "Sorry: cannot write to file
// %s" (nothing written, an earlier file of that name untouched). Returns an empty text (and
// does nothing) when no tree is loaded.
std::string savePlotAs(PlotTree& tree, ViewerState& state, const PlotFont& font,
                       const std::string& fileName);

// savePlotAs to defaultPlotFileName(tree.treeFileName).
std::string savePlot(PlotTree& tree, ViewerState& state, const PlotFont& font);

} // namespace sylvot
