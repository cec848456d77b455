// Plot output: the PostScript drawing primitives, the page drawing and the Save Plot action.
//
// Contents: postScriptFontName; PostScriptPrimitives (preamble, move, line, text, measure,
// end); plot formats, names and messages; drawPlotPage, savePlotAs, savePlot.
#include "postscript.h"

#include "layout.h"
#include "output_file.h"
#include "rooting.h"
#include "text_format.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <strings.h>

namespace sylvot {

namespace {

// A page coordinate as PostScript gets it: the fractional part dropped. Values beyond the
// range of int (a tree with huge branch lengths) are held at its ends instead of overflowing.
int pageUnit(double value) {
    // NaN fails both range checks below, and converting it to int is undefined, so it is caught
    // first and becomes 0.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    // The cast truncates toward zero, so 12.9 gives 12 and -0.5 gives 0.
    return static_cast<int>(value);
}

// A text as a PostScript string body: '\', '(' and ')' are escaped so that a name or a file
// name holding them can't end the string early or break the file.
std::string postScriptString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The backslash is escaped along with the parentheses; otherwise one already in the text
        // would combine with the character after it. The text a(b) becomes a\(b\).
        if (c == '\\' || c == '(' || c == ')') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

} // namespace

// ============================================================================================
// Font name
// ============================================================================================

std::string postScriptFontName(const PlotFont& font) {
    std::string name = font.family;
    // The cast to unsigned char is needed because islower and toupper are undefined for negative
    // char values.
    if (!name.empty() && std::islower(static_cast<unsigned char>(name[0])))
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (char& c : name)
        if (c == ' ') c = '_';
    if (strcasecmp(font.style.c_str(), "bold") == 0) name += "-Bold";
    // This test runs after the bold suffix is added, so it matches only a name without one:
    // "times" gives Times-Roman, while bold "times" is already Times-Bold and stays so.
    if (strcasecmp(name.c_str(), "times") == 0) name += "-Roman";
    return name;
}

// ============================================================================================
// Primitives
// ============================================================================================

PostScriptPrimitives::PostScriptPrimitives(const PlotFont& font) : font_(font) {
    // print treats its first argument as a printf format, so the doubled percent sign comes out as
    // the single one that starts a PostScript file.
    print("%%!\n");
    print("1 setlinecap 1 setlinejoin 1 setlinewidth 0 setgray\n");
    print("/basefont /%s findfont %d scalefont def\n", postScriptFontName(font_).c_str(),
          pageUnit(font_.pointSize));
    print("basefont setfont\n");
    // Moves the origin to the page's lower-left corner, so every later coordinate is relative to
    // the page. The frame drawn next lies 10 units outside the 500 x 750 page, running from 40 to
    // 560 across and 40 to 810 up on the paper.
    print("50 50 translate\n");
    print("-10 -10 moveto 510 -10 lineto 510 760 lineto -10 760 lineto -10 -10 lineto stroke\n");
}

void PostScriptPrimitives::print(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    // The measuring pass uses up args, so the writing pass needs its own copy, taken beforehand.
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    if (n > 0) {
        const std::size_t at = text_.size();
        // vsnprintf also writes a terminating null, so one extra byte is reserved here and cut off
        // again after the write.
        text_.resize(at + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text_.data() + at, static_cast<std::size_t>(n) + 1, fmt, again);
        text_.resize(at + static_cast<std::size_t>(n));
    }
    va_end(again);
}

void PostScriptPrimitives::finish() {
    print("showpage\n");
}

void PostScriptPrimitives::moveTo(double x, double y) {
    print("%d %d moveto\n", pageUnit(x), pageUnit(y));
}

// stroke paints the segment and clears the current path, so each lineTo needs a moveTo before it.
void PostScriptPrimitives::lineTo(double x, double y) {
    print("%d %d lineto stroke\n", pageUnit(x), pageUnit(y));
}

// show paints from the current point, so a moveTo must come first. Escaping is applied last, to
// the text exactly as it will be printed.
void PostScriptPrimitives::drawText(const std::string& text) {
    print("(%s) show\n", postScriptString(undoubleAt(text)).c_str());
}

TextExtent PostScriptPrimitives::measureText(const std::string& text) {
    TextExtent extent;
    // An estimate from the byte count, without font metrics: 10 bytes at 14 points give 0.61 * 14
    // * 10 = 85.4.
    extent.width = postScriptCharWidth * font_.pointSize * static_cast<double>(text.size());
    extent.ascent = font_.pointSize;
    extent.descent = 0.0;
    return extent;
}

// ============================================================================================
// Save Plot
// ============================================================================================

PlotFormat plotFormatOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = fileName.rfind('.');
    // A dot before the last slash belongs to a directory, so "dir.v2/plot" has no extension. A
    // trailing dot gives an empty extension, which also ends as PostScript.
    if (dot == std::string::npos || dot < nameStart) return PlotFormat::PostScript;
    const std::string extension = fileName.substr(dot + 1);
    if (strcasecmp(extension.c_str(), "svg") == 0) return PlotFormat::Svg;
    if (strcasecmp(extension.c_str(), "pdf") == 0) return PlotFormat::Pdf;
    return PlotFormat::PostScript;
}

std::string defaultPlotFileName(const std::string& treeFileName) {
    return replaceExtension(treeFileName, ".ps");
}

std::string plotSavedMessage(PlotFormat format, const std::string& fileName) {
    switch (format) {
    case PlotFormat::Svg:
        return formatText(fmtSvgPlotSaved, fileName.c_str());
    case PlotFormat::Pdf:
        return formatText(fmtPdfPlotSaved, fileName.c_str());
    case PlotFormat::PostScript:
        break;
    }
    return formatText(fmtPlotSaved, fileName.c_str());
}

void drawPlotPage(PlotTree& tree, ViewerState& state, DrawingPrimitives& page) {
    if (!tree.loaded()) return;
    state.postScriptMode = true;
    clearLayoutItems(tree);
    // The layout starts from rootIndex(), so an unrooted tree gets its root first.
    if (!tree.rooted) placeRootOnBranch(tree);
    layoutSubtree(tree, state, page, noNode, tree.rootIndex(), 0.0);
    drawTree(tree, page, tree.treeFileName);
    state.postScriptMode = false;
    // The layout now holds page coordinates, which the screen must not reuse.
    state.needsLayout = true;
}

// Writes PostScript whatever the extension of fileName, so a caller offering other formats has to
// choose with plotFormatOf beforehand.
std::string savePlotAs(PlotTree& tree, ViewerState& state, const PlotFont& font,
                       const std::string& fileName) {
    if (!tree.loaded()) return std::string();
    PostScriptPrimitives page(font);
    drawPlotPage(tree, state, page);
    // Must come before text() is written out, or the file would lack its showpage.
    page.finish();
    if (!replaceFileContents(fileName, page.text()))
        return formatText(fmtCannotWrite, fileName.c_str());
    return plotSavedMessage(PlotFormat::PostScript, fileName);
}

std::string savePlot(PlotTree& tree, ViewerState& state, const PlotFont& font) {
    return savePlotAs(tree, state, font, defaultPlotFileName(tree.treeFileName));
}

} // namespace sylvot
