// Kit internals shared by the kit's implementation files: the widget side of objects, the
// kit's private state, the widgets behind the application window and drawing objects, and
// conversions between kit values and Qt's.
//
// Contents: class names, ObjectPeer, Kit::Impl, RootWindow, Canvas, conversions.
//
// Included only by kit/*.cpp.
#pragma once

#include "kit/formatted_text.h"
#include "kit/kit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>

namespace sylvot::kit {

// ---------------------------------------------------------------------------------------------
// Class names the kit builds itself; any other class is a program-named drawing object
// ---------------------------------------------------------------------------------------------

namespace detail {

inline constexpr const char* classButton = "button";
inline constexpr const char* classSwitch = "on/off switch";
inline constexpr const char* classBounded = "bounded value";
inline constexpr const char* classRadio = "radio buttons";
inline constexpr const char* classTextBox = "text box";
inline constexpr const char* classFontPanel = "font panel";
inline constexpr const char* classDialog = "dialog box";
inline constexpr const char* classTop = "ROOT";

// Eighths of a degree of one notch of a mouse wheel.
inline constexpr int wheelNotch = 120;

// Steps of the scroll bar between a bounded value's minimum and maximum.
inline constexpr int boundedSteps = 10000;

// Room around a button's label, and the least gap between two controls of a row.
inline constexpr int buttonPadding = 14;
inline constexpr int controlGap = 4;

// Pixels of the application window when the top object has no viewport.
inline constexpr int defaultWindowWidth = 630;
inline constexpr int defaultWindowHeight = 450;

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Objects' widgets and the kit's state
// ---------------------------------------------------------------------------------------------

enum class PeerKind { Root, Button, Switch, Bounded, Radio, TextBox, FontPanel, Dialog, Canvas };

struct ObjectPeer {
    PeerKind kind = PeerKind::Canvas;
    QPointer<QWidget> widget;
    QButtonGroup* group = nullptr;  // radio buttons
    QVBoxLayout* content = nullptr; // dialog: where the inner object goes
    bool settingFromWidget = false; // the widget itself reported the change
};

struct Kit::Impl {
    std::unique_ptr<QApplication> ownApplication;
    QPointer<QWidget> window; // the top object's widget
    int designWidth = detail::defaultWindowWidth;
    int designHeight = detail::defaultWindowHeight;
    QPainter* painter = nullptr; // set while a paint procedure runs
    Object* drawing = nullptr;   // the object being painted, or the last one painted
    void relayout(Kit& kit);
};

namespace detail {

// ---------------------------------------------------------------------------------------------
// Widgets behind objects (kit_widgets.cpp)
// ---------------------------------------------------------------------------------------------

// The application window: places its children from their viewports whenever it is resized,
// and ends the program like Exit when the window system closes it.
class RootWindow : public QWidget {
  public:
    explicit RootWindow(Kit& kit) : kit_(kit) {}

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    Kit& kit_;
};

// A program-named drawing object: white page, the paint procedure, clicks in world units,
// turns of the mouse wheel in whole notches.
class Canvas : public QWidget {
  public:
    Canvas(Kit& kit, Object& object, QWidget* parent);
    Object::PaintProc paint;
    Object::ClickProc click;
    Object::WheelProc wheel;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    Kit& kit_;
    Object& object_;
    int wheelAngle_ = 0; // eighths of a degree turned and not yet reported as whole notches
};

// ---------------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------------

// Conversions between the kit's values and Qt's (kit_conversions.cpp).
QString qs(const std::string& s);
std::string lowerCase(std::string s);
// The screen font of a kit font: one point is one logical pixel; a family that is not
// installed falls back to the closest sans font.
QFont screenFont(const FontSpec& f);
// The same font for the font chooser, which speaks in points.
QFont chooserFont(const FontSpec& f);
// The kit's font for a chosen Qt font (families by their PostScript names where known).
FontSpec fontSpecOf(const QFont& q);
QColor screenColour(const Colour& c);
// A formatted text as rich text for labels.
QString richText(const std::string& text);
// The base font in the face of a run.
QFont faceOf(const QFont& base, const TextRun& r);

} // namespace detail

} // namespace sylvot::kit
