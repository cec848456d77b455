// Tests of the kit layer: formatted text, property text forms, viewport placement, objects and
// properties, controls, modal dialogs, drawing in world coordinates and clicks.
#include "kit/formatted_text.h"
#include "kit/kit.h"
#include "kit/properties.h"
#include "kit/qt_access.h"
#include "kit/viewport_layout.h"
#include "window_test_support.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>
#include <vector>

using namespace sylvot::kit;

namespace {

// A small window: a button made by the description, a plot object, class and object settings.
InterfaceDescription smallDescription() {
    // The main window is 300 x 200 pixels, as viewport bounds include both ends: 299 - 0 + 1 and
    // 199 - 0 + 1. The plot's viewport likewise gives 300 x 150, the size the drawing test counts
    // on.
    InterfaceDescription d;
    d.screenWidth = 645;
    d.screenHeight = 526;
    d.screenDepth = 7;
    d.objects = {{"hello", "button", "ROOT"}, {"plot", "plot window", "ROOT"}};
    // The plot has no font of its own and the button hello no background setting, so both have to
    // come from elsewhere: from the parent ROOT and from the class button. The last entry names an
    // object that isn't declared and must make none.
    d.settings = {
        {"ROOT", "viewport", typeViewport, "0 0 299 199", Level::Object, true},
        {"ROOT", "font", typeFont, "Helvetica,,14.000000", Level::Object, false},
        {"ROOT", "window", typeWindow, "0.000000 0.000000 1.000000 1.000000", Level::Object, true},
        {"button", "has background", typeBoolean, "yes", Level::Class, false},
        {"hello", "viewport", typeViewport, "10 10 80 40", Level::Object, false},
        {"hello", "label", typeText, "Hello", Level::Object, false},
        {"plot", "viewport", typeViewport, "0 50 299 199", Level::Object, false},
        {"plot", "window", typeWindow, "0.000000 0.000000 1.000000 1.000000", Level::Object, false},
        {"nobody", "label", typeText, "skipped", Level::Object, false},
    };
    return d;
}

} // namespace

// Qt Test runs the private slots one after another, with init before and cleanup after each test.
// Callbacks in the tests capture locals by reference, so cleanup destroys the Kit that holds them
// before another test starts.
class TestKit : public QObject {
    Q_OBJECT

    std::unique_ptr<Kit> kit;
    int argc = 1;
    char name[7] = "sylvot";
    char* argv[2] = {name, nullptr};

  private slots:
    void init() { kit = std::make_unique<Kit>(argc, argv, "sylvot", smallDescription()); }
    // Needed because the assignment in init would otherwise build the new Kit while the old one
    // still lived.
    void cleanup() { kit.reset(); }

    // ---- pure parts -----------------------------------------------------------------------

    void formattedTextRuns() {
        struct Case {
            const char* text;
            std::vector<TextRun> runs;
        };
        // A run is text, bold, italic. Nested commands add up, so b is bold and italic. A doubled
        // @ gives one @ and starts no command; an unclosed command and a lone @ stay as typed. A
        // command with empty brackets leaves no run, and empty text gives an empty list.
        const std::vector<Case> cases = {
            {"Click on @bold(#)'s to modify tree.",
             {{"Click on ", false, false},
              {"#", true, false},
              {"'s to modify tree.", false, false}}},
            {"a@@b", {{"a@b", false, false}}},
            {"@@bold(x)", {{"@bold(x)", false, false}}},
            {"@bold(a@italic(b))", {{"a", true, false}, {"b", true, true}}},
            {"@bold(unclosed", {{"@bold(unclosed", false, false}}},
            {"x@y @", {{"x@y @", false, false}}},
            {"@bold()z", {{"z", false, false}}},
            {"", {}},
        };
        for (const Case& c : cases) QVERIFY2(parseFormattedText(c.text) == c.runs, c.text);
        QCOMPARE(plainText("Click on @bold(#)'s to modify tree."),
                 std::string("Click on #'s to modify tree."));
    }

