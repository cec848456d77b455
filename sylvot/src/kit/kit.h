// The user-interface kit: named objects under a top object, properties, callbacks, dialogs,
// world-coordinate drawing, click events and the input loop (implemented on Qt 6 Widgets).
//
// Contents: DescriptionObject, DescriptionSetting, InterfaceDescription, Level, Reply,
// ClickEvent, WheelEvent, PixelPoint, TextExtent, Object, Kit.
//
// The program sees only this header: no Qt type appears here. An object is created by name and
// class under a parent ("ROOT" is the top object, the application window), looked up by name,
// and described by properties held at object level or at class level. Reading a property
// looks at the object, then at its class, then up the parent chain, so a control without a
// font of its own uses the window's. Setting a property at object level updates the object's
// widget and then calls the interest callbacks registered on the object; user actions (a
// click on a button, a new choice) update the properties first and then call the object's
// callback. The kit is single-threaded; modal dialogs run nested input loops.
#pragma once

#include "kit/properties.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sylvot::kit {

// ---------------------------------------------------------------------------------------------
// Interface description
// ---------------------------------------------------------------------------------------------

// An object to create at initialisation: name, class, and the name of its parent ("ROOT" for
// the top object's children; the top object itself is not listed).
struct DescriptionObject {
    std::string name;
    std::string className;
    std::string parent;
};

// Object level: the setting is for the named object; class level: for every object of the
// class named in `target`.
enum class Level { Object, Class };

// One property set from its text form at initialisation.
struct DescriptionSetting {
    std::string target; // object name (Level::Object) or class name (Level::Class)
    std::string property;
    std::string type; // a type name of properties.h
    std::string value;
    Level level = Level::Object;
    bool locked = false;
};

// What the kit executes at start-up: the objects, then the settings, in table order. The
// screen size and depth are those of the screen the description was made on.
struct InterfaceDescription {
    std::vector<DescriptionObject> objects;
    std::vector<DescriptionSetting> settings;
    int screenWidth = 0;
    int screenHeight = 0;
    int screenDepth = 0;
};

// ---------------------------------------------------------------------------------------------
// Events and drawing values
// ---------------------------------------------------------------------------------------------

enum class Reply { Ok, Cancel };

// An input event in a plot-window object: type "CLICK" for a mouse-button press, with the
// position in the object's world coordinates.
struct ClickEvent {
    std::string type;
    double x = 0.0;
    double y = 0.0;
};

// A turn of the mouse wheel over a plot-window object: whole notches, positive when turned
// away from the user (up), and whether the Control key was held.
struct WheelEvent {
    int steps = 0;
    bool control = false;
};

// A point in pixels of the object being painted (origin at its top-left corner, y downward).
struct PixelPoint {
    int x = 0;
    int y = 0;
};

// Size of a text in world units of the object being painted.
struct TextExtent {
    double width = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
};

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

class Kit;
struct ObjectPeer; // the object's widget, private to the kit

// A kit object. Owned by the kit; references stay valid until the object is destroyed.
class Object {
  public:
    using Callback = std::function<void(Object&)>;
    using InterestCallback =
        std::function<void(Object& object, const std::string& property, const std::string& type)>;
    using PaintProc = std::function<void(Object&)>;
    using ClickProc = std::function<void(Object&, const ClickEvent&)>;
    using WheelProc = std::function<void(Object&, const WheelEvent&)>;
    using Validation = std::function<bool(Object&)>;

    Object(Kit& kit, std::string name, std::string className, Object* parent);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    const std::string& className() const { return className_; }
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }

    // The object's own (object-level) properties.
    const PropertyTable& properties() const { return properties_; }

    // The widget side, opaque outside the kit's implementation.
    ObjectPeer& peer() const { return *peer_; }

  private:
    friend class Kit;
    Kit& kit_;
    std::string name_;
    std::string className_;
    Object* parent_;
    std::vector<Object*> children_;
    PropertyTable properties_;
    Callback callback_;
    std::vector<InterestCallback> interests_;
    PaintProc paint_;
    ClickProc click_;
    WheelProc wheel_;
    Validation validate_;
    std::unique_ptr<ObjectPeer> peer_;
};

