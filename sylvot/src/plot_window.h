// The tree viewer program: its window's interface description, start-up, the callback of
// every control, the click handling and the three modes.
//
// Contents: choice and object names, interfaceDescription, PlotWindow, runSylvot.
//
// One PlotWindow holds the whole program state: the kit with its objects, the one plot tree,
// the viewer state the tree operations read (mode, swap request, branch lengths shown, layout
// needed, PostScript mode, visible window) and the tree file name. Everything after start-up
// happens in kit callbacks called from the input loop: the controls, their keys (Ctrl+O Open,
// Ctrl+S Save Tree, Ctrl+P Save Plot, Ctrl+Q Exit, + Magnify, - Reduce) and the mouse wheel
// over the plot (scroll; with Ctrl, magnify and reduce).
#pragma once

#include "kit/kit.h"
#include "kit/screen_primitives.h"
#include "plot_tree.h"
#include "viewer_state.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sylvot {

// ============================================================================================
// Names the program and its users see
// ============================================================================================

inline constexpr const char* choiceShowTree = "Show tree";
inline constexpr const char* choiceNewOutgroup = "New outgroup";
inline constexpr const char* choiceSwapNodes = "Swap nodes";
inline constexpr const char* clickHint = "Click on @bold(#)'s to modify tree.";
inline constexpr const char* openPrompt = "Type/Find tree file name";
inline constexpr const char* openInitialText = ".nj";
// Words of the command line passed on to the program after its own name.
inline constexpr std::size_t maxCommandWords = 19;
// Save Plot asks for the plot file's name; its extension chooses the format.
inline constexpr const char* savePlotPrompt = "Save the plot as (.ps, .svg or .pdf):";
inline constexpr std::size_t maxPlotFileNameLength = 1024;

// Keys that act as the controls (while the control is visible).
inline constexpr const char* keysOpen = "Ctrl+O";
inline constexpr const char* keysSaveTree = "Ctrl+S";
inline constexpr const char* keysSavePlot = "Ctrl+P";
inline constexpr const char* keysExit = "Ctrl+Q";
inline constexpr const char* keysMagnify = "+";
// "+" typed with Shift, where the keyboard has it above "=".
inline constexpr const char* keysMagnifyShifted = "Shift++";
inline constexpr const char* keysReduce = "-";
// One notch of the mouse wheel scrolls the plot by this fraction of its visible height.
inline constexpr double wheelScrollFraction = 0.1;
// Pixels kept free between the lines of two neighbouring leaves when a tree is opened.
inline constexpr int leafLineGap = 1;

// The window's objects and settings, as the kit executes them at start-up: the application
// window of 630 x 450 pixels ("ROOT", font Helvetica 14), the plot window "tree" with the
// scroll control "v_tree_scroll" at its right, and two rows of controls along the bottom.
const kit::InterfaceDescription& interfaceDescription();

// ============================================================================================
// The program
// ============================================================================================

class PlotWindow {
  public:
    // Initialises the kit from the interface description with the program's name (the first
    // word of the command line), takes the tree file name (the second word once the kit has
    // taken its own options such as -display, or none) and creates or attaches the controls
    // with their callbacks and keys, in a fixed order: Exit, Open, the scroll control, Magnify,
    // Reduce, Fit to window, Branch lengths (hidden), the plot window "tree" (with its click,
    // paint and wheel procedures and an empty "treename"), the mode buttons (Show tree), Tree
    // font, Save Plot, Save Tree and the hint "can click" (hidden). The properties set here
    // are temporary, left out of a saved interface description. argc and argv must outlive
    // the PlotWindow.
    PlotWindow(int& argc, char** argv);
    ~PlotWindow();
    PlotWindow(const PlotWindow&) = delete;
    PlotWindow& operator=(const PlotWindow&) = delete;

    // Shows the window, then loads the tree named on the command line (a failure is shown in
    // a message box and closes the kit with status 0).
    void start();
    // Processes input until Exit, a cancelled prompt or a loading failure; returns the exit
    // status (0).
    int run();

    // ---- the actions behind the controls ----------------------------------------------------
    // Open: releases the tree, prompts for a file name (Cancel ends the program), loads it.
    void open();
    // The load sequence: Show tree mode, whole page visible, loadTree; a failure is shown and
    // ends the program. On success the window grows (up to the screen's height) until every
    // leaf has a line of the tree font; when the screen is too small the plot shows its top
    // part magnified just enough, with the scroll control on it. The tree is then drawn at
    // once and "Branch lengths" is shown for a tree with lengths only.
    void loadSequence(const std::string& fileName);
    // Exit: closes the kit without saving its description; the program ends with status 0.
    void exitProgram();

    // ---- state, for the callbacks and for tests ----------------------------------------------
    kit::Kit& kit() { return *kit_; }
    PlotTree& tree() { return tree_; }
    ViewerState& state() { return state_; }
    const std::string& treeFileName() const { return treeFileName_; }
    kit::Object& plotWindow() { return *plot_; }

  private:
    void createControls();
    enum class Zoom { Fit, Magnify, Reduce };
    void zoomControl(kit::Object& control);
    // Magnify, Reduce or Fit to window: swapRequest := 0, the visible window changes (Fit
    // also sets the scroll control to its middle).
    void zoom(Zoom how);
    // The mouse wheel over the plot: with Control, Magnify (away from the user) or Reduce
    // once per notch; without, scrolls by wheelScrollFraction of the visible height per
    // notch, the scroll control following (its value kept within 0 to 1).
    void wheel(const kit::WheelEvent& event);
    void showVisibleWindow();
    // After loading: window height, and magnification where the screen is too small.
    void sizeForLeaves();
    void scrollControl(kit::Object& control);
    void branchLengthsControl(kit::Object& control);
    void modeChange(kit::Object& control);
    void fontDialog();
    // Save Plot: asks for the file name (proposing the tree file name with ".ps" for its last
    // extension); Cancel or an empty name saves nothing. The extension typed chooses the
    // format: ".svg" an SVG image, ".pdf" a PDF page, anything else PostScript. The message
    // box tells where the plot went, or "Sorry: cannot write to file %s".
    void savePlotControl();
    void saveTreeControl();
    void click(const kit::ClickEvent& event);
    void paint();
    void setVisible(const char* objectName, bool visible);
    // Saving writes what the last screen layout made (display texts without markers, the
    // root, the order of the nodes). When the window could not be drawn since the last change
    // (hidden or not yet shown), lays the tree out for it first.
    void ensureLayout();

    std::vector<std::string> words_;
    std::unique_ptr<kit::Kit> kit_;
    PlotTree tree_;
    ViewerState state_;
    std::string treeFileName_;
    std::string programName_;
    kit::FontSpec savedFont_; // the plot window's font when the font dialog opened
    kit::Object* plot_ = nullptr;
    kit::Object* scroll_ = nullptr;
    kit::Object* branchLengths_ = nullptr;
    kit::Object* optionButtons_ = nullptr;
};

// The whole program: start-up, input loop; returns the exit status.
int runSylvot(int argc, char** argv);

} // namespace sylvot