    void propertyTextForms() {
        // Family, style and size; the style may be empty but its comma must be there, as the
        // refused text Helvetica shows.
        QVERIFY(parsePropertyValue(typeFont, "Helvetica,,14.000000") ==
                PropertyValue(FontSpec{"Helvetica", "", 14.0}));
        QVERIFY(parsePropertyValue(typeFont, "times,bold,12") ==
                PropertyValue(FontSpec{"times", "bold", 12.0}));
        QVERIFY(parsePropertyValue(typeWindow, "0.000000 0.250000 1.000000 0.750000") ==
                PropertyValue(WorldRect{0.0, 0.25, 1.0, 0.75}));
        QVERIFY(parsePropertyValue(typeViewport, "0 86 598 448") ==
                PropertyValue(Viewport{0, 86, 598, 448}));
        QVERIFY(parsePropertyValue(typeBoolean, "yes") == PropertyValue(true));
        QVERIFY(parsePropertyValue(typeBoolean, "no") == PropertyValue(false));
        QVERIFY(parsePropertyValue(typeReal, "0.5") == PropertyValue(0.5));
        QVERIFY(parsePropertyValue(typeColour, "grey, white") ==
                PropertyValue(Colour{"grey", "white"}));
        // Texts that do not fit their type are refused.
        for (auto [type, text] :
             std::vector<std::pair<const char*, const char*>>{{typeFont, "Helvetica"},
                                                              {typeFont, "Helvetica,,big"},
                                                              {typeViewport, "1 2 3"},
                                                              {typeViewport, "1 2 3 4.5"},
                                                              {typeWindow, "0 0 1 1 1"},
                                                              {typeReal, "0.5x"},
                                                              {typeBoolean, "maybe"},
                                                              {"no such type", "1"}})
            QVERIFY2(!parsePropertyValue(type, text).has_value(), text);
        QCOMPARE(formatPropertyValue(FontSpec{"Helvetica", "", 14.0}),
                 std::string("Helvetica,,14.000000"));
        QCOMPARE(formatPropertyValue(Viewport{0, 86, 598, 448}), std::string("0 86 598 448"));
    }

    void viewportsFollowTheWindow() {
        struct Case {
            Viewport v;
            PixelRect atDesign, grown; // in 630 x 450, and in 830 x 650
        };
        // A viewport is left, bottom, right, top, with y counted upwards and both ends included; a
        // PixelRect is left, top, width, height from the upper left. For the plot window in 450
        // rows: top 449 - 448 = 1, width 598 - 0 + 1 = 599, height 448 - 86 + 1 = 363. With 200
        // more pixels each way the plot grows in both directions, the scroll bar moves right and
        // grows in height only, and the buttons keep their size and their distance from the nearer
        // edges.
        const std::vector<Case> cases = {
            {{0, 86, 598, 448}, {0, 1, 599, 363}, {0, 1, 799, 563}},       // plot window
            {{605, 85, 629, 447}, {605, 2, 25, 363}, {805, 2, 25, 563}},   // scroll bar
            {{28, 46, 88, 69}, {28, 380, 61, 24}, {28, 580, 61, 24}},      // left, bottom row 1
            {{557, 12, 584, 35}, {557, 414, 28, 24}, {757, 614, 28, 24}},  // right, bottom row 2
            {{423, 5, 523, 80}, {423, 369, 101, 76}, {623, 569, 101, 76}}, // radio buttons
        };
        for (const Case& c : cases) {
            QVERIFY(placeViewport(c.v, 630, 450, 630, 450) == c.atDesign);
            QVERIFY(placeViewport(c.v, 630, 450, 830, 650) == c.grown);
        }
    }

    void grownControlsKeepTheirOrder() {
        // Row 1: a and b overlap after growing, c is clear; d is in another row.
        const std::vector<PixelRect> in = {
            {10, 380, 80, 24}, {85, 380, 60, 24}, {200, 380, 50, 24}, {20, 414, 40, 24}};
        // a ends at 10 + 80 = 90, so with the gap of 4 the next may start at 94, and b moves there
        // from 85. b then ends at 154, short of c at 200. d has another top and stays out of this
        // row.
        const std::vector<PixelRect> out = spreadRows(in, 4);
        QVERIFY(out[0] == in[0]);
        QVERIFY(out[1] == (PixelRect{94, 380, 60, 24}));
        QVERIFY(out[2] == in[2]);
        QVERIFY(out[3] == in[3]);
        // A push passes on down the row.
        const std::vector<PixelRect> chain =
            spreadRows({{0, 0, 50, 10}, {40, 0, 50, 10}, {95, 0, 10, 10}}, 2);
        QCOMPARE(chain[1].left, 52);
        // The third lay clear of the second at first, 95 against 40 + 50 + 2 = 92. It moves only
        // because the second went to 52 and now ends at 102, plus the gap of 2.
        QCOMPARE(chain[2].left, 104);
    }

