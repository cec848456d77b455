// The user-interface kit on Qt 6 Widgets: objects and their widgets, properties and their
// callbacks, the display and the input loop.
//
// Contents: Object, Kit (initialisation, objects, properties, display and input). Dialogs are
// in kit_dialogs.cpp, drawing in kit_drawing.cpp, the window's widgets in kit_widgets.cpp.
#include "kit/kit.h"

#include "kit/kit_internal.h"
#include "kit/qt_access.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleFactory>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace sylvot::kit {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Object
// ---------------------------------------------------------------------------------------------

Object::Object(Kit& kit, std::string name, std::string className, Object* parent)
    : kit_(kit), name_(std::move(name)), className_(std::move(className)), parent_(parent),
      peer_(std::make_unique<ObjectPeer>()) {}

// Defined here, where ObjectPeer is a complete type, because the unique_ptr holding the peer needs
// that to delete it.
Object::~Object() = default;

QWidget* widgetOf(const Object& o) {
    return o.peer().widget.data();
}

QWidget* applicationWindow(Kit& kit) {
    return kit.impl().window.data();
}

Object* Kit::drawingObject() const {
    return impl_->drawing;
}

// ---------------------------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------------------------

Kit::Kit(int& argc, char** argv, const std::string& programName,
         const InterfaceDescription& description)
    : impl_(std::make_unique<Impl>()), programName_(programName) {
    // Dialog titles show the program's name without the path it was started by.
    if (const std::size_t slash = programName_.find_last_of('/'); slash != std::string::npos)
        titleName_ = programName_.substr(slash + 1);
    else
        titleName_ = programName_;
    // Qt allows one application object per process, so an existing one is reused. One created here
    // is owned by the kit and released last in the destructor.
    if (QApplication::instance() == nullptr)
        impl_->ownApplication = std::make_unique<QApplication>(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    // Qt must not leave the event loop by itself when the last window is hidden; close() ends it
    // and supplies the exit status.
    QApplication::setQuitOnLastWindowClosed(false);

    // The top object is kept outside all_ and does not go through make(), so its peer is filled in
    // by hand below. find(), describe() and destroy() each treat it separately for the same
    // reason.
    top_ = std::make_unique<Object>(*this, classTop, classTop, nullptr);
    auto* root = new RootWindow(*this);
    root->setObjectName(classTop);
    root->setWindowTitle(qs(titleName_));
    impl_->window = root;
    top_->peer_->kind = PeerKind::Root;
    top_->peer_->widget = root;

    for (const DescriptionObject& d : description.objects) {
        // A parent has to be listed before its children: find() sees just the objects made so far,
        // and a parent it does not know is replaced by the top object.
        Object* parent = d.parent.empty() || d.parent == classTop ? top_.get() : find(d.parent);
        if (parent == nullptr) parent = top_.get();
        make(d.name, d.className, parent);
    }
    // Settings come after the objects because an object-level setting looks its target up by name.
    // Widgets made above started with default values; changed() brings them up to date as the
    // settings arrive. A setting that does not parse or has no target is skipped, as the result is
    // not checked.
    for (const DescriptionSetting& s : description.settings)
        setPropertyFromText(s.target, s.property, s.type, s.value, s.level, s.locked);

    // The window has the size of the top object's viewport; it may grow, and shrink as far as
    // the controls leave room.
    if (const Property* vp = lookup(*top_, "viewport");
        vp != nullptr && std::holds_alternative<Viewport>(vp->value)) {
        const Viewport v = std::get<Viewport>(vp->value);
        // Viewport corners are inclusive, hence the + 1: x1 = 0 and x2 = 499 give a width of 500.
        impl_->designWidth = v.x2 - v.x1 + 1;
        impl_->designHeight = v.y2 - v.y1 + 1;
    }
    // Multiplying before dividing matters in integer arithmetic, as 5 / 9 alone would be 0. A
    // design height of 900 gives a minimum of 500.
    root->setMinimumSize(impl_->designWidth, impl_->designHeight * 5 / 9);
    root->resize(impl_->designWidth, impl_->designHeight);
    // Viewport settings above may already have caused a layout, but before the design size was
    // known; this pass runs with it in place.
    impl_->relayout(*this);
}

// The order matters. Objects go first, each taking its widget and children with it, then the
// window, then the top object that refers to it, and finally the application, which Qt needs to
// outlive its widgets. The loop ends because destroy() removes at least the object it is given
// from all_.
Kit::~Kit() {
    while (!all_.empty()) destroy(*all_.front());
    delete impl_->window.data();
    top_.reset();
    impl_->ownApplication.reset();
}

// Splits each argument again at blanks, so {"prog", "a  b"} gives prog, a, b. Empty arguments and
// runs of blanks yield no words, and words beyond maxWords are dropped: with a limit of 2 the
// example gives prog, a.
std::vector<std::string> Kit::commandWords(int argc, char** argv, std::size_t maxWords) {
    std::vector<std::string> words;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
        std::string w;
        // The terminating '\0' is handled inside the loop like a blank, so that the last word of
        // an argument is stored before the loop is left.
        for (const char* p = argv[i];; ++p) {
            if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\0') {
                if (!w.empty() && words.size() < maxWords) words.push_back(w);
                w.clear();
                if (*p == '\0') break;
            } else {
                w += *p;
            }
        }
    }
    return words;
}

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