// ---------------------------------------------------------------------------------------------
// The kit
// ---------------------------------------------------------------------------------------------

class Kit {
  public:
    // Initialises the kit: uses the running application object or makes one from argc/argv
    // (which must outlive the kit; the window system's options, such as -display or
    // -platform, are taken off them), creates the top object "ROOT" (the application window,
    // titled with programName), then the description's objects and settings in order. A
    // setting whose text does not fit its type, or names an unknown object, is skipped.
    Kit(int& argc, char** argv, const std::string& programName,
        const InterfaceDescription& description);
    ~Kit();
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    // The command line split into words at spaces, tabs and line feeds, program name first,
    // at most maxWords words in all.
    static std::vector<std::string> commandWords(int argc, char** argv, std::size_t maxWords);

    // ---- objects --------------------------------------------------------------------------
    Object& top();
    // The object of that name anywhere under the top object, or nullptr.
    Object* find(const std::string& name);

    // Create or attach by name: when an object of that name exists (made by the description)
    // it gets the callback, otherwise it is made as a child of the top object. The callback
    // runs after a user action has updated the object's properties, never when the program
    // sets them. Cost: linear in the number of objects.
    //   button: a push button showing "label"; called on a click.
    //   on/off switch: a check box showing "label"; "current value" (boolean).
    //   bounded value: a vertical scroll bar, whatever its "active display", between "minimum
    //     value" (bottom) and "maximum value" (top); "current value" (real), "percent full"
    //     the size of its elevator.
    //   radio buttons: one button per added choice; "current value" (choice) names the
    //     chosen one.
    Object& createButton(const std::string& name, Object::Callback callback);
    Object& createOnOffSwitch(const std::string& name, Object::Callback callback);
    Object& createBoundedValue(const std::string& name, Object::Callback callback);
    Object& createRadioButtons(const std::string& name, Object::Callback callback);
    void addRadioButton(Object& radioButtons, const std::string& choice);
    // A text box showing text (its "label", with '@' commands) on one line.
    Object& createTextBox(const std::string& name, const std::string& text);
    // An object of a program-named class with the named display, drawn by paint and told of
    // input events by click.
    Object& createObjectOfClass(const std::string& name, const std::string& className,
                                const std::string& display, Object::ClickProc click,
                                Object::PaintProc paint);
    // Tells a drawing object's wheel procedure of every turn of the mouse wheel over it.
    void setWheelProcedure(Object& drawingObject, Object::WheelProc wheel);
    // Keys (in the window system's text form: "Ctrl+O", "+", "-") that act as a click on the
    // button while the application window is active and the button visible; a hidden button's
    // keys do nothing. May be called more than once per button.
    void addShortcut(Object& button, const std::string& keys);
    // A font chooser; its "current value" (GP_font) follows the user's choice. Families are
    // reported by their PostScript names where the installed font is a metric clone of one
    // (Nimbus Sans as Helvetica, Nimbus Roman as Times, Nimbus Mono PS as Courier).
    Object& createFontPanel(const std::string& name);
    // A dialog with OK and Cancel around inner (which moves into it). OK closes the dialog
    // only when validate accepts.
    Object& createOkCancelDialog(const std::string& name, Object& inner,
                                 Object::Validation validate);
    // Shows a dialog and waits for its reply (nested input loop).
    Reply runDialogModal(Object& dialog);
    // Destroys the object and everything under it.
    void destroy(Object& object);

    // ---- properties -----------------------------------------------------------------------
    // Reading: the object's value, else its class's, else the parent chain's; the default
    // given when none has the property.
    bool getBoolean(const Object& o, const std::string& property, bool dflt = false) const;
    double getReal(const Object& o, const std::string& property, double dflt = 0.0) const;
    std::string getText(const Object& o, const std::string& property,
                        const std::string& dflt = "") const;
    FontSpec getFont(const Object& o, const std::string& property = "font") const;
    WorldRect getWindow(const Object& o) const;
    const Property* lookup(const Object& o, const std::string& property) const;