    void commandLineWords() {
        // One argument may hold several words: a1 is split at the blank, the tab and the newline.
        char a0[] = "sylvot", a1[] = "my tree.ph\tx\ny", a2[] = "z";
        char* args[] = {a0, a1, a2, nullptr};
        QCOMPARE(Kit::commandWords(3, args, 20),
                 (std::vector<std::string>{"sylvot", "my", "tree.ph", "x", "y", "z"}));
        QCOMPARE(Kit::commandWords(3, args, 2), (std::vector<std::string>{"sylvot", "my"}));
    }

    // ---- objects and properties -----------------------------------------------------------

    void propertiesAreInheritedFromClassAndParent() {
        Object* plot = kit->find("plot");
        QVERIFY(plot != nullptr);
        QVERIFY(kit->getFont(*plot) == (FontSpec{"Helvetica", "", 14.0}));
        kit->setFont(*plot, "font", FontSpec{"Courier", "bold", 10.0});
        QVERIFY(kit->getFont(*plot) == (FontSpec{"Courier", "bold", 10.0}));
        QVERIFY(kit->getFont(kit->top()) == (FontSpec{"Helvetica", "", 14.0}));
        QVERIFY(kit->getBoolean(*kit->find("hello"), "has background"));
        // The class setting reaches buttons only; for the plot, which gets no value from anywhere,
        // the property reads as false.
        QVERIFY(!kit->getBoolean(*plot, "has background"));
        QVERIFY(kit->find("nobody") == nullptr);
    }

    void buttonsAreAttachedByName() {
        int calls = 0;
        Object* seen = nullptr;
        // hello already exists through the description. Creating it by name attaches the callback
        // to that same object, which keeps its label, and makes no second one.
        Object& hello = kit->createButton("hello", [&](Object& o) {
            ++calls;
            seen = &o;
        });
        QCOMPARE(&hello, kit->find("hello"));
        auto* b = qobject_cast<QPushButton*>(widgetOf(hello));
        QVERIFY(b != nullptr);
        QCOMPARE(b->text(), QString("Hello"));
        kit->beginDisplay();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(calls, 1);
        QCOMPARE(seen, &hello);

        Object& fresh = kit->createButton("fresh", nullptr);
        QCOMPARE(fresh.parent(), &kit->top());
        QVERIFY(&fresh != &hello);
    }

    void interestAndTemporaryProperties() {
        Object& plot = *kit->find("plot");
        std::vector<std::pair<std::string, std::string>> heard;
        kit->registerInterest(plot, [&](Object&, const std::string& p, const std::string& t) {
            heard.emplace_back(p, t);
        });
        kit->setText(plot, "treename", "tree.ph");
        kit->setFont(plot, "font", FontSpec{"Times", "", 12.0});
        QCOMPARE(heard.size(), std::size_t(2));
        QCOMPARE(heard[0], (std::pair<std::string, std::string>{"treename", typeText}));
        QCOMPARE(heard[1], (std::pair<std::string, std::string>{"font", typeFont}));

        // Marking affects what describe writes: the temporary property is left out, while the
        // plot's font and viewport stay.
        kit->markTemporary(plot, "treename");
        const std::string d = kit->describe();
        QVERIFY(d.find("plot: treename") == std::string::npos);
        QVERIFY(d.find("plot: font GP_font Times,,12.000000") != std::string::npos);
        QVERIFY(d.find("plot: viewport viewport 0 50 299 199") != std::string::npos);
    }