Object& Kit::top() {
    return *top_;
}

// Linear search in order of creation; when two objects share a name, the older one is found.
// Returns null for an unknown name.
Object* Kit::find(const std::string& name) {
    if (name == top_->name()) return top_.get();
    for (const auto& o : all_)
        if (o->name() == name) return o.get();
    return nullptr;
}

// Registers the object, builds the widget for its class and wires the widget's signals to the
// object's properties and callback. The parent must not be null. Neither the callback nor the
// layout is dealt with here; the create functions do that afterwards.
Object& Kit::make(const std::string& name, const std::string& className, Object* parent) {
    // Objects live on the heap, so the references captured by the signal handlers below stay valid
    // when all_ grows and moves its pointers.
    all_.push_back(std::make_unique<Object>(*this, name, className, parent));
    Object& o = *all_.back();
    parent->children_.push_back(&o);
    ObjectPeer& peer = *o.peer_;
    QWidget* host = widgetOf(*parent);
    if (host == nullptr) host = impl_->window;
    QWidget* w = nullptr;
    if (className == classButton) {
        peer.kind = PeerKind::Button;
        auto* b = new QPushButton(qs(name), host);
        // Qt makes push buttons inside a dialog auto-default, which would let Enter press them.
        b->setAutoDefault(false);
        // The button can be reached with Tab, but clicking it does not take the keyboard focus
        // from another widget.
        b->setFocusPolicy(Qt::TabFocus);
        QObject::connect(b, &QPushButton::clicked, b, [this, &o] {
            if (o.callback_) o.callback_(o);
        });
        w = b;
    } else if (className == classSwitch) {
        peer.kind = PeerKind::Switch;
        auto* c = new QCheckBox(qs(name), host);
        // clicked is sent for user actions and not for setChecked(), so a value set by the program
        // does not come back through this handler.
        QObject::connect(c, &QCheckBox::clicked, c, [this, &o](bool on) {
            // While this flag is set, changed() does not write the value back into the widget it
            // has just come from. The object's interest callbacks still run, and its own callback
            // follows once the property holds the new value.
            o.peer_->settingFromWidget = true;
            setBoolean(o, "current value", on);
            o.peer_->settingFromWidget = false;
            if (o.callback_) o.callback_(o);
        });
        w = c;
    } else if (className == classBounded) {
        peer.kind = PeerKind::Bounded;
        auto* s = new QScrollBar(Qt::Vertical, host);
        s->setRange(0, boundedSteps);
        // Unlike clicked, valueChanged is also sent when the program moves the bar, which is why
        // changed() blocks the signal around setValue().
        QObject::connect(s, &QScrollBar::valueChanged, s, [this, &o](int step) {
            // Steps run from 0 to boundedSteps and are mapped linearly, upside down, onto the
            // value range. With a minimum of 0 and a maximum of 10, step 0 gives 10, a quarter of
            // the way down gives 7.5 and the last step gives 0.
            const double lo = getReal(o, "minimum value", 0.0);
            const double hi = getReal(o, "maximum value", 1.0);
            // The top of the bar is the maximum, as the world's y grows upward.
            const double v = hi - (hi - lo) * step / boundedSteps;
            o.peer_->settingFromWidget = true;
            setReal(o, "current value", v);
            o.peer_->settingFromWidget = false;
            if (o.callback_) o.callback_(o);
        });
        w = s;
    } else if (className == classRadio) {
        peer.kind = PeerKind::Radio;
        auto* box = new QWidget(host);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(0);
        peer.group = new QButtonGroup(box);
        peer.group->setExclusive(true);
        // The chosen value is the button's object name, which addRadioButton() sets to the choice
        // text; changed() compares against the same name when it selects a button.
        QObject::connect(peer.group, &QButtonGroup::buttonClicked, box,
                         [this, &o](QAbstractButton* b) {
                             o.peer_->settingFromWidget = true;
                             setChoice(o, "current value", b->objectName().toStdString());
                             o.peer_->settingFromWidget = false;
                             if (o.callback_) o.callback_(o);
                         });
        w = box;
    } else if (className == classTextBox) {
        peer.kind = PeerKind::TextBox;
        auto* l = new QLabel(host);
        l->setTextFormat(Qt::RichText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        w = l;
    } else if (className == classFontPanel) {
        peer.kind = PeerKind::FontPanel;
        auto* f = new QFontDialog(host);
        // The chooser is embedded as a plain child widget: the native dialog could not be placed
        // inside another widget, and the Qt::Widget flag set below stops it from being a window.
        // It therefore also follows the "visible" property, which changed() ignores for windows.
        f->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
        f->setWindowFlags(Qt::Widget);
        f->setVisible(false);
        QObject::connect(f, &QFontDialog::currentFontChanged, f, [this, &o](const QFont& q) {
            o.peer_->settingFromWidget = true;
            setFont(o, "current value", fontSpecOf(q));
            o.peer_->settingFromWidget = false;
        });
        w = f;
    } else if (className == classDialog) {
        peer.kind = PeerKind::Dialog;
        // A dialog belongs to the main window whatever the object's parent is; host is not used
        // here.
        auto* d = new QDialog(impl_->window);
        d->setWindowTitle(qs(titleName_));
        d->setModal(true);
        peer.content = new QVBoxLayout(d);
        w = d;
    } else {
        // Every class name not handled above gets a canvas, so createObjectOfClass() can introduce
        // new class names for drawing objects.
        peer.kind = PeerKind::Canvas;
        auto* c = new Canvas(*this, o, host);
        w = c;
    }
    w->setObjectName(qs(name));
    peer.widget = w;
    // getFont() resolves through class and parents, so a new widget starts with the inherited
    // font. Windows are left out here, just as in applyFont().
    if (!w->isWindow()) w->setFont(screenFont(getFont(o)));
    return o;
}

// Returns the object of that name if there is one, which lets the program attach callbacks to
// objects made from the interface description. In that case className plays no part and the layout
// is left alone; a new object goes under the top object and causes a relayout.
Object& Kit::createOrAttach(const std::string& name, const std::string& className) {
    if (Object* o = find(name)) return *o;
    Object& o = make(name, className, top_.get());
    impl_->relayout(*this);
    return o;
}

// Attaching replaces an earlier callback. Setting it after creation is enough, as the click
// handler reads callback_ at the moment it fires; the same holds for the switch, bounded value and
// radio functions below.
Object& Kit::createButton(const std::string& name, Object::Callback callback) {
    Object& o = createOrAttach(name, classButton);
    o.callback_ = std::move(callback);
    return o;
}

Object& Kit::createOnOffSwitch(const std::string& name, Object::Callback callback) {
    Object& o = createOrAttach(name, classSwitch);
    o.callback_ = std::move(callback);
    return o;
}

Object& Kit::createBoundedValue(const std::string& name, Object::Callback callback) {
    Object& o = createOrAttach(name, classBounded);
    o.callback_ = std::move(callback);
    return o;
}

Object& Kit::createRadioButtons(const std::string& name, Object::Callback callback) {
    Object& o = createOrAttach(name, classRadio);
    o.callback_ = std::move(callback);
    return o;
}

// Does nothing for an object that is not a radio group or has no widget.
void Kit::addRadioButton(Object& radioButtons, const std::string& choice) {
    ObjectPeer& peer = *radioButtons.peer_;
    if (peer.kind != PeerKind::Radio || !peer.widget) return;
    auto* b = new QRadioButton(qs(choice), peer.widget);
    b->setObjectName(qs(choice));
    b->setFont(peer.widget->font());
    peer.widget->layout()->addWidget(b);
    peer.group->addButton(b);
    // The current value may have been set before this button existed, when changed() had nothing
    // to select. Comparing here selects the matching button as it is added.
    const std::string current = getText(radioButtons, "current value");
    b->setChecked(current == choice);
}

Object& Kit::createTextBox(const std::string& name, const std::string& text) {
    Object& o = createOrAttach(name, classTextBox);
    setText(o, "label", text);
    return o;
}

// The procedures are stored in the object and also handed to its canvas, so replacing one later
// has to update both. If the name was already taken by an object with another kind of widget, the
// cast yields null and just the object keeps them.
Object& Kit::createObjectOfClass(const std::string& name, const std::string& className,
                                 const std::string& display, Object::ClickProc click,
                                 Object::PaintProc paint) {
    Object& o = createOrAttach(name, className);
    o.click_ = std::move(click);
    o.paint_ = std::move(paint);
    setChoice(o, "active display", display);
    if (auto* c = dynamic_cast<Canvas*>(widgetOf(o))) {
        c->paint = o.paint_;
        c->click = o.click_;
    }
    return o;
}

void Kit::setWheelProcedure(Object& drawingObject, Object::WheelProc wheel) {
    drawingObject.wheel_ = std::move(wheel);
    if (auto* c = dynamic_cast<Canvas*>(widgetOf(drawingObject))) c->wheel = drawingObject.wheel_;
}

void Kit::addShortcut(Object& button, const std::string& keys) {
    QWidget* target = widgetOf(button);
    if (!impl_->window || target == nullptr) return;
    auto* shortcut = new QShortcut(QKeySequence(qs(keys)), impl_->window);
    shortcut->setContext(Qt::WindowShortcut);
    // The button's widget is the connection's context: the keys die with the button.
    QObject::connect(shortcut, &QShortcut::activated, target, [&button] {
        // The shortcut belongs to the window and can fire while its button is hidden or disabled.
        // Such keys are ignored, and otherwise the callback runs directly, without a click signal
        // from the widget.
        const QWidget* w = widgetOf(button);
        if (w == nullptr || !w->isVisible() || !w->isEnabled()) return;
        if (button.callback_) button.callback_(button);
    });
}

// Makes a new object on each call, with no search by name and no relayout; the chooser starts
// hidden.
Object& Kit::createFontPanel(const std::string& name) {
    return make(name, classFontPanel, top_.get());
}

// Removes an object with everything below it. Children go first, and each call takes its object
// out of the parent's children_, so the loop always works on a shrinking list. The top object is
// refused, since the destructor handles it.
void Kit::destroy(Object& object) {
    if (&object == top_.get()) return;
    while (!object.children_.empty()) destroy(*object.children_.back());
    if (Object* p = object.parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    }
    // drawingObject() would otherwise return a dangling pointer.
    if (impl_->drawing == &object) impl_->drawing = nullptr;
    // The widget goes before the object, because its signal handlers hold a reference to the
    // object; deleting the widget disconnects them.
    delete widgetOf(object);
    auto it = std::find_if(all_.begin(), all_.end(),
                           [&object](const auto& p) { return p.get() == &object; });
    // This frees the object, so the caller's reference must not be used after destroy() returns.
    if (it != all_.end()) all_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

const Property* Kit::lookup(const Object& o, const std::string& property) const {
    // The nearest entry wins: the object's own property, then that of its class, then the same two
    // for the parent, and so on up to the top object. A class setting for a button thus beats a
    // value set on the panel around it.
    for (const Object* p = &o; p != nullptr; p = p->parent_) {
        if (auto it = p->properties_.find(property); it != p->properties_.end()) return &it->second;
        if (auto c = classProperties_.find(p->className_); c != classProperties_.end())
            if (auto it = c->second.find(property); it != c->second.end()) return &it->second;
    }
    return nullptr;
}

// The default is returned both when nothing is found and when the nearest entry holds another
// type; the search does not go on to outer objects in the second case. The other getters follow
// the same rule.
bool Kit::getBoolean(const Object& o, const std::string& property, bool dflt) const {
    const Property* p = lookup(o, property);
    return p != nullptr && std::holds_alternative<bool>(p->value) ? std::get<bool>(p->value) : dflt;
}

double Kit::getReal(const Object& o, const std::string& property, double dflt) const {
    const Property* p = lookup(o, property);
    if (p == nullptr) return dflt;
    if (std::holds_alternative<double>(p->value)) return std::get<double>(p->value);
    // A whole number is accepted where a real is asked for, so a property stored as an int 3 reads
    // as 3.0.
    if (std::holds_alternative<int>(p->value)) return std::get<int>(p->value);
    return dflt;
}

std::string Kit::getText(const Object& o, const std::string& property,
                         const std::string& dflt) const {
    const Property* p = lookup(o, property);
    return p != nullptr && std::holds_alternative<std::string>(p->value)
               ? std::get<std::string>(p->value)
               : dflt;
}

FontSpec Kit::getFont(const Object& o, const std::string& property) const {
    const Property* p = lookup(o, property);
    if (p != nullptr && std::holds_alternative<FontSpec>(p->value))
        return std::get<FontSpec>(p->value);
    return FontSpec{"Helvetica", "", 14.0};
}

WorldRect Kit::getWindow(const Object& o) const {
    const Property* p = lookup(o, "window");
    return p != nullptr && std::holds_alternative<WorldRect>(p->value)
               ? std::get<WorldRect>(p->value)
               : WorldRect{};
}

void Kit::setBoolean(Object& o, const std::string& property, bool value) {
    setProperty(o, property, typeBoolean, value);
}
void Kit::setReal(Object& o, const std::string& property, double value) {
    setProperty(o, property, typeReal, value);
}
void Kit::setText(Object& o, const std::string& property, const std::string& value) {
    setProperty(o, property, typeText, value);
}
void Kit::setChoice(Object& o, const std::string& property, const std::string& value) {
    setProperty(o, property, typeChoice, value);
}
void Kit::setFont(Object& o, const std::string& property, const FontSpec& value) {
    setProperty(o, property, typeFont, value);
}
void Kit::setWindow(Object& o, const WorldRect& value) {
    setProperty(o, "window", typeWindow, value);
}

// Stores the value on the object itself, which from then on hides class and inherited values. The
// entry's locked and temporary marks are left as they were, and changed() runs even if the value
// is the same as before.
void Kit::setProperty(Object& o, const std::string& property, const std::string& type,
                      const PropertyValue& value) {
    Property& p = o.properties_[property];
    p.type = type;
    p.value = value;
    changed(o, property, type);
}

bool Kit::setPropertyFromText(const std::string& target, const std::string& property,
                              const std::string& type, const std::string& value, Level level,
                              bool locked) {
    // Parsing comes first, so text that does not fit its type leaves the stored properties
    // untouched.
    auto v = parsePropertyValue(type, value);
    if (!v) return false;
    if (level == Level::Class) {
        // A class needs no existing objects: the entry is kept for those made later. Existing ones
        // get changed(), which reads the resolved value again, so an object with its own value
        // keeps it.
        Property& p = classProperties_[target][property];
        p.type = type;
        p.value = *v;
        p.locked = locked;
        // Objects of the class that exist already follow.
        for (const auto& o : all_)
            if (o->className_ == target) changed(*o, property, type);
        return true;
    }
    Object* o = find(target);
    if (o == nullptr) return false;
    Property& p = o->properties_[property];
    p.type = type;
    p.value = *v;
    p.locked = locked;
    changed(*o, property, type);
    return true;
}

// The mark makes describe() leave the property out.
void Kit::markTemporary(Object& o, const std::string& property, Level level) {
    if (level == Level::Class) {
        classProperties_[o.className_][property].temporary = true;
        return;
    }
    // At object level a property that is not set stays unset; nothing is created for the mark.
    if (auto it = o.properties_.find(property); it != o.properties_.end())
        it->second.temporary = true;
}

void Kit::registerInterest(Object& o, Object::InterestCallback callback) {
    o.interests_.push_back(std::move(callback));
}

// Writes one line per property set on an object itself, as name, property, type and value; class
// settings and inherited values do not appear. The top object comes first and the rest in order of
// creation, so parents precede their children.
std::string Kit::describe() const {
    std::string out;
    auto one = [&out](const Object& o) {
        for (const auto& [name, p] : o.properties_) {
            if (p.temporary) continue;
            out += o.name_ + ": " + name + " " + p.type + " " + formatPropertyValue(p.value) + "\n";
        }
    };
    one(*top_);
    for (const auto& o : all_) one(*o);
    return out;
}

namespace {

// Applies the resolved font to an object's widget and to those below it that have none.
void applyFont(Kit& kit, Object& o) {
    QWidget* w = widgetOf(o);
    if (w != nullptr && !w->isWindow()) {
        const QFont f = screenFont(kit.getFont(o));
        w->setFont(f);
        // Radio buttons are plain widgets inside the group's box with no kit object of their own,
        // so the descent through children() below would miss them.
        for (auto* child : w->findChildren<QRadioButton*>()) child->setFont(f);
        w->update();
    }
    // A child with its own font keeps it, and so does everything beneath it. The others resolve
    // their font afresh, so a class font still takes precedence over the parent's.
    for (Object* c : o.children())
        if (c->properties().count("font") == 0) applyFont(kit, *c);
}

} // namespace

// The setters end here: the widget is brought in line with the property, then the interest
// callbacks run, even for an object without a widget. Font, visibility, viewport and colours are
// handled first, for several kinds at once; what remains depends on the kind of widget and is
// skipped when the widget itself caused the change.
void Kit::changed(Object& o, const std::string& property, const std::string& type) {
    ObjectPeer& peer = *o.peer_;
    QWidget* w = peer.widget.data();
    if (w != nullptr) {
        if (property == "font") {
            applyFont(*this, o);
            if (peer.kind == PeerKind::Root) impl_->relayout(*this);
        } else if (property == "visible" && peer.kind != PeerKind::Root &&
                   peer.kind != PeerKind::Dialog && !w->isWindow()) {
            w->setVisible(getBoolean(o, "visible", true));
        } else if (property == "viewport") {
            impl_->relayout(*this);
        } else if (property == "background colour" || property == "foreground colour") {
            if (peer.kind == PeerKind::Root || peer.kind == PeerKind::Canvas) {
                QPalette pal = w->palette();
                // Both colours are looked up again whichever one changed. One that is not set
                // leaves its palette entry as it is.
                if (const Property* bg = lookup(o, "background colour");
                    bg != nullptr && std::holds_alternative<Colour>(bg->value))
                    pal.setColor(QPalette::Window, screenColour(std::get<Colour>(bg->value)));
                if (const Property* fg = lookup(o, "foreground colour");
                    fg != nullptr && std::holds_alternative<Colour>(fg->value))
                    pal.setColor(QPalette::WindowText, screenColour(std::get<Colour>(fg->value)));
                w->setPalette(pal);
                // Qt fills the background for the root window and not for a canvas.
                w->setAutoFillBackground(peer.kind == PeerKind::Root);
                w->update();
            }
        } else if (!peer.settingFromWidget) {
            // The casts below rely on kind and widget having been set together when the object was
            // made.
            switch (peer.kind) {
            case PeerKind::Button:
                if (property == "label")
                    static_cast<QPushButton*>(w)->setText(qs(plainText(getText(o, "label"))));
                break;
            case PeerKind::Switch:
                if (property == "label")
                    static_cast<QCheckBox*>(w)->setText(qs(plainText(getText(o, "label"))));
                if (property == "current value")
                    static_cast<QCheckBox*>(w)->setChecked(getBoolean(o, "current value"));
                break;
            case PeerKind::Bounded:
                // Range, value and page size decide the bar's look together, so a change of one of
                // them recomputes the rest.
                if (property == "current value" || property == "minimum value" ||
                    property == "maximum value" || property == "percent full") {
                    auto* s = static_cast<QScrollBar*>(w);
                    const double lo = getReal(o, "minimum value", 0.0);
                    const double hi = getReal(o, "maximum value", 1.0);
                    // std::clamp needs ordered bounds; min and max provide them even when the
                    // minimum is above the maximum.
                    const double v = std::clamp(getReal(o, "current value", lo), std::min(lo, hi),
                                                std::max(lo, hi));
                    // Inverse of the mapping in make(): with a range of 0 to 10, a value of 7.5
                    // gives 0.25, a quarter of the way down. An empty or reversed range puts the
                    // bar at the top and avoids a division by zero.
                    const double frac = hi > lo ? (hi - v) / (hi - lo) : 0.0;
                    const double full = std::clamp(getReal(o, "percent full", 0.1), 0.01, 1.0);
                    // Without the blocker, setValue() would send valueChanged, and the handler in
                    // make() would overwrite the exact value with one rounded to a step and run
                    // the callback.
                    const QSignalBlocker block(s);
                    s->setPageStep(static_cast<int>(std::lround(full * boundedSteps)));
                    s->setSingleStep(std::max(1, boundedSteps / 50));
                    s->setValue(static_cast<int>(std::lround(frac * boundedSteps)));
                }
                break;
            case PeerKind::Radio:
                if (property == "current value") {
                    const QString choice = qs(getText(o, "current value"));
                    for (QAbstractButton* b : peer.group->buttons()) {
                        const QSignalBlocker block(b);
                        // An exclusive group does not let its checked button be unchecked;
                        // checking another one releases it. A value that matches no button
                        // therefore leaves the selection shown as it was.
                        b->setChecked(b->objectName() == choice);
                    }
                }
                break;
            case PeerKind::TextBox:
                if (property == "label")
                    static_cast<QLabel*>(w)->setText(richText(getText(o, "label")));
                break;
            case PeerKind::FontPanel:
                if (property == "current value") {
                    auto* f = static_cast<QFontDialog*>(w);
                    // Keeps currentFontChanged from writing the chooser's font back into the
                    // property.
                    const QSignalBlocker block(f);
                    f->setCurrentFont(chooserFont(getFont(o, "current value")));
                }
                break;
            case PeerKind::Dialog:
                if (property == "label") w->setWindowTitle(qs(getText(o, "label")));
                break;
            case PeerKind::Canvas:
                if (property == "window") w->update();
                break;
            case PeerKind::Root:
                break;
            }
        }
    }
    // Works on a copy because a callback may register further interests, which could reallocate
    // the list in mid-loop. Those added now are first called at the next change.
    const auto interests = o.interests_;
    for (const auto& cb : interests) cb(o, property, type);
}

// ---------------------------------------------------------------------------------------------
// Display and input
// ---------------------------------------------------------------------------------------------

void Kit::beginDisplay() {
    if (!impl_->window || closed_) return;
    impl_->relayout(*this);
    impl_->window->show();
    // Wait (briefly) until the window system shows the window, so that a repaint asked for
    // right after start-up draws at once.
    QElapsedTimer waited;
    waited.start();
    // The time limit keeps start-up from hanging when the window is not exposed. Events are
    // processed while waiting, so callbacks can already run here, including one that calls
    // close().
    while (!impl_->window->windowHandle()->isExposed() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Kit::redisplayNow(Object& o) {
    // repaint() draws before it returns, whereas update() would just queue a paint event.
    if (QWidget* w = widgetOf(o)) w->repaint();
}

int Kit::runForever() {
    // close() may have been called before the loop starts; entering it now would leave nothing to
    // end it.
    if (closed_) return exitStatus_;
    running_ = true;
    QApplication::exec();
    running_ = false;
    return exitStatus_;
}

// The first call decides the status and later ones do nothing. Windows, dialogs included, are
// hidden and not deleted, so objects remain usable until the kit is destroyed.
void Kit::close(int status) {
    if (closed_) return;
    closed_ = true;
    exitStatus_ = status;
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    // QApplication::exit() has no effect without a running loop; in that case runForever() returns
    // the stored status.
    if (running_) QApplication::exit(status);
}

// Changes the main window's title; new dialogs still get titleName_.
void Kit::setTitle(const std::string& title) {
    if (impl_->window) impl_->window->setWindowTitle(qs(title));
}

int Kit::textLinePixels(const Object& o) const {
    const QFont f = screenFont(getFont(o));
    const QWidget* w = widgetOf(o);
    const QFontMetricsF m = w != nullptr ? QFontMetricsF(f, w) : QFontMetricsF(f);
    // Rounded up so that a line is not cut off: 11.2 + 3.1 gives 15 pixels.
    return static_cast<int>(std::ceil(m.ascent() + m.descent()));
}

int Kit::pixelHeight(const Object& o) const {
    const QWidget* w = widgetOf(o);
    return w != nullptr ? w->height() : 0;
}

// Enlarges the window by the height the object lacks, as far as the screen allows, and returns the
// height the object then has, which can be less than asked for. An object that is already tall
// enough changes nothing.
int Kit::growToShow(Object& o, int heightPixels) {
    QWidget* w = widgetOf(o);
    QWidget* top = impl_->window.data();
    if (w == nullptr || top == nullptr) return 0;
    const int extra = heightPixels - w->height();
    if (extra <= 0) return w->height();
    // For example, an object 200 high that needs 260 in a window of 600 gives a target of 660; if
    // the screen has room for 640, the window grows by 40 instead.
    int target = top->height() + extra;
    const QScreen* screen = top->screen();
    if (screen != nullptr) {
        // The window's frame (title bar and borders) takes part of the screen too.
        const int frame = std::max(0, top->frameGeometry().height() - top->height());
        target = std::min(target, screen->availableGeometry().height() - frame);
    }
    // The screen limit can lie below the present height; the window is then left alone and not
    // shrunk.
    if (target > top->height()) {
        top->resize(top->width(), target);
        // Laid out at once, so that the height returned at the end is the new one.
        impl_->relayout(*this);
        if (screen != nullptr && top->isVisible()) {
            const QRect free = screen->availableGeometry();
            const QRect outer = top->frameGeometry();
            // QRect::bottom() is the last row inside, hence the + 1: with free rows 0 to 799 and
            // an outer height of 700, the window moves to row 100. The max keeps its top edge on
            // the screen.
            if (outer.bottom() > free.bottom())
                top->move(outer.left(), std::max(free.top(), free.bottom() - outer.height() + 1));
        }
    }
    return w->height();
}

} // namespace sylvot::kit