    // Writing at object level: the widget follows, then the interest callbacks are called
    // (also when the value is unchanged).
    void setBoolean(Object& o, const std::string& property, bool value);
    void setReal(Object& o, const std::string& property, double value);
    void setText(Object& o, const std::string& property, const std::string& value);
    void setChoice(Object& o, const std::string& property, const std::string& value);
    void setFont(Object& o, const std::string& property, const FontSpec& value);
    void setWindow(Object& o, const WorldRect& value);
    void setProperty(Object& o, const std::string& property, const std::string& type,
                     const PropertyValue& value);
    // From text, at object or class level (class: target names the class). False when the
    // text does not fit the type or the object is unknown.
    bool setPropertyFromText(const std::string& target, const std::string& property,
                             const std::string& type, const std::string& value, Level level,
                             bool locked);
    // Marks an object-level (or class-level) property as temporary: it is left out of the
    // interface description text.
    void markTemporary(Object& o, const std::string& property, Level level = Level::Object);
    // Calls back whenever a property of the object is set.
    void registerInterest(Object& o, Object::InterestCallback callback);

    // The interface description as text, one "object property type value" line per
    // object-level property that is not temporary, objects in creation order.
    std::string describe() const;

    // ---- modal dialogs --------------------------------------------------------------------
    // Shows the message (plain text, with an OK button) and waits until it is answered.
    void messageBox(const std::string& message);
    // A text prompt: message above a one-line field with the initial text, at most maxLength
    // characters; nothing on Cancel.
    std::optional<std::string> promptText(const std::string& message, const std::string& initial,
                                          std::size_t maxLength);

    // ---- display and input ----------------------------------------------------------------
    // Shows the application window and waits (at most two seconds) until the window system
    // has put it on the screen, so that repaints asked for at start-up draw at once.
    void beginDisplay();
    // Repaints the object now (its paint procedure runs before this returns when visible).
    void redisplayNow(Object& o);
    // Processes input until close; returns the exit status given to close.
    int runForever();
    // Closes the kit without saving its description: hides every window and makes
    // runForever return status (at once when it is not running yet).
    void close(int status);
    bool closed() const { return closed_; }
    int exitStatus() const { return exitStatus_; }
    // The application window's title.
    void setTitle(const std::string& title);
    // Height in pixels of one line of the object's font (ascent + descent, rounded up).
    int textLinePixels(const Object& o) const;
    // Height in pixels of the object's widget now.
    int pixelHeight(const Object& o) const;
    // Makes the application window taller, as far as the screen's free height allows, so that
    // the object's widget gets at least heightPixels rows; never makes it smaller. Moves the
    // window up when it would reach below the screen. Returns the widget's height then.
    int growToShow(Object& o, int heightPixels);

    // ---- drawing (only inside a paint procedure, in the object being painted) -------------
    // The pixel of a world point: the object's "window" rectangle fills its widget, y upward
    // (world y1 at the bottom row, y2 at the top row). Far-off points are clamped to a
    // million pixels. Outside painting: for the object painted last.
    PixelPoint worldToPixel(double x, double y) const;
    // A line one pixel wide (one logical pixel: wider on a screen with a scale factor).
    void drawLine(PixelPoint a, PixelPoint b);
    // Formatted text (with '@' commands) whose lower-left corner (the bottom of its
    // descenders) is at the world point.
    void drawText(double x, double y, const std::string& text);
    // Width, ascent and descent of a formatted text in the painted object's font, in its world
    // units.
    TextExtent measureText(const std::string& text) const;
    // The same for a given drawing object, painted or not (its current size and window).
    TextExtent measureText(const Object& o, const std::string& text) const;
    // The object being painted, or the plot-window object last painted; nullptr before.
    Object* drawingObject() const;

    // For the kit's implementation and tests (kit/qt_access.h).
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    friend class Object;
    friend struct ObjectPeer;
    Object& make(const std::string& name, const std::string& className, Object* parent);
    Object& createOrAttach(const std::string& name, const std::string& className);
    void changed(Object& o, const std::string& property, const std::string& type);

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Object> top_;
    std::vector<std::unique_ptr<Object>> all_; // every object but the top, in creation order
    std::map<std::string, PropertyTable> classProperties_;
    std::string programName_;
    std::string titleName_; // programName_ without its directory
    bool closed_ = false;
    bool running_ = false;
    int exitStatus_ = 0;
};

} // namespace sylvot::kit
