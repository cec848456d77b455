// The tree viewer program: its window's interface description, start-up, the callback of
// every control, the click handling and the three modes.
//
// Contents: choice and object names, interfaceDescription, PlotWindow, runSylvot.
//
// One PlotWindow holds the whole program state: the kit with its objects, the one plot tree,
// the viewer state the tree operations read (mode, swap request, branch lengths shown, layout
// needed, PostScript mode, visible window) and the tree file name. Everything after start-up
// happens in kit callbacks called from the input loop.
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

// The window's objects and settings, as the kit executes them at start-up: the application
// window of 630 x 450 pixels ("ROOT", font Helvetica 14), the plot window "tree" with the
// scroll control "v_tree_scroll" at its right, and two rows of controls along the bottom.
const kit::InterfaceDescription& interfaceDescription();

// ============================================================================================
// The program
// ============================================================================================

class PlotWindow {
  public:
    // Start-up steps 1 to 3: initialises the kit from the interface description with the
    // program's name (the first word of the command line), takes the tree file name (the
    // second word once the kit has taken its own options such as -display, or none) and
    // creates or attaches the controls with their callbacks, in the fixed order. argc and
    // argv must outlive the PlotWindow.
    PlotWindow(int& argc, char** argv);
    ~PlotWindow();
    PlotWindow(const PlotWindow&) = delete;
    PlotWindow& operator=(const PlotWindow&) = delete;

    // Start-up steps 4 and 5: shows the window, then loads the tree named on the command line
    // (a failure is shown in a message box and closes the kit with status 0).
    void start();
    // Step 6: processes input until Exit, a cancelled prompt or a loading failure; returns
    // the exit status (0).
    int run();

    // ---- the actions behind the controls ----------------------------------------------------
    // Open: releases the tree, prompts for a file name (Cancel ends the program), loads it.
    void open();
    // The load sequence: Show tree mode, whole page visible, loadTree; a failure is shown and
    // ends the program; on success the tree is drawn at once and "Branch lengths" is shown
    // for a tree with lengths only.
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
    void zoomControl(kit::Object& control);
    void scrollControl(kit::Object& control);
    void branchLengthsControl(kit::Object& control);
    void modeChange(kit::Object& control);
    void fontDialog();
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
