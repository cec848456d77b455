// Tests of the tree viewer window, headless: start-up with and without a tree, loading
// failures, the window's size for the leaves of a tree, the modes and their controls,
// rerooting and swapping by clicks, Save Tree and Save Plot (PostScript, SVG, PDF, names,
// failed writes), Open, the font dialog, zoom, the mouse wheel, the keys and a second tree.
#include "../core/core_test_support.h"
#include "kit/qt_access.h"
#include "plot_window.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using sylvot::Mode;
using sylvot::PlotWindow;
using sylvot::kit::widgetOf;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The command line of one run; the words must outlive the window.
struct CommandLine {
    std::vector<std::string> words;
    std::vector<char*> pointers;
    int argc = 0;
    explicit CommandLine(std::vector<std::string> w) : words(std::move(w)) {
        for (auto& s : words) pointers.push_back(s.data());
        pointers.push_back(nullptr);
        argc = static_cast<int>(words.size());
    }
};

} // namespace

class TestPlotWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString startDir;
    std::unique_ptr<CommandLine> line;
    std::unique_ptr<PlotWindow> app;

    // Starts the program in the test's own directory (fixtures copied in) with these
    // arguments after the program's name.
    PlotWindow& start(std::vector<std::string> args) {
        args.insert(args.begin(), "sylvot");
        line = std::make_unique<CommandLine>(args);
        app = std::make_unique<PlotWindow>(line->argc, line->pointers.data());
        app->start();
        return *app;
    }

    QWidget* widget(const char* name) {
        sylvot::kit::Object* o = app->kit().find(name);
        return o != nullptr ? widgetOf(*o) : nullptr;
    }
    bool shown(const char* name) { return widget(name)->isVisible(); }

    void chooseMode(const char* choice) {
        auto* b = widget("option_buttons")->findChild<QRadioButton*>(choice);
        QVERIFY(b != nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QCOMPARE(app->kit().getText(*app->kit().find("option_buttons"), "current value"),
                 std::string(choice));
    }

    // Clicks the plot window at a world point.
    void clickWorld(double x, double y) {
        const sylvot::kit::PixelPoint p = app->kit().worldToPixel(x, y);
        QTest::mouseClick(widgetOf(app->plotWindow()), Qt::LeftButton, {}, QPoint(p.x, p.y));
    }

    // Clicks the marker of a node (number = index + 1) where the last drawing put it.
    bool clickNode(int nodeNumber) {
        for (const sylvot::ClickTarget& t : app->tree().clickTargets) {
            if (t.nodeNumber == nodeNumber) {
                clickWorld(t.x, t.y);
                return true;
            }
        }
        return false;
    }

    // Presses a button and answers the message box it shows; returns the message ("" when
    // none came).
    QString pressAndReadMessage(const char* button) {
        QString text;
        window_test::ModalHandler modal([&text](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text();
            window_test::clickDialogButton(w, QDialogButtonBox::Ok);
        });
        QTest::mouseClick(widget(button), Qt::LeftButton);
        return text;
    }

    // Save Plot, answering its prompt with typed (nullptr: the name it proposes, kept in
    // proposed); returns the message shown then ("" when none came). press opens the prompt
    // (by default a click on Save Plot).
    QString savePlotAs(const char* typed, QString* proposed = nullptr,
                       const std::function<void()>& press = {}) {
        QString text;
        window_test::ModalSequence dialogs(
            {[&](QWidget* d) {
                 auto* field = d->findChild<QLineEdit*>();
                 if (field == nullptr) return;
                 if (proposed != nullptr) *proposed = field->text();
                 if (typed != nullptr) field->setText(typed);
                 window_test::clickDialogButton(d, QDialogButtonBox::Ok);
             },
             [&](QWidget* d) {
                 if (auto* box = qobject_cast<QMessageBox*>(d)) text = box->text();
                 window_test::clickDialogButton(d, QDialogButtonBox::Ok);
             }});
        if (press)
            press();
        else
            QTest::mouseClick(widget("Save Plot"), Qt::LeftButton);
        return text;
    }

    // Page coordinates of the leaves' names where the last drawing put them, in pixels of
    // the plot window, from the bottom leaf to the top one.
    std::vector<int> leafNameRows() {
        const sylvot::PlotTree& t = app->tree();
        std::vector<int> rows;
        const auto leafNames =
            std::vector<std::string>(t.displayText.begin(), t.displayText.begin() + t.N + 1);
        for (const sylvot::TextItem& item : t.textItems) {
            if (item.alignment != 'c' ||
                std::find(leafNames.begin(), leafNames.end(), item.text) == leafNames.end())
                continue;
            const double y = t.areaBottom + item.y * (t.areaTop - t.areaBottom) / (t.yExtent - 0.0);
            rows.push_back(app->kit().worldToPixel(0.0, y).y);
        }
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        return rows;
    }

    // Sends a turn of the mouse wheel over the middle of the plot window.
    void turnWheel(int notches, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* plot = widgetOf(app->plotWindow());
        const QPointF at(plot->width() / 2.0, plot->height() / 2.0);
        QWheelEvent e(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &e);
    }

    // Save Tree (in Show tree mode); returns the file written.
    std::string saveTree(const char* treeFile, const char* njrFile) {
        const QString message = pressAndReadMessage("Save Tree");
        if (message != QString("Rooted tree is now in file %1").arg(njrFile)) {
            qWarning("unexpected message for %s: %s", treeFile, qPrintable(message));
            return "";
        }
        return readFile(njrFile);
    }

  private slots:
    void init() {
        startDir = QDir::currentPath();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        for (const char* f : {"lengths.ph", "nolengths.dnd", "prot20.ph", "pk.node100.phb"})
            QVERIFY(QFile::copy(QString::fromStdString(window_test::fixture(f)), dir->filePath(f)));
        QDir::setCurrent(dir->path());
    }
    void cleanup() {
        app.reset();
        line.reset();
        QDir::setCurrent(startDir);
        dir.reset();
    }

    // ---- start-up -------------------------------------------------------------------------

    void startWithoutTree() {
        PlotWindow& w = start({});
        QVERIFY(!w.kit().closed());
        QCOMPARE(w.kit().getText(w.plotWindow(), "treename"), std::string());
        for (const char* name : {"Open", "Save Plot", "Save Tree", "Exit", "Tree font", "Reduce",
                                 "Magnify", "Fit to window", "v_tree_scroll", "option_buttons"})
            QVERIFY2(shown(name), name);
        QVERIFY(!shown("Branch lengths"));
        QVERIFY(!shown("can click"));
        // The plot window is empty: only its frame is drawn.
        QWidget* plot = widgetOf(w.plotWindow());
        QCOMPARE(window_test::inkPixels(
                     plot->grab().toImage().copy(plot->rect().adjusted(2, 2, -2, -2))),
                 0);

        // Saving does nothing: no message, no file.
        QCOMPARE(pressAndReadMessage("Save Plot"), QString());
        QCOMPARE(pressAndReadMessage("Save Tree"), QString());
        QVERIFY(QDir(dir->path()).entryList({"*.ps", "*.njr"}).isEmpty());

        // Clicks do nothing in any mode.
        chooseMode(sylvot::choiceNewOutgroup);
        clickWorld(0.5, 0.5);
        QVERIFY(!w.tree().loaded());
        chooseMode(sylvot::choiceShowTree);

        // Zoom only changes the visible area.
        QTest::mouseClick(widget("Magnify"), Qt::LeftButton);
        sylvot::kit::WorldRect r = w.kit().getWindow(w.plotWindow());
        QCOMPARE(r.y1, 0.5 - 0.5 / 1.5);
        QCOMPARE(r.y2, 0.5 + 0.5 / 1.5);
        QCOMPARE(r.x1, 0.0);
        QCOMPARE(r.x2, 1.0);
        QTest::mouseClick(widget("Fit to window"), Qt::LeftButton);
        r = w.kit().getWindow(w.plotWindow());
        QCOMPARE(r.y1, 0.0);
        QCOMPARE(r.y2, 1.0);
        QVERIFY(!w.kit().closed());
    }

    void startWithTree() {
        PlotWindow& w = start({"prot20.ph"});
        QVERIFY(!w.kit().closed());
        QVERIFY(w.tree().loaded());
        QCOMPARE(w.tree().N, 19);
        QCOMPARE(w.kit().getText(w.plotWindow(), "treename"), std::string("prot20.ph"));
        QVERIFY(sylvot::kit::applicationWindow(w.kit())->windowTitle().contains("prot20.ph"));
        QVERIFY(shown("Branch lengths"));
        QVERIFY(!w.state().needsLayout);
        // Laid out and drawn: one click target per node, and the names are really drawn.
        QCOMPARE(w.tree().clickTargets.size(), std::size_t(19));
        QWidget* plot = widgetOf(w.plotWindow());
        QVERIFY(window_test::inkPixels(plot->grab().toImage()) > 2000);

        // A tree without lengths has no Branch lengths control.
        app.reset();
        PlotWindow& w2 = start({"nolengths.dnd"});
        QVERIFY(w2.tree().loaded());
        QVERIFY(!shown("Branch lengths"));
    }

    void loadingFailuresEndTheProgram() {
        struct Case {
            const char* file;
            const char* content; // nullptr: the file does not exist
            const char* message;
        };
        const std::vector<Case> cases = {
            {"missing.ph", nullptr, "Tree file not found."},
            {"two.ph", "(a,b);", "Tree should contain at least 3 elements."},
            {"text.ph", "not a tree", "Contenu du fichier incorrect."},
        };
        for (const Case& c : cases) {
            if (c.content != nullptr) std::ofstream(c.file) << c.content;
            QString shown;
            window_test::ModalHandler modal([&shown](QWidget* w) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) shown = box->text();
                window_test::clickDialogButton(w, QDialogButtonBox::Ok);
            });
            PlotWindow& w = start({c.file});
            QCOMPARE(shown, QString(c.message));
            QVERIFY2(w.kit().closed(), c.file);
            QCOMPARE(w.run(), 0);
            app.reset();
        }
    }

    void resizedWindowKeepsTheControlsAtTheBottom() {
        PlotWindow& w = start({"lengths.ph"});
        QWidget* top = sylvot::kit::applicationWindow(w.kit());
        QCOMPARE(top->size(), QSize(630, 450));
        auto geometry = [this](const char* name) { return widget(name)->geometry(); };
        const QRect plot0 = geometry("tree"), scroll0 = geometry("v_tree_scroll");
        QCOMPARE(plot0, QRect(0, 1, 599, 363));
        QCOMPARE(scroll0, QRect(605, 2, 25, 363));

        top->resize(900, 650);
        QCOMPARE(geometry("tree"), QRect(0, 1, 869, 563));
        QCOMPARE(geometry("v_tree_scroll"), QRect(875, 2, 25, 563));
        // The rows keep their distance to the bottom edge, the right group to the right edge.
        for (const char* name : {"Save Tree", "Tree font", "Magnify", "Open", "Exit"})
            QVERIFY2(geometry(name).bottom() > 600, name);
        QVERIFY(geometry("Exit").right() > 850);
        // Both rows keep their order, without overlapping.
        for (auto row :
             {std::vector<const char*>{"Save Tree", "Save Plot", "Branch lengths"},
              std::vector<const char*>{"Tree font", "Reduce", "Magnify", "Fit to window"}})
            for (std::size_t i = 1; i < row.size(); ++i)
                QVERIFY2(geometry(row[i - 1]).right() < geometry(row[i]).left(), row[i]);
        // The drawing fills the larger plot window.
        QVERIFY(!w.state().needsLayout);
        QVERIFY(window_test::inkPixels(widget("tree")->grab().toImage().copy(600, 0, 269, 563)) >
                30);
    }

    // ---- the window's size for the leaves ---------------------------------------------------

    void openedTreeGivesEveryLeafALine() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // 20 and 38 leaves, and a tree of 300 leaves that no screen holds at one line each.
        {
            std::ofstream big("big.dnd");
            big << "(";
            for (int i = 0; i < 298; ++i) big << "(";
            big << "l0";
            for (int i = 1; i < 299; ++i) big << ",l" << i << ")";
            big << ",l299);";
        }
        for (const char* file : {"prot20.ph", "pk.node100.phb", "big.dnd"}) {
            PlotWindow& w = start({file});
            QVERIFY2(w.tree().loaded(), file);
            QWidget* top = sylvot::kit::applicationWindow(w.kit());
            QVERIFY2(top->height() > 450, file);
            QVERIFY2(top->frameGeometry().height() <= screen.height(), file);
            QCOMPARE(top->width(), 630);
            // No two names share a row of pixels: each leaf has a line of its own.
            const int linePixels = w.kit().textLinePixels(w.plotWindow());
            const std::vector<int> rows = leafNameRows();
            QCOMPARE(static_cast<int>(rows.size()), w.tree().N + 1);
            for (std::size_t i = 1; i < rows.size(); ++i)
                QVERIFY2(rows[i - 1] - rows[i] >= linePixels, file);
            const sylvot::kit::WorldRect r = w.kit().getWindow(w.plotWindow());
            const double scroll = w.kit().getReal(*w.kit().find("v_tree_scroll"), "current value");
            const bool fits =
                w.kit().pixelHeight(w.plotWindow()) < top->height() && r.y1 == 0.0 && r.y2 == 1.0;
            if (std::string(file) == "big.dnd") {
                // Magnified just enough, on the top of the plot, the scroll control on it.
                QVERIFY(!fits);
                QCOMPARE(r.y2, 1.0);
                QVERIFY(r.y1 > 0.5);
                QCOMPARE(scroll, (r.y1 + r.y2) / 2.0);
                QCOMPARE(top->frameGeometry().height(), screen.height());
            } else if (fits) {
                QCOMPARE(scroll, 0.5);
            }
            if (std::string(file) == "prot20.ph") QVERIFY(fits);
            app.reset();
        }
    }

    // ---- the mouse wheel and the keys ------------------------------------------------------

    void wheelScrollsAndControlWheelZooms() {
        PlotWindow& w = start({"lengths.ph"});
        auto window = [&w] { return w.kit().getWindow(w.plotWindow()); };
        auto scroll = [&w] {
            return w.kit().getReal(*w.kit().find("v_tree_scroll"), "current value");
        };
        turnWheel(1, Qt::ControlModifier); // Magnify
        QCOMPARE(window().y1, 0.5 - 0.5 / 1.5);
        QCOMPARE(window().y2, 0.5 + 0.5 / 1.5);
        QCOMPARE(scroll(), 0.5);
        // Two notches up: the centre moves by two tenths of the visible height.
        turnWheel(2);
        const double v = 0.5 + 2 * 0.1 * (1.0 / 1.5);
        QCOMPARE(scroll(), v);
        QCOMPARE(window().y1, v - 0.5 / 1.5);
        QCOMPARE(window().y2, v + 0.5 / 1.5);
        // Far down: the scroll control stops at its end, and so does the plot.
        turnWheel(-40);
        QCOMPARE(scroll(), 0.0);
        QCOMPARE(window().y2, 0.5 / 1.5);
        auto* bar = qobject_cast<QScrollBar*>(widget("v_tree_scroll"));
        QCOMPARE(bar->value(), bar->maximum());
        // Two notches toward the user with Control: Reduce twice.
        turnWheel(-2, Qt::ControlModifier);
        QCOMPARE(window().y2 - window().y1, (1.0 / 1.5) * 1.5 * 1.5);
        QCOMPARE((window().y1 + window().y2) / 2.0, 0.0);
        // Fit to window still shows the whole page.
        QTest::mouseClick(widget("Fit to window"), Qt::LeftButton);
        QCOMPARE(window().y1, 0.0);
        QCOMPARE(window().y2, 1.0);
        QCOMPARE(scroll(), 0.5);
    }

    void keysActAsTheControls() {
        PlotWindow& w = start({"lengths.ph"});
        QWidget* top = sylvot::kit::applicationWindow(w.kit());
        // Keys typed into the application window, made active first (a closed dialog may
        // have left no window active).
        auto press = [top](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            top->activateWindow();
            QApplication::setActiveWindow(top);
            if (!QTest::qWaitForWindowActive(top)) qWarning("window not active");
            QTest::keyClick(top, key, modifiers);
        };
        auto height = [&w] {
            const sylvot::kit::WorldRect r = w.kit().getWindow(w.plotWindow());
            return r.y2 - r.y1;
        };
        // "+" as typed with Shift, alone, or on the keypad magnifies; "-" reduces.
        press(Qt::Key_Plus, Qt::ShiftModifier);
        QCOMPARE(height(), 1.0 / 1.5);
        press(Qt::Key_Plus);
        press(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(height(), 1.0 / 1.5 / 1.5 / 1.5);
        press(Qt::Key_Minus);
        press(Qt::Key_Minus);
        press(Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(height(), 1.0);

        {
            QString text;
            window_test::ModalHandler modal([&text](QWidget* d) {
                if (auto* box = qobject_cast<QMessageBox*>(d)) text = box->text();
                window_test::clickDialogButton(d, QDialogButtonBox::Ok);
            });
            press(Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(text, QString("Rooted tree is now in file lengths.njr"));
        }
        QCOMPARE(
            savePlotAs("keys.svg", nullptr, [&press] { press(Qt::Key_P, Qt::ControlModifier); }),
            QString("Tree plot is now in SVG file keys.svg"));
        QVERIFY(QFile::exists("keys.svg"));

        // In a clicking mode Open and the saves are hidden, and so their keys do nothing.
        chooseMode(sylvot::choiceNewOutgroup);
        QFile::remove("lengths.njr");
        {
            window_test::ModalHandler modal(
                [](QWidget* d) { window_test::clickDialogButton(d, QDialogButtonBox::Ok); });
            for (Qt::Key k : {Qt::Key_S, Qt::Key_P, Qt::Key_O}) press(k, Qt::ControlModifier);
            QTest::qWait(100);
            QVERIFY(!modal.handled());
        }
        QVERIFY(!QFile::exists("lengths.njr"));
        chooseMode(sylvot::choiceShowTree);

        // Ctrl+O opens another tree.
        {
            window_test::ModalHandler modal([](QWidget* d) {
                d->findChild<QLineEdit*>()->setText("prot20.ph");
                window_test::clickDialogButton(d, QDialogButtonBox::Ok);
            });
            press(Qt::Key_O, Qt::ControlModifier);
            QVERIFY(modal.handled());
        }
        QCOMPARE(w.tree().N, 19);
        // Ctrl+Q ends the program.
        press(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(w.kit().closed());
        QCOMPARE(w.run(), 0);
    }

    // ---- modes ----------------------------------------------------------------------------

    void modesShowAndHideControls() {
        PlotWindow& w = start({"lengths.ph"});
        // Show the lengths first: a clicking mode must clear them.
        QTest::mouseClick(widget("Branch lengths"), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(w.state().showBranchLengths);

        struct Row {
            const char* choice;
            Mode mode;
            bool clicking;
        };
        for (const Row& r : {Row{sylvot::choiceNewOutgroup, Mode::NewOutgroup, true},
                             Row{sylvot::choiceShowTree, Mode::ShowTree, false},
                             Row{sylvot::choiceSwapNodes, Mode::SwapNodes, true},
                             Row{sylvot::choiceShowTree, Mode::ShowTree, false}}) {
            chooseMode(r.choice);
            QVERIFY(w.state().mode == r.mode);
            QCOMPARE(w.state().swapRequest, 0);
            QCOMPARE(shown("can click"), r.clicking);
            for (const char* name : {"Open", "Save Plot", "Save Tree", "Branch lengths"})
                QVERIFY2(shown(name) == !r.clicking, name);
            for (const char* name : {"Exit", "Tree font", "Magnify", "Reduce", "Fit to window",
                                     "v_tree_scroll", "option_buttons"})
                QVERIFY2(shown(name), name);
            // Lengths stay off once a clicking mode has cleared them.
            QVERIFY(!w.state().showBranchLengths);
            QVERIFY(!qobject_cast<QCheckBox*>(widget("Branch lengths"))->isChecked());
        }
    }

    // ---- clicks, rerooting, swapping, Save Tree --------------------------------------------

    void newOutgroupClickReroots() {
        PlotWindow& w = start({"lengths.ph"});
        // Unchanged, the tree is saved as read (every length with five decimals).
        QCOMPARE(saveTree("lengths.ph", "lengths.njr"),
                 std::string("((a:1.00000,b:1.00000):1.00000,c:2.00000);\n"));

        chooseMode(sylvot::choiceNewOutgroup);
        // Far from every marker (more than half a text height): nothing happens.
        const double tol = w.tree().textHeight / 2;
        const double fx = 0.5, fy = 0.97;
        for (const sylvot::ClickTarget& t : w.tree().clickTargets)
            QVERIFY(std::abs(t.x - fx) > tol || std::abs(t.y - fy) > tol);
        clickWorld(fx, fy);
        QCOMPARE(w.tree().rootNodeIndex, 4);
        QVERIFY(!w.state().needsLayout);

        // The root's own marker (number 2N + 1 = 5) changes nothing.
        QVERIFY(clickNode(5));
        QCOMPARE(w.tree().rootNodeIndex, 4);

        // Leaf a (number 1): the root moves onto a's branch of length 1. The other side has
        // mean depth ((0 + 1) + (0 + 3)) / 2 = 2, so t = (1 + 2 - 0) / 2 = 1.5, clamped to 0.95:
        // a gets 0.95, the rest 0.05; the old root branch (1 + 2) now joins (a,b)'s node to c.
        QVERIFY(clickNode(1));
        QCOMPARE(w.tree().rootNodeIndex, 0);
        chooseMode(sylvot::choiceShowTree);
        QCOMPARE(saveTree("lengths.ph", "lengths.njr"),
                 std::string("(a:0.95000,(b:1.00000,c:3.00000):0.05000);\n"));
    }

    void clicksHitTheMarkersAfterZoomAndRepaints() {
        PlotWindow& w = start({"lengths.ph"});
        chooseMode(sylvot::choiceNewOutgroup);
        turnWheel(1, Qt::ControlModifier);
        turnWheel(-1);
        widgetOf(w.plotWindow())->repaint();
        // Leaf a where it is drawn now: its text item mapped onto the page.
        const sylvot::PlotTree& t = w.tree();
        const auto item = std::find_if(t.textItems.begin(), t.textItems.end(),
                                       [](const sylvot::TextItem& i) { return i.text == "# a"; });
        QVERIFY(item != t.textItems.end());
        clickWorld(0.01 + item->x * (t.areaRight - 0.01) / t.xSpan,
                   t.areaBottom + item->y * (t.areaTop - t.areaBottom) / t.yExtent);
        QCOMPARE(w.tree().rootNodeIndex, 0);
    }

    void swapNodesTwiceRestores() {
        PlotWindow& w = start({"lengths.ph"});
        chooseMode(sylvot::choiceSwapNodes);
        QVERIFY(clickNode(5)); // the root: its two subtrees change places
        QCOMPARE(w.state().swapRequest, 4);
        chooseMode(sylvot::choiceShowTree);
        QCOMPARE(saveTree("lengths.ph", "lengths.njr"),
                 std::string("(c:2.00000,(a:1.00000,b:1.00000):1.00000);\n"));

        // Twice more on the root: back to the first order, and on again.
        chooseMode(sylvot::choiceSwapNodes);
        QVERIFY(clickNode(5));
        QVERIFY(clickNode(5));
        chooseMode(sylvot::choiceShowTree);
        QCOMPARE(saveTree("lengths.ph", "lengths.njr"),
                 std::string("(c:2.00000,(a:1.00000,b:1.00000):1.00000);\n"));

        // Twice on the node of (a,b): a and b change places and back.
        chooseMode(sylvot::choiceSwapNodes);
        QVERIFY(clickNode(4)); // (a,b)
        QVERIFY(clickNode(4));
        QCOMPARE(w.state().swapRequest, 3);
        chooseMode(sylvot::choiceShowTree);
        QCOMPARE(saveTree("lengths.ph", "lengths.njr"),
                 std::string("(c:2.00000,(a:1.00000,b:1.00000):1.00000);\n"));
    }

    void savingAfterChangesTheWindowCouldNotShow() {
        PlotWindow& w = start({"lengths.ph"});
        chooseMode(sylvot::choiceNewOutgroup); // drawn with "# " markers
        sylvot::kit::applicationWindow(w.kit())->hide();
        widget("option_buttons")->findChild<QRadioButton*>(sylvot::choiceShowTree)->click();
        QVERIFY(w.state().needsLayout); // not drawn while hidden
        QString message;
        window_test::ModalHandler modal([&message](QWidget* d) {
            message = qobject_cast<QMessageBox*>(d)->text();
            window_test::clickDialogButton(d, QDialogButtonBox::Ok);
        });
        qobject_cast<QPushButton*>(widget("Save Tree"))->click();
        QCOMPARE(message, QString("Rooted tree is now in file lengths.njr"));
        QCOMPARE(readFile("lengths.njr"),
                 std::string("((a:1.00000,b:1.00000):1.00000,c:2.00000);\n"));
    }

    void saveTreeWithoutLengths() {
        start({"nolengths.dnd"});
        QCOMPARE(saveTree("nolengths.dnd", "nolengths.njr"), std::string("((a,b),(c,d));\n"));
    }

    void savingFailuresAreShownAndTheProgramGoesOn() {
        PlotWindow& w = start({"lengths.ph"});
        // Directories in the way of both output files.
        QVERIFY(QDir(dir->path()).mkdir("lengths.njr"));
        QVERIFY(QDir(dir->path()).mkdir("lengths.ps"));
        QCOMPARE(pressAndReadMessage("Save Tree"),
                 QString("Sorry: cannot write to file lengths.njr"));
        QCOMPARE(savePlotAs(nullptr), QString("Sorry: cannot write to file lengths.ps"));
        QVERIFY(!w.kit().closed());
        QVERIFY(!w.state().postScriptMode);
        QVERIFY(w.tree().loaded());
    }

    // ---- Save Plot ------------------------------------------------------------------------

    void savePlotUsesTheCurrentFont() {
        PlotWindow& w = start({"lengths.ph"});
        QString proposed;
        QCOMPARE(savePlotAs(nullptr, &proposed),
                 QString("Tree plot is now in PostScript file lengths.ps"));
        QCOMPARE(proposed, QString("lengths.ps"));
        std::string ps = readFile("lengths.ps");
        QVERIFY(ps.rfind("%!\n", 0) == 0);
        QVERIFY(ps.find("/basefont /Helvetica findfont 14 scalefont def\n") != std::string::npos);
        QVERIFY(ps.find("0 736 moveto\n(lengths.ph) show\n") != std::string::npos);
        QVERIFY(w.state().needsLayout);
        QVERIFY(!w.state().postScriptMode);

        w.kit().setFont(w.plotWindow(), "font", sylvot::kit::FontSpec{"times", "bold", 12.0});
        QCOMPARE(savePlotAs(nullptr), QString("Tree plot is now in PostScript file lengths.ps"));
        ps = readFile("lengths.ps");
        QVERIFY(ps.find("/basefont /Times-Bold findfont 12 scalefont def\n") != std::string::npos);
    }

    void savePlotWritesSvgAndPdf() {
        PlotWindow& w = start({"lengths.ph"});
        QCOMPARE(savePlotAs("lengths.svg"), QString("Tree plot is now in SVG file lengths.svg"));
        QVERIFY(w.state().needsLayout);
        QVERIFY(!w.state().postScriptMode);
        QFile svg("lengths.svg");
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        QString root;
        QStringList texts;
        int lines = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (root.isEmpty()) root = xml.name().toString();
            if (xml.name() == QLatin1String("text"))
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            else if (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("rect"))
                ++lines;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(root, QString("svg"));
        for (const char* t : {"a", "b", "c", "lengths.ph"}) QVERIFY2(texts.contains(t), t);
        // Six branch lines, the scale bar's three and the frame.
        QVERIFY2(lines >= 10, qPrintable(QString::number(lines)));

        // The extension chooses the format in any case.
        QCOMPARE(savePlotAs("lengths.PDF"), QString("Tree plot is now in PDF file lengths.PDF"));
        QVERIFY(readFile("lengths.PDF").rfind("%PDF-", 0) == 0);
        if (QStandardPaths::findExecutable("gs").isEmpty()) QSKIP("Ghostscript is not installed");
        QProcess gs;
        gs.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                        "-sOutputFile=-", "lengths.PDF"});
        QVERIFY(gs.waitForFinished(60000));
        const QString out = QString::fromUtf8(gs.readAllStandardOutput());
        const QString err = QString::fromUtf8(gs.readAllStandardError());
        QCOMPARE(gs.exitCode(), 0);
        QVERIFY2(!err.contains("Error") && !out.contains("Error"), qPrintable(err));
        QVERIFY2(out.contains("lengths.ph"), qPrintable(out));
    }

    void outputNamesKeepAllButTheLastExtension() {
        QVERIFY(QFile::copy("pk.node100.phb", "pk.default1000.phb"));
        for (const char* stem : {"pk.node100", "pk.default1000"}) {
            const std::string tree = std::string(stem) + ".phb";
            start({tree});
            QString proposed;
            QCOMPARE(savePlotAs(nullptr, &proposed),
                     QString("Tree plot is now in PostScript file %1.ps").arg(stem));
            QCOMPARE(proposed, QString("%1.ps").arg(stem));
            QCOMPARE(pressAndReadMessage("Save Tree"),
                     QString("Rooted tree is now in file %1.njr").arg(stem));
            app.reset();
        }
        // Both plots are there, each with its own tree's name as title.
        QVERIFY(readFile("pk.node100.ps").find("(pk.node100.phb) show") != std::string::npos);
        QVERIFY(readFile("pk.default1000.ps").find("(pk.default1000.phb) show") !=
                std::string::npos);
        QVERIFY(QFile::exists("pk.node100.njr"));
        QVERIFY(QFile::exists("pk.default1000.njr"));
    }

    void failedSavesKeepEarlierFilesAndSayWhy() {
        PlotWindow& w = start({"lengths.ph"});
        // A directory that does not exist.
        for (const char* name : {"missing/plot.svg", "missing/plot.pdf", "missing/plot.ps"})
            QCOMPARE(savePlotAs(name), QString("Sorry: cannot write to file %1").arg(name));
        // Earlier files of every kind, then a disk that is full after 10 bytes.
        const std::vector<const char*> plots = {"lengths.ps", "lengths.svg", "lengths.pdf"};
        for (const char* name : plots) QVERIFY(savePlotAs(name).startsWith("Tree plot is now"));
        QVERIFY(pressAndReadMessage("Save Tree").startsWith("Rooted tree is now"));
        std::vector<std::string> before;
        for (const char* name : plots) before.push_back(readFile(name));
        const std::string njr = readFile("lengths.njr");
        chooseMode(sylvot::choiceSwapNodes);
        QVERIFY(clickNode(5)); // the saved tree and plots would differ
        chooseMode(sylvot::choiceShowTree);
        {
            sylvot::test::FileSizeLimit limit(10);
            for (const char* name : plots)
                QCOMPARE(savePlotAs(name), QString("Sorry: cannot write to file %1").arg(name));
            QCOMPARE(pressAndReadMessage("Save Tree"),
                     QString("Sorry: cannot write to file lengths.njr"));
        }
        for (std::size_t i = 0; i < plots.size(); ++i)
            QVERIFY2(readFile(plots[i]) == before[i], plots[i]);
        QCOMPARE(readFile("lengths.njr"), njr);
        // No temporary file is left behind.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({"lengths.njr", "lengths.pdf", "lengths.ph", "lengths.ps",
                              "lengths.svg", "nolengths.dnd", "pk.node100.phb", "prot20.ph"}));
        QVERIFY(!w.kit().closed());
    }

    // ---- Open -----------------------------------------------------------------------------

    void openThenCancelEnds() {
        PlotWindow& w = start({"lengths.ph"});
        QString prompt;
        window_test::ModalHandler modal([&prompt](QWidget* d) {
            prompt = d->findChild<QLabel*>()->text();
            window_test::clickDialogButton(d, QDialogButtonBox::Cancel);
        });
        QTest::mouseClick(widget("Open"), Qt::LeftButton);
        QCOMPARE(prompt, QString("Type/Find tree file name"));
        QVERIFY(w.kit().closed());
        QCOMPARE(w.run(), 0);
    }

    void secondTreeWhileZoomedShowsUnzoomed() {
        PlotWindow& w = start({"lengths.ph"});
        QTest::mouseClick(widget("Magnify"), Qt::LeftButton);
        QTest::mouseClick(widget("Magnify"), Qt::LeftButton);
        auto* bar = qobject_cast<QScrollBar*>(widget("v_tree_scroll"));
        bar->setValue(bar->maximum() / 4); // scrolled up to 0.75
        const double scrolled = w.kit().getReal(*w.kit().find("v_tree_scroll"), "current value");
        QCOMPARE(scrolled, 0.75);
        QVERIFY(w.kit().getWindow(w.plotWindow()).y2 > 0.9);
        QVERIFY(w.kit().getWindow(w.plotWindow()).y1 > 0.5);

        QString initial;
        window_test::ModalHandler modal([&initial](QWidget* d) {
            auto* field = d->findChild<QLineEdit*>();
            initial = field->text();
            field->setText("prot20.ph");
            window_test::clickDialogButton(d, QDialogButtonBox::Ok);
        });
        QTest::mouseClick(widget("Open"), Qt::LeftButton);
        QCOMPARE(initial, QString(".nj"));
        QVERIFY(!w.kit().closed());
        QCOMPARE(w.tree().N, 19);
        QCOMPARE(w.kit().getText(w.plotWindow(), "treename"), std::string("prot20.ph"));
        const sylvot::kit::WorldRect r = w.kit().getWindow(w.plotWindow());
        QCOMPARE(r.y1, 0.0);
        QCOMPARE(r.y2, 1.0);
        // The scroll control keeps its last value.
        QCOMPARE(w.kit().getReal(*w.kit().find("v_tree_scroll"), "current value"), scrolled);
    }

    // ---- font dialog ----------------------------------------------------------------------

    void fontDialogFollowsAndCancelRestores() {
        PlotWindow& w = start({"lengths.ph"});
        const sylvot::kit::FontSpec before = w.kit().getFont(w.plotWindow());
        QCOMPARE(before.family, std::string("Helvetica"));
        QCOMPARE(before.size, 14.0);

        std::vector<sylvot::kit::FontSpec> followed;
        auto tryFonts = [&](QDialogButtonBox::StandardButton answer) {
            return [&, answer](QWidget* d) {
                auto* chooser = d->findChild<QFontDialog*>();
                for (auto [family, size] :
                     {std::pair{"DejaVu Serif", 20.0}, std::pair{"DejaVu Sans Mono", 9.0}}) {
                    QFont f(family);
                    f.setPointSizeF(size);
                    chooser->setCurrentFont(f);
                    followed.push_back(w.kit().getFont(w.plotWindow()));
                }
                window_test::clickDialogButton(d, answer);
            };
        };
        {
            window_test::ModalHandler modal(tryFonts(QDialogButtonBox::Cancel));
            QTest::mouseClick(widget("Tree font"), Qt::LeftButton);
            QVERIFY(modal.handled());
        }
        QCOMPARE(followed.size(), std::size_t(2));
        QCOMPARE(followed[0].size, 20.0);
        QCOMPARE(followed[1].size, 9.0);
        QVERIFY(followed[0].family != followed[1].family);
        QVERIFY(w.kit().getFont(w.plotWindow()) == before);
        QVERIFY(w.kit().find("font dialog") == nullptr);

        followed.clear();
        {
            window_test::ModalHandler modal(tryFonts(QDialogButtonBox::Ok));
            QTest::mouseClick(widget("Tree font"), Qt::LeftButton);
        }
        QCOMPARE(w.kit().getFont(w.plotWindow()).size, 9.0);
        QVERIFY(!w.kit().closed());
    }

    void fontChosenInTheDialogNamesItsPostScriptFont() {
        if (QFontDatabase::families()
                .filter(QRegularExpression("^Nimbus Roman( \\[.*\\])?$"))
                .isEmpty())
            QSKIP("Nimbus Roman (fonts-urw-base35) is not installed");
        PlotWindow& w = start({"lengths.ph"});
        // OK without a change keeps Helvetica 14 (drawn with its clone Nimbus Sans).
        {
            window_test::ModalHandler modal(
                [](QWidget* d) { window_test::clickDialogButton(d, QDialogButtonBox::Ok); });
            QTest::mouseClick(widget("Tree font"), Qt::LeftButton);
        }
        QVERIFY(w.kit().getFont(w.plotWindow()) == (sylvot::kit::FontSpec{"Helvetica", "", 14.0}));
        {
            window_test::ModalHandler modal([](QWidget* d) {
                QFont f("Nimbus Roman");
                f.setPointSizeF(11.0);
                f.setBold(true);
                d->findChild<QFontDialog*>()->setCurrentFont(f);
                window_test::clickDialogButton(d, QDialogButtonBox::Ok);
            });
            QTest::mouseClick(widget("Tree font"), Qt::LeftButton);
        }
        QVERIFY(w.kit().getFont(w.plotWindow()) == (sylvot::kit::FontSpec{"Times", "bold", 11.0}));

        // Opened on a font and answered OK unchanged, the dialog keeps it: the chooser shows
        // the installed clone, the plot window keeps the PostScript family.
        QString shownFamily;
        {
            window_test::ModalHandler modal([&shownFamily](QWidget* d) {
                shownFamily = d->findChild<QFontDialog*>()->currentFont().family();
                window_test::clickDialogButton(d, QDialogButtonBox::Ok);
            });
            QTest::mouseClick(widget("Tree font"), Qt::LeftButton);
        }
        QVERIFY2(shownFamily.startsWith("Nimbus Roman"), qPrintable(shownFamily));
        QVERIFY(w.kit().getFont(w.plotWindow()) == (sylvot::kit::FontSpec{"Times", "bold", 11.0}));
        QCOMPARE(savePlotAs(nullptr), QString("Tree plot is now in PostScript file lengths.ps"));
        QVERIFY(readFile("lengths.ps").find("/basefont /Times-Bold findfont 11 scalefont def\n") !=
                std::string::npos);
    }

    // ---- Exit -----------------------------------------------------------------------------

    void exitEndsWithStatusZero() {
        PlotWindow& w = start({"lengths.ph"});
        QTimer::singleShot(0, [this] { QTest::mouseClick(widget("Exit"), Qt::LeftButton); });
        QCOMPARE(w.run(), 0);
        QVERIFY(w.kit().closed());
    }
};

int main(int argc, char** argv) {
    window_test::prepareEnvironment();
    QApplication app(argc, argv);
    TestPlotWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_plot_window.moc"
