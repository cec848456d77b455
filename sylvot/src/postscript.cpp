// PostScript output: the PostScript drawing primitives and the Save Plot action.
//
// Contents: postScriptFontName; PostScriptPrimitives (preamble, move, line, text, measure,
// end); savePlot.
#include "postscript.h"

#include "layout.h"
#include "rooting.h"
#include "text_format.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <strings.h>

namespace sylvot {

namespace {

// A page coordinate as PostScript gets it: the fractional part dropped. Values beyond the
// range of int (a tree with huge branch lengths) are held at its ends instead of overflowing.
int pageUnit(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// A text as a PostScript string body: '\', '(' and ')' are escaped so that a name or a file
// name holding them can't end the string early or break the file.
std::string postScriptString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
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
    if (!name.empty() && std::islower(static_cast<unsigned char>(name[0])))
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (char& c : name)
        if (c == ' ') c = '_';
    if (strcasecmp(font.style.c_str(), "bold") == 0) name += "-Bold";
    if (strcasecmp(name.c_str(), "times") == 0) name += "-Roman";
    return name;
}

// ============================================================================================
// Primitives
// ============================================================================================

PostScriptPrimitives::PostScriptPrimitives(const PlotFont& font) : font_(font) {}

PostScriptPrimitives::~PostScriptPrimitives() {
    if (file_ != nullptr) std::fclose(file_);
}

bool PostScriptPrimitives::open(const std::string& fileName) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::fopen(fileName.c_str(), "w");
    if (file_ == nullptr) return false;
    std::fprintf(file_, "%%!\n");
    std::fprintf(file_, "1 setlinecap 1 setlinejoin 1 setlinewidth 0 setgray\n");
    std::fprintf(file_, "/basefont /%s findfont %d scalefont def\n",
                 postScriptFontName(font_).c_str(), pageUnit(font_.pointSize));
    std::fprintf(file_, "basefont setfont\n");
    std::fprintf(file_, "50 50 translate\n");
    std::fprintf(file_, "-10 -10 moveto 510 -10 lineto 510 760 lineto -10 760 lineto -10 -10 "
                        "lineto stroke\n");
    return true;
}

bool PostScriptPrimitives::finish() {
    if (file_ == nullptr) return false;
    std::fprintf(file_, "showpage\n");
    const bool failed = std::ferror(file_) != 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed;
}

void PostScriptPrimitives::moveTo(double x, double y) {
    if (file_ != nullptr) std::fprintf(file_, "%d %d moveto\n", pageUnit(x), pageUnit(y));
}

void PostScriptPrimitives::lineTo(double x, double y) {
    if (file_ != nullptr) std::fprintf(file_, "%d %d lineto stroke\n", pageUnit(x), pageUnit(y));
}

void PostScriptPrimitives::drawText(const std::string& text) {
    if (file_ != nullptr)
        std::fprintf(file_, "(%s) show\n", postScriptString(undoubleAt(text)).c_str());
}

TextExtent PostScriptPrimitives::measureText(const std::string& text) {
    TextExtent extent;
    extent.width = postScriptCharWidth * font_.pointSize * static_cast<double>(text.size());
    extent.ascent = font_.pointSize;
    extent.descent = 0.0;
    return extent;
}

// ============================================================================================
// Save Plot
// ============================================================================================

std::string savePlot(PlotTree& tree, ViewerState& state, const PlotFont& font) {
    if (!tree.loaded()) return std::string();
    state.postScriptMode = true;
    PostScriptPrimitives page(font);
    clearLayoutItems(tree);
    if (!tree.rooted) placeRootOnBranch(tree);
    layoutSubtree(tree, state, page, noNode, tree.rootIndex(), 0.0);

    const std::string name = replaceExtension(tree.treeFileName, ".ps");
    std::string message;
    if (!page.open(name)) {
        message = formatText(fmtCannotWrite, name.c_str());
    } else {
        drawTree(tree, page, tree.treeFileName);
        message = page.finish() ? formatText(fmtPlotSaved, name.c_str())
                                : formatText(fmtCannotWrite, name.c_str());
    }
    state.postScriptMode = false;
    state.needsLayout = true;
    return message;
}

} // namespace sylvot
