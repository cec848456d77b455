// The tree viewer program: interface description, start-up, callbacks, click handling, modes.
//
// Contents: the interface description; PlotWindow (start-up, Open and the load sequence with
// the window's size, Exit, zoom, scroll and the mouse wheel, Branch lengths, mode change, font
// dialog, Save Plot in its three formats, Save Tree, click and paint procedures); runSylvot.
#include "plot_window.h"

#include "kit/page_primitives.h"
#include "layout.h"
#include "output_file.h"
#include "postscript.h"
#include "rooting.h"
#include "text_format.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace sylvot {

using kit::Level;

// ============================================================================================
// Interface description
// ============================================================================================

namespace {

// Short names for the kit's type constants, so that each row of the settings table below fits on
// one line.
constexpr const char* tBool = kit::typeBoolean;
constexpr const char* tInt = kit::typeInteger;
constexpr const char* tReal = kit::typeReal;
constexpr const char* tText = kit::typeText;
constexpr const char* tChoice = kit::typeChoice;
constexpr const char* tFont = kit::typeFont;
constexpr const char* tWindow = kit::typeWindow;
constexpr const char* tViewport = kit::typeViewport;
constexpr const char* tColour = kit::typeColour;

// The level tells how the first column of a settings row is read: obj rows name one object such as
// "Open", cls rows name a class such as "button".
constexpr Level obj = Level::Object;
constexpr Level cls = Level::Class;

// Viewports are written left, bottom, right, top with y growing upward: "0 86 598 448" puts the
// plot window above the controls, which lie between y = 5 and y = 80.
kit::InterfaceDescription makeDescription() {
    kit::InterfaceDescription d;
    // The screen the description was made on.
    d.screenWidth = 645;
    d.screenHeight = 526;
    d.screenDepth = 7;

    // Each row gives name, class and parent. The names are also the keys used by createControls,
    // setVisible and zoomControl, so a renamed object must be renamed there too.
    d.objects = {
        {"tree", "plot window", "ROOT"},
        {"v_tree_scroll", "bounded value", "ROOT"},
        {"option_buttons", "radio buttons", "ROOT"},
        {"Open", "button", "ROOT"},
        {"Save Tree", "button", "ROOT"},
        {"Save Plot", "button", "ROOT"},
        {"Branch lengths", "on/off switch", "ROOT"},
        {"can click", "text box", "ROOT"},
        {"Tree font", "button", "ROOT"},
        {"Reduce", "button", "ROOT"},
        {"Magnify", "button", "ROOT"},
        {"Fit to window", "button", "ROOT"},
        {"Exit", "button", "ROOT"},
    };

    // Columns are owner, property, type, value as text, level and a flag that is set only for the
    // application window's viewport and window. The viewport of "can click" overlaps those of
    // "Save Plot" and "Branch lengths", so the hint must not be visible together with them;
    // modeChange keeps them apart.
    d.settings = {
        // Class-level defaults: the kit's look.
        {"button", "justification", tChoice, "centred", cls, false},
        {"button", "shrink to fit", tBool, "yes", cls, false},
        {"button", "disabled colour", tColour, "white, white", cls, false},
        {"bounded value", "needle colour", tColour, "black, black", cls, false},
        {"bounded value", "button colour", tColour, "grey, white", cls, false},
        {"type in box", "beginning of line key", tText, "C-a", cls, false},
        {"type in box", "end of line key", tText, "C-e", cls, false},
        {"type in box", "kill line key", tText, "C-k", cls, false},
        {"dialog box", "border type", tChoice, "fancy motif", cls, false},
        {"dialog box", "border width", tInt, "8", cls, false},
        {"plot window", "background colour", tColour, "white, white", cls, false},

        // The application window.
        {"ROOT", "viewport", tViewport, "0 0 629 449", obj, true},
        {"ROOT", "window", tWindow, "0.000000 0.000000 1.000000 1.000000", obj, true},
        {"ROOT", "font", tFont, "Helvetica,,14.000000", obj, false},
        {"ROOT", "kit system font", tFont, "helvetica,,14.000000", obj, false},
        {"ROOT", "background colour", tColour, "grey, white", obj, false},
        {"ROOT", "border colour", tColour, "grey, black", obj, false},
        {"ROOT", "foreground colour", tColour, "black, black", obj, false},
        {"ROOT", "border type", tChoice, "motif", obj, false},
        {"ROOT", "border width", tInt, "2", obj, false},
        {"ROOT", "border raised", tBool, "yes", obj, false},
        {"ROOT", "margin", tInt, "5", obj, false},
        {"ROOT", "default object width", tInt, "80", obj, false},
        {"ROOT", "default object height", tInt, "80", obj, false},
        {"ROOT", "springiness", tInt, "63", obj, false},
        {"ROOT", "clip to viewport", tBool, "yes", obj, false},
        {"ROOT", "visible", tBool, "yes", obj, false},

        // The plot window and its scroll control.
        {"tree", "viewport", tViewport, "0 86 598 448", obj, false},
        {"tree", "active display", tChoice, "standard", obj, false},
        {"tree", "window", tWindow, "0.000000 0.000000 1.000000 1.000000", obj, false},
        {"v_tree_scroll", "viewport", tViewport, "605 85 629 447", obj, false},
        {"v_tree_scroll", "active display", tChoice, "scroll bar", obj, false},
        {"v_tree_scroll", "current value", tReal, "0.500000", obj, false},
        {"v_tree_scroll", "granularity", tReal, "0.000000", obj, false},
        {"v_tree_scroll", "minimum value", tReal, "0.000000", obj, false},
        {"v_tree_scroll", "maximum value", tReal, "1.000000", obj, false},
        {"v_tree_scroll", "percent full", tReal, "0.200000", obj, false},

        // The controls along the bottom.
        {"option_buttons", "viewport", tViewport, "423 5 523 80", obj, false},
        {"option_buttons", "shrink to fit", tBool, "no", obj, false},
        {"Open", "viewport", tViewport, "553 46 589 69", obj, false},
        {"Open", "label", tText, "Open", obj, false},
        {"Open", "border raised", tBool, "yes", obj, false},
        {"Open", "has background", tBool, "yes", obj, false},
        {"Save Tree", "viewport", tViewport, "28 46 88 69", obj, false},
        {"Save Tree", "label", tText, "Save Tree", obj, false},
        {"Save Tree", "border raised", tBool, "yes", obj, false},
        {"Save Tree", "has background", tBool, "yes", obj, false},
        {"Save Plot", "viewport", tViewport, "108 46 164 69", obj, false},
        {"Save Plot", "label", tText, "Save Plot", obj, false},
        {"Save Plot", "border raised", tBool, "yes", obj, false},
        {"Save Plot", "has background", tBool, "yes", obj, false},
        {"Branch lengths", "viewport", tViewport, "202 46 306 69", obj, false},
        {"Branch lengths", "label", tText, "Branch lengths", obj, false},
        {"Branch lengths", "active display", tChoice, "check box", obj, false},
        {"Branch lengths", "current value", tBool, "no", obj, false},
        {"can click", "viewport", tViewport, "97 46 280 76", obj, false},
        {"can click", "label", tText, clickHint, obj, false},
        {"can click", "line spacing", tReal, "1.000000", obj, false},
        {"Tree font", "viewport", tViewport, "31 12 84 35", obj, false},
        {"Tree font", "label", tText, "Tree font", obj, false},
        {"Reduce", "viewport", tViewport, "99 12 147 35", obj, false},
        {"Reduce", "label", tText, "Reduce", obj, false},
        {"Magnify", "viewport", tViewport, "163 12 210 35", obj, false},
        {"Magnify", "label", tText, "Magnify", obj, false},
        {"Magnify", "border raised", tBool, "yes", obj, false},
        {"Magnify", "has background", tBool, "yes", obj, false},
        {"Fit to window", "viewport", tViewport, "234 12 306 35", obj, false},
        {"Fit to window", "label", tText, "Fit to window", obj, false},
        {"Fit to window", "border raised", tBool, "yes", obj, false},
        {"Fit to window", "has background", tBool, "yes", obj, false},
        {"Exit", "viewport", tViewport, "557 12 584 35", obj, false},
        {"Exit", "label", tText, "Exit", obj, false},
    };
    // Every button uses the display "standard".
    for (const char* b : {"Open", "Save Tree", "Save Plot", "Tree font", "Reduce", "Magnify",
                          "Fit to window", "Exit"})
        d.settings.push_back({b, "active display", tChoice, "standard", obj, false});
    return d;
}

// The program's name for the window title: the last part of the path it was started by.
std::string baseName(const std::string& path) {
    // "/usr/bin/sylvot" gives "sylvot"; a path without a slash comes back whole, and one that ends
    // in a slash gives an empty name.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

const kit::InterfaceDescription& interfaceDescription() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every caller.
    static const kit::InterfaceDescription d = makeDescription();
    return d;
}

// ============================================================================================
// Start-up
// ============================================================================================

PlotWindow::PlotWindow(int& argc, char** argv) {
    // The kit needs the program's name when it is constructed, so the first word is fetched ahead
    // of it, with a count of 0 when argv holds no words.
    const std::vector<std::string> first = kit::Kit::commandWords(argc > 0 ? 1 : 0, argv, 1);
    programName_ = first.empty() ? std::string("sylvot") : first[0];
    // The kit takes its own options (such as -display) off the command line first.
    kit_ = std::make_unique<kit::Kit>(argc, argv, programName_, interfaceDescription());
    // The title holds only the program's name until loadSequence adds the tree file's name.
    kit_->setTitle(baseName(programName_));
    // Read again after the kit has removed its own options; read earlier, an option such as
    // -display could be taken for the tree file name in words_[1].
    words_ = kit::Kit::commandWords(argc, argv, maxCommandWords + 1);
    if (words_.size() > 1) treeFileName_ = words_[1];
    // Needs kit_ to exist. The file name found above is only stored here; start() loads it.
    createControls();
}

PlotWindow::~PlotWindow() = default;

// Creates the controls under the names listed in makeDescription and ties each to its handler. The
// handlers capture this, so the PlotWindow must stay at the same address for as long as the kit
// can call them.
void PlotWindow::createControls() {
    kit::Kit& k = *kit_;
    // Used below for visibility, the tree name and the chosen mode: properties that follow the
    // running session and are not part of the fixed look.
    auto temporary = [&k](kit::Object& o, const char* property) {
        k.markTemporary(o, property, Level::Object);
    };

    kit::Object& exit = k.createButton("Exit", [this](kit::Object&) { exitProgram(); });
    k.addShortcut(exit, keysExit);

    // The local variable open hides the member function of that name inside the lambda, so the
    // call has to be written with this->.
    kit::Object& open = k.createButton("Open", [this](kit::Object&) { this->open(); });
    k.addShortcut(open, keysOpen);
    k.setBoolean(open, "visible", true);
    temporary(open, "visible");

    scroll_ = &k.createBoundedValue("v_tree_scroll", [this](kit::Object& o) { scrollControl(o); });
    // Replaces the "scroll bar" display given for this object in the description.
    k.setChoice(*scroll_, "active display", "vertical thermometer");
    k.setReal(*scroll_, "minimum value", 0.0);
    k.setReal(*scroll_, "maximum value", 1.0);
    // The value stands for the middle of the visible heights; with the whole plot from 0 to 1 in
    // view that is 0.5.
    k.setReal(*scroll_, "current value", 0.5);
    k.setReal(*scroll_, "granularity", 0.0);

    // The three buttons share one handler, which tells them apart by object name.
    for (const char* name : {"Magnify", "Reduce", "Fit to window"})
        k.createButton(name, [this](kit::Object& o) { zoomControl(o); });
    // find() is dereferenced without a check, which relies on the loop above having created these
    // buttons; keep the shortcuts after it.
    k.addShortcut(*k.find("Magnify"), keysMagnify);
    k.addShortcut(*k.find("Magnify"), keysMagnifyShifted);
    k.addShortcut(*k.find("Reduce"), keysReduce);

    branchLengths_ =
        &k.createOnOffSwitch("Branch lengths", [this](kit::Object& o) { branchLengthsControl(o); });
    // Hidden until loadSequence finds that the tree has branch lengths; a tree without them never
    // gets the switch.
    k.setBoolean(*branchLengths_, "visible", false);
    temporary(*branchLengths_, "visible");

    // Clicks and repaints of the tree area arrive through these two procedures. Handlers elsewhere
    // don't draw themselves: they change state_ or the tree and ask for a redisplay, or set the
    // kit window.
    plot_ = &k.createObjectOfClass(
        "tree", "plot window", "standard",
        [this](kit::Object&, const kit::ClickEvent& e) { click(e); },
        [this](kit::Object&) { paint(); });
    k.setWheelProcedure(*plot_, [this](kit::Object&, const kit::WheelEvent& e) { wheel(e); });
    // Empty until a tree is loaded. loadSequence sets it and paint() reads it back as the text
    // handed to paintPlot.
    k.setText(*plot_, "treename", "");
    temporary(*plot_, "treename");

    optionButtons_ =
        &k.createRadioButtons("option_buttons", [this](kit::Object& o) { modeChange(o); });
    // modeChange compares the control's value with these same constants, so button text and mode
    // can't drift apart.
    for (const char* c : {choiceShowTree, choiceNewOutgroup, choiceSwapNodes})
        k.addRadioButton(*optionButtons_, c);
    k.setChoice(*optionButtons_, "current value", choiceShowTree);
    temporary(*optionButtons_, "current value");

    k.createButton("Tree font", [this](kit::Object&) { fontDialog(); });

    kit::Object& savePlot =
        k.createButton("Save Plot", [this](kit::Object&) { savePlotControl(); });
    k.setBoolean(savePlot, "visible", true);
    temporary(savePlot, "visible");
    k.addShortcut(savePlot, keysSavePlot);
    kit::Object& saveTree =
        k.createButton("Save Tree", [this](kit::Object&) { saveTreeControl(); });
    k.addShortcut(saveTree, keysSaveTree);
    k.setBoolean(saveTree, "visible", true);
    temporary(saveTree, "visible");

    // Starts hidden because the program starts in the show-tree mode; modeChange shows it in the
    // two modes that wait for a click.
    kit::Object& hint = k.createTextBox("can click", clickHint);
    k.setBoolean(hint, "visible", false);
    temporary(hint, "visible");
}

// The display is begun before loading because the load sequence measures text, grows the window
// and may open a message box. Without a file name the plot stays empty until Open is used.
void PlotWindow::start() {
    kit_->beginDisplay();
    if (!treeFileName_.empty()) loadSequence(treeFileName_);
}

int PlotWindow::run() {
    return kit_->runForever();
}

// ============================================================================================
// Open, the load sequence, Exit
// ============================================================================================

void PlotWindow::open() {
    // The old tree is released before the prompt, so after a cancel there is no tree to go back to
    // and the program ends.
    if (tree_.loaded()) freeTree(tree_);
    auto typed = kit_->promptText(openPrompt, openInitialText, maxTreeFileNameLength);
    if (!typed) {
        exitProgram();
        return;
    }
    std::string name = *typed;
    // A name of 120 characters is cut to its first 99, the longest name the viewer accepts.
    if (name.size() > maxTreeFileNameLength) name.resize(maxTreeFileNameLength);
    treeFileName_ = name;
    loadSequence(treeFileName_);
}

// The one route by which a tree enters the window, from the command line and from Open alike. The
// order matters: reset the view, load, set the names, size the window from the leaf count, then
// draw.
void PlotWindow::loadSequence(const std::string& fileName) {
    // Both callers pass treeFileName_ itself, so this assigns the string to itself, which
    // std::string allows.
    treeFileName_ = fileName;
    state_.mode = Mode::ShowTree;
    // The visible part is held twice, in state_ and as the kit's window of the plot, so both are
    // set back to the whole plot.
    state_.visibleWindow = VisibleWindow{0.0, 0.0, 1.0, 1.0};
    kit_->setWindow(*plot_, kit::WorldRect{0.0, 0.0, 1.0, 1.0});
    // A failed load leaves the tree empty, so the sequence stops here, before any step that uses
    // the leaf count or lengths; the program ends once the message has been shown.
    if (auto message = loadTree(tree_, fileName)) {
        kit_->messageBox(*message);
        exitProgram();
        return;
    }
    // Set before the redisplay below, since paint() takes the name from this property.
    kit_->setText(*plot_, "treename", treeFileName_);
    // Started as "/usr/bin/sylvot" with the file "a.tre", the title becomes "sylvot — a.tre".
    kit_->setTitle(baseName(programName_) + " \u2014 " + treeFileName_);
    // Needs the new tree's N, and comes before the drawing so that the first picture already has
    // its final size and view.
    sizeForLeaves();
    state_.needsLayout = true;
    kit_->redisplayNow(*plot_);
    // Also hides the switch when a tree with lengths is followed by one without.
    setVisible("Branch lengths", tree_.withLengths());
}

void PlotWindow::exitProgram() {
    kit_->close(0);
}

void PlotWindow::setVisible(const char* objectName, bool visible) {
    // A name the kit doesn't know is passed over silently, so a misspelt name shows up only as a
    // control that fails to change.
    if (kit::Object* o = kit_->find(objectName)) kit_->setBoolean(*o, "visible", visible);
}

// ============================================================================================
// Zoom, scroll, branch lengths
// ============================================================================================

void PlotWindow::sizeForLeaves() {
    // The tree area keeps one text height below the first leaf and two above the last, and
    // the N gaps between the N + 1 leaves must each hold a line and a little room.
    const int text = kit_->textLinePixels(*plot_);
    const int line = text + leafLineGap;
    // With a text height of 14, a line of 16 and 101 leaves (N = 100), this is 1600 + 42 + 1 =
    // 1643 pixels.
    const double needed = static_cast<double>(tree_.N) * line + 3.0 * text + 1.0;
    // The limit of a million keeps the conversion to int in range and the height asked of the kit
    // bounded, whatever the font size.
    const int neededPixels = static_cast<int>(std::min(needed, 1.0e6));
    // The result is taken as the height really reached, which may be less than asked for.
    const int height = kit_->growToShow(*plot_, neededPixels);
    // A height of 1 or less gives no usable fraction below, and a sufficient one needs no
    // magnifying; in both cases the full view set by loadSequence stays.
    if (height <= 1 || height >= neededPixels) return;
    // The screen is too small: magnify so that the leaves still get their lines, show the top
    // of the plot (the title and the last leaves) and put the scroll control on it.
    const double visible = std::clamp(static_cast<double>(height - 1) / needed, 1.0e-6, 1.0);
    // Continuing with 1643 pixels needed and 600 reached: visible = 599 / 1643, about 0.365, so
    // the window runs from 0.635 to 1 and the scroll value becomes about 0.818. The lower bound in
    // the clamp keeps the window from having zero height.
    VisibleWindow& w = state_.visibleWindow;
    w.y2 = 1.0;
    w.y1 = 1.0 - visible;
    kit_->setReal(*scroll_, "current value", (w.y1 + w.y2) / 2.0);
    showVisibleWindow();
}

// Copies the visible window from state_ to the kit; call it after every change to
// state_.visibleWindow. No new layout is asked for, because only the mapping from tree to page
// changes.
void PlotWindow::showVisibleWindow() {
    const VisibleWindow& w = state_.visibleWindow;
    kit_->setWindow(*plot_, kit::WorldRect{w.x1, w.y1, w.x2, w.y2});
}

void PlotWindow::zoomControl(kit::Object& control) {
    const std::string& name = control.name();
    // Any name other than the first two counts as Reduce, so a further button tied to this handler
    // needs its own case here.
    zoom(name == "Fit to window" ? Zoom::Fit : name == "Magnify" ? Zoom::Magnify : Zoom::Reduce);
}

void PlotWindow::zoom(Zoom how) {
    // Zooming drops a swap request, as a change of mode does, so that it can't be carried out by a
    // later drawing.
    state_.swapRequest = 0;
    switch (how) {
    case Zoom::Fit:
        fitToWindow(state_.visibleWindow);
        // Only Fit moves the scroll control; the other two cases leave its value as it is.
        kit_->setReal(*scroll_, "current value", fitScrollValue);
        break;
    case Zoom::Magnify:
        zoomWindow(state_.visibleWindow, magnifyFactor);
        break;
    case Zoom::Reduce:
        zoomWindow(state_.visibleWindow, reduceFactor);
        break;
    }
    showVisibleWindow();
}

void PlotWindow::scrollControl(kit::Object& control) {
    // The control's value is on the same 0 to 1 scale that wheel() passes to scrollWindow.
    scrollWindow(state_.visibleWindow, kit_->getReal(control, "current value"));
    showVisibleWindow();
}

void PlotWindow::wheel(const kit::WheelEvent& event) {
    if (event.steps == 0) return;
    // With the control key each step is one zoom, so steps = -2 reduces twice; positive steps
    // magnify. This branch returns before any scrolling.
    if (event.control) {
        for (int i = 0; i < std::abs(event.steps); ++i)
            zoom(event.steps > 0 ? Zoom::Magnify : Zoom::Reduce);
        return;
    }
    const VisibleWindow& w = state_.visibleWindow;
    const double centre = (w.y1 + w.y2) / 2.0;
    // The move is a share of the visible height, so a step covers the same part of the screen at
    // every magnification. If the fraction were 0.1, two steps in a window from 0.4 to 0.6 would
    // move the centre from 0.5 to 0.54. The clamp keeps the value within the control's range.
    const double v =
        std::clamp(centre + event.steps * wheelScrollFraction * (w.y2 - w.y1), 0.0, 1.0);
    // The control and the window get the same value, so the control keeps showing where the view
    // is.
    kit_->setReal(*scroll_, "current value", v);
    scrollWindow(state_.visibleWindow, v);
    showVisibleWindow();
}

void PlotWindow::branchLengthsControl(kit::Object& control) {
    state_.showBranchLengths = kit_->getBoolean(control, "current value");
    // Turning lengths on or off changes what has to be drawn, so the stored layout is marked stale
    // before the redisplay.
    state_.needsLayout = true;
    kit_->redisplayNow(*plot_);
}

// ============================================================================================
// Modes
// ============================================================================================

void PlotWindow::modeChange(kit::Object& control) {
    const std::string choice = kit_->getText(control, "current value");
    // New outgroup is the remaining case: any value that matches neither of the two other choices
    // ends there.
    state_.mode = choice == choiceShowTree    ? Mode::ShowTree
                  : choice == choiceSwapNodes ? Mode::SwapNodes
                                              : Mode::NewOutgroup;
    state_.swapRequest = 0;
    if (state_.mode == Mode::ShowTree) {
        // The hint stays hidden in this mode, which frees the place for the buttons it overlaps.
        if (tree_.withLengths()) setVisible("Branch lengths", true);
        setVisible("Save Plot", true);
        setVisible("Save Tree", true);
        setVisible("Open", true);
        setVisible("can click", false);
    } else {
        // Opening and saving are offered only in the show-tree mode; their buttons are hidden
        // before the hint takes part of their place.
        setVisible("Save Plot", false);
        setVisible("Save Tree", false);
        setVisible("Open", false);
        setVisible("can click", true);
        if (tree_.withLengths()) {
            setVisible("Branch lengths", false);
            // The switch and the state are turned off together, so that the switch, when it
            // reappears, agrees with the drawing. Lengths stay off after returning to the
            // show-tree mode until the user turns them on again.
            kit_->setBoolean(*branchLengths_, "current value", false);
            state_.showBranchLengths = false;
        }
    }
    state_.needsLayout = true;
    kit_->redisplayNow(*plot_);
}

// ============================================================================================
// Font dialog
// ============================================================================================

void PlotWindow::fontDialog() {
    kit::Kit& k = *kit_;
    // Kept for Cancel, because the plot's own font is overwritten while the user tries out others.
    savedFont_ = k.getFont(*plot_);
    kit::Object& panel = k.createFontPanel("tree_font");
    // The panel opens on the plot's present font. This is set before the interest is registered,
    // so it isn't reported as a choice by the user.
    k.setFont(panel, "current value", savedFont_);
    // The plot window follows the choice while the dialog is open.
    k.registerInterest(panel, [this](kit::Object& o, const std::string&, const std::string& type) {
        // Changes to the panel's properties of other types are ignored; only a font value is
        // passed on to the plot.
        if (type == kit::typeFont) kit_->setFont(*plot_, "font", kit_->getFont(o, "current value"));
    });
    kit::Object& dialog =
        k.createOkCancelDialog("font dialog", panel, [](kit::Object&) { return true; });
    // On OK there is nothing left to do, since the plot already has the last font chosen; only
    // Cancel has to put the old one back.
    if (k.runDialogModal(dialog) == kit::Reply::Cancel) k.setFont(*plot_, "font", savedFont_);
    // Destroyed only after the modal run has returned and its reply has been used; each call
    // builds a new dialog.
    k.destroy(dialog);
}

// ============================================================================================
// Saving
// ============================================================================================

void PlotWindow::ensureLayout() {
    // Saving uses the layout's results, so a pending layout is first done through an ordinary
    // repaint.
    if (state_.needsLayout) kit_->redisplayNow(*plot_);
    // If the repaint left the layout undone, or the tree has no root yet, the layout is run
    // directly. This matters for an unrooted tree without lengths, which gets its root only at its
    // first layout.
    if (state_.needsLayout || !tree_.rooted) {
        kit::ScreenPrimitives surface(*kit_, *plot_);
        layoutTree(tree_, state_, surface);
        state_.needsLayout = false;
    }
}

void PlotWindow::savePlotControl() {
    if (!tree_.loaded()) return;
    ensureLayout();
    const auto typed = kit_->promptText(savePlotPrompt, defaultPlotFileName(tree_.treeFileName),
                                        maxPlotFileNameLength);
    // A cancelled prompt and an empty name both end quietly, with no file written and no message.
    if (!typed || typed->empty()) return;
    const std::string& name = *typed;
    // The format follows from the file name alone; there is no separate choice in the window.
    const PlotFormat format = plotFormatOf(name);
    // The saved page uses the font now set on the plot window, so it follows the font dialog.
    const kit::FontSpec f = kit_->getFont(*plot_);
    std::string message;
    if (format == PlotFormat::PostScript) {
        PlotFont font;
        font.family = f.family;
        font.style = f.style;
        font.pointSize = f.size;
        // For PostScript the callee handles the file itself and returns the text to show; the
        // other formats are first built in memory and written below.
        message = savePlotAs(tree_, state_, font, name);
    } else {
        kit::PagePrimitives page(
            format == PlotFormat::Svg ? kit::PageFormat::Svg : kit::PageFormat::Pdf, f,
            postScriptPageWidth, postScriptPageHeight, plotPageMargin, tree_.treeFileName);
        drawPlotPage(tree_, state_, page);
        const std::optional<std::string> bytes = page.finish();
        // finish() may give no bytes. That test comes first, so *bytes is read only when there is
        // a value, and a failed page and a failed write end in the same message.
        message = bytes && replaceFileContents(name, *bytes)
                      ? plotSavedMessage(format, name)
                      : formatText(fmtCannotWrite, name.c_str());
    }
    kit_->messageBox(message);
}

void PlotWindow::saveTreeControl() {
    if (!tree_.loaded()) return;
    // saveRootedTree expects a tree with a root, which ensureLayout supplies where loading didn't.
    ensureLayout();
    kit_->messageBox(saveRootedTree(tree_));
}

// ============================================================================================
// Click and paint procedures of the plot window
// ============================================================================================

void PlotWindow::click(const kit::ClickEvent& event) {
    // Events of every type are passed on, with a flag that is true only for "CLICK". The handler's
    // result decides on the redraw, so events that change nothing cost no repaint.
    if (handlePlotClick(tree_, state_, event.type == "CLICK", event.x, event.y))
        kit_->redisplayNow(*plot_);
}

void PlotWindow::paint() {
    // A drawing surface is made afresh for each repaint. state_ goes along with the tree, so a
    // layout marked as needed can be done as part of painting.
    kit::ScreenPrimitives surface(*kit_, *plot_);
    paintPlot(tree_, state_, surface, kit_->getText(*plot_, "treename"));
}

// ============================================================================================
// The program
// ============================================================================================

int runSylvot(int argc, char** argv) {
    // The window is a local variable that outlives run(), so the handlers that captured its
    // address stay valid while the kit's loop is running.
    PlotWindow window(argc, argv);
    window.start();
    return window.run();
}

} // namespace sylvot