    void onOffSwitch() {
        int calls = 0;
        Object& s = kit->createOnOffSwitch("lengths", [&](Object&) { ++calls; });
        kit->setText(s, "label", "Branch lengths");
        kit->setBoolean(s, "current value", false);
        kit->beginDisplay();
        auto* c = qobject_cast<QCheckBox*>(widgetOf(s));
        QVERIFY(c != nullptr);
        QCOMPARE(c->text(), QString("Branch lengths"));
        // Acts as the user's click: the property must follow the box and the callback run. The
        // value set before by the program adds no call to the count.
        c->click();
        QVERIFY(kit->getBoolean(s, "current value"));
        QCOMPARE(calls, 1);
        // Set by the program: the box follows, the callback is not called.
        kit->setBoolean(s, "current value", false);
        QVERIFY(!c->isChecked());
        QCOMPARE(calls, 1);
    }

    void boundedValueAsScrollBar() {
        int calls = 0;
        Object& v = kit->createBoundedValue("scroll", [&](Object&) { ++calls; });
        kit->setReal(v, "minimum value", 0.0);
        kit->setReal(v, "maximum value", 1.0);
        // Qt counts a vertical bar from the top, while this value grows upwards. A quarter up from
        // the bottom is therefore three quarters down the bar.
        kit->setReal(v, "current value", 0.25);
        auto* bar = qobject_cast<QScrollBar*>(widgetOf(v));
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->orientation(), Qt::Vertical);
        // The top of the bar is the maximum.
        QCOMPARE(bar->value(), bar->maximum() * 3 / 4);
        QCOMPARE(calls, 0);
        bar->setValue(bar->minimum()); // as the user dragging the elevator to the top
        QCOMPARE(kit->getReal(v, "current value"), 1.0);
        QCOMPARE(calls, 1);
    }

    void radioButtons() {
        int calls = 0;
        Object& r = kit->createRadioButtons("modes", [&](Object&) { ++calls; });
        for (const char* c : {"Show tree", "New outgroup", "Swap nodes"}) kit->addRadioButton(r, c);
        kit->setChoice(r, "current value", "Show tree");
        QWidget* box = widgetOf(r);
        // findChild searches by object name, so the kit has to name these buttons after their
        // choice texts.
        auto* show = box->findChild<QRadioButton*>("Show tree");
        auto* swap = box->findChild<QRadioButton*>("Swap nodes");
        QVERIFY(show != nullptr && swap != nullptr);
        QVERIFY(show->isChecked());
        QCOMPARE(calls, 0);
        kit->beginDisplay();
        swap->click();
        QCOMPARE(kit->getText(r, "current value"), std::string("Swap nodes"));
        QVERIFY(!show->isChecked());
        QCOMPARE(calls, 1);
    }

    void textBoxInterpretsCommands() {
        Object& t = kit->createTextBox("hint", "Click on @bold(#)'s to modify tree.");
        auto* l = qobject_cast<QLabel*>(widgetOf(t));
        QVERIFY(l != nullptr);
        QCOMPARE(l->text(), QString("Click on <b>#</b>'s to modify tree."));
    }

    void visibleFollowsTheProperty() {
        Object& hello = *kit->find("hello");
        // isVisible is true only while the window around the widget is shown too, so the display
        // has to begin first.
        kit->beginDisplay();
        QVERIFY(widgetOf(hello)->isVisible());
        kit->setBoolean(hello, "visible", false);
        QVERIFY(!widgetOf(hello)->isVisible());
        kit->setBoolean(hello, "visible", true);
        QVERIFY(widgetOf(hello)->isVisible());
    }

    // ---- drawing and clicks ---------------------------------------------------------------

    void drawingInWorldCoordinates() {
        PixelPoint origin, corner, middle;
        TextExtent mq, wide, narrow;
        bool painted = false;
        Object& plot =
            kit->createObjectOfClass("plot", "plot window", "standard", nullptr, [&](Object&) {
                painted = true;
                origin = kit->worldToPixel(0.0, 0.0);
                corner = kit->worldToPixel(1.0, 1.0);
                middle = kit->worldToPixel(0.5, 0.5);
                mq = kit->measureText("Mq");
                wide = kit->measureText("WWWW");
                narrow = kit->measureText("iiii");
                // World y 0.1 lies at (1 - 0.1) * 149 = 134.1, so in pixel row 134. The last ink
                // check looks at rows 132 to 134 over 50 columns and wants at least 50 inked
                // pixels, as many as the line has there.
                kit->drawLine(kit->worldToPixel(0.0, 0.1), kit->worldToPixel(1.0, 0.1));
                // Two texts at whole pixels, 120 pixels apart.
                kit->drawText(60.0 / 299.0, 0.5, "HHHH");
                kit->drawText(180.0 / 299.0, 0.5, "OOOO");
            });
        kit->beginDisplay();
        QWidget* w = widgetOf(plot);
        QCOMPARE(w->size(), QSize(300, 150));
        // Paints at once instead of waiting for the event loop, so the measured values can be
        // checked on the next lines.
        kit->redisplayNow(plot);
        QVERIFY(painted);
        QCOMPARE(origin.x, 0);
        QCOMPARE(origin.y, 149);
        QCOMPARE(corner.x, 299);
        QCOMPARE(corner.y, 0);
        QCOMPARE(middle.x, 150); // 149.5 rounds away from zero
        // Text measured in world units of the 300 x 150 pixel plot: 14-pixel font.
        const double heightPixels = (mq.ascent + mq.descent) * 149.0;
        QVERIFY2(heightPixels > 12.0 && heightPixels < 22.0,
                 qPrintable(QString::number(heightPixels)));
        QVERIFY(mq.width > 0.0 && mq.width * 299.0 < 40.0);

        // The line and the texts are really drawn with a font that has glyphs: without one,
        // Qt draws every character as the same empty box of the same width.
        QVERIFY2(wide.width > 2.0 * narrow.width, "no proportional font found");
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Both copies are 60 x 30 pixels, placed 120 apart like the two texts, so the letters fall
        // at the same place in each copy. A font that draws every character alike would make them
        // equal.
        const QImage first = image.copy(QRect(60, 55, 60, 30));
        const QImage second = image.copy(QRect(180, 55, 60, 30));
        QVERIFY2(window_test::inkPixels(first) > 40, "text is drawn blank");
        QVERIFY2(window_test::inkPixels(second) > 40, "text is drawn blank");
        QVERIFY2(first != second, "every character is drawn alike");
        QVERIFY(window_test::inkPixels(image.copy(QRect(100, 132, 50, 3))) >= 50);

        // Half the visible height: the same pixels are half as many world units.
        kit->setWindow(plot, WorldRect{0.0, 0.25, 1.0, 0.75});
        // The callback has to run again, since mq is measured there. 149 pixels now show half a
        // world unit, so one unit is 149 * 2 pixels and the text must come out at its former
        // height.
        kit->redisplayNow(plot);
        QVERIFY(std::abs((mq.ascent + mq.descent) * 149.0 * 2.0 - heightPixels) < 1e-9);
        QCOMPARE(kit->worldToPixel(0.5, 0.75).y, 0);
    }

    void clicksArriveInWorldCoordinates() {
        std::vector<ClickEvent> clicks;
        Object& plot = kit->createObjectOfClass(
            "plot", "plot window", "standard",
            [&](Object&, const ClickEvent& e) { clicks.push_back(e); }, nullptr);
        // Only the upper half is visible, so the bottom pixel row 149 must give y 0.5, not 0.
        kit->setWindow(plot, WorldRect{0.0, 0.5, 1.0, 1.0});
        kit->beginDisplay();
        QTest::mouseClick(widgetOf(plot), Qt::LeftButton, {}, QPoint(299, 0));
        QTest::mouseClick(widgetOf(plot), Qt::LeftButton, {}, QPoint(0, 149));
        QCOMPARE(clicks.size(), std::size_t(2));
        QCOMPARE(clicks[0].type, std::string("CLICK"));
        QCOMPARE(clicks[0].x, 1.0);
        QCOMPARE(clicks[0].y, 1.0);
        QCOMPARE(clicks[1].x, 0.0);
        QCOMPARE(clicks[1].y, 0.5);
    }

    // ---- modal dialogs and closing --------------------------------------------------------

    void messageBoxShowsTheText() {
        QString shown;
        // The handler must exist before messageBox is called: that call returns only after the
        // dialog is closed, and the handler is what closes it.
        window_test::ModalHandler modal1([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) shown = box->text();
            window_test::clickDialogButton(w, QDialogButtonBox::Ok);
        });
        kit->messageBox("Rooted tree is now in file a@b.njr");
        QCOMPARE(shown, QString("Rooted tree is now in file a@b.njr"));
    }

    void promptForText() {
        QString label;
        QString initial;
        window_test::ModalHandler modal2([&](QWidget* w) {
            label = w->findChild<QLabel*>()->text();
            auto* field = w->findChild<QLineEdit*>();
            initial = field->text();
            // Removes the initial text, so that the typed text is not mixed with it. Typing goes
            // past the limit of 8 given below; tree.phb is exactly 8 characters long.
            field->clear();
            QTest::keyClicks(field, "tree.phb and more");
            window_test::clickDialogButton(w, QDialogButtonBox::Ok);
        });
        auto typed = kit->promptText("Type/Find tree file name", ".nj", 8);
        QCOMPARE(label, QString("Type/Find tree file name"));
        QCOMPARE(initial, QString(".nj"));
        QVERIFY(typed.has_value());
        QCOMPARE(*typed, std::string("tree.phb"));

        window_test::ModalHandler modal3(
            [](QWidget* w) { window_test::clickDialogButton(w, QDialogButtonBox::Cancel); });
        // Cancel gives no value, which a caller can tell from an empty text.
        QVERIFY(!kit->promptText("Type/Find tree file name", ".nj", 99).has_value());
    }

    void fontPanelInOkCancelDialog() {
        Object& panel = kit->createFontPanel("tree_font");
        kit->setFont(panel, "current value", FontSpec{"Helvetica", "", 14.0});
        std::vector<FontSpec> heard;
        // Only font properties are kept. The new value is already stored when the listener runs,
        // so getFont returns it.
        kit->registerInterest(panel, [&](Object& o, const std::string&, const std::string& type) {
            if (type == typeFont) heard.push_back(kit->getFont(o, "current value"));
        });
        bool validated = false;
        // Runs for Ok and not for Cancel, as the two runs below show. With true as its result the
        // dialog ends with Reply::Ok.
        Object& dialog = kit->createOkCancelDialog("font dialog", panel, [&](Object&) {
            validated = true;
            return true;
        });
        QCOMPARE(panel.parent(), &dialog);
        window_test::ModalHandler modal4([](QWidget* w) {
            auto* chooser = w->findChild<QFontDialog*>();
            QFont f("DejaVu Serif");
            f.setPointSizeF(20.0);
            f.setBold(true);
            // The panel reports the choice as soon as it is made, so the listener hears of it even
            // though the dialog then ends in Cancel.
            chooser->setCurrentFont(f);
            window_test::clickDialogButton(w, QDialogButtonBox::Cancel);
        });
        QCOMPARE(kit->runDialogModal(dialog), Reply::Cancel);
        QVERIFY(!validated);
        QVERIFY(!heard.empty());
        QCOMPARE(heard.back().size, 20.0);
        QCOMPARE(heard.back().style, std::string("bold"));

        window_test::ModalHandler modal5(
            [](QWidget* w) { window_test::clickDialogButton(w, QDialogButtonBox::Ok); });
        QCOMPARE(kit->runDialogModal(dialog), Reply::Ok);
        QVERIFY(validated);

        // Destroys the panel along with its dialog. panel and dialog are dangling references from
        // here on, so the checks go by name.
        kit->destroy(dialog);
        QVERIFY(kit->find("font dialog") == nullptr);
        QVERIFY(kit->find("tree_font") == nullptr);
    }

    void closingBeforeTheLoopEndsAtOnce() {
        kit->beginDisplay();
        QVERIFY(applicationWindow(*kit)->isVisible());
        // Closing before runForever has to be remembered: the loop must then return the code 0 at
        // once, or the test would wait with no window left to close.
        kit->close(0);
        QVERIFY(kit->closed());
        QVERIFY(!applicationWindow(*kit)->isVisible());
        QCOMPARE(kit->runForever(), 0);
    }

    void closingTheWindowEndsLikeExit() {
        kit->beginDisplay();
        // Fires once runForever handles events, as that call blocks until the window is closed.
        QTimer::singleShot(0, [this] { applicationWindow(*kit)->close(); });
        QCOMPARE(kit->runForever(), 0);
        QVERIFY(kit->closed());
    }
};

int main(int argc, char** argv) {
    // Must come before QApplication, which reads the environment when it is built. TestKit is
    // declared after app and so is destroyed before it, as widgets require.
    window_test::prepareEnvironment();
    QApplication app(argc, argv);
    TestKit t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_kit.moc"
