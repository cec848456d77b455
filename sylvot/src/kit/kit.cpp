// The user-interface kit on Qt 6 Widgets: objects and their widgets, properties, dialogs,
// drawing in world coordinates, the input loop.
//
// Contents: the widgets behind objects (RootWindow, Canvas), font and colour conversion,
// Object, Kit (initialisation, objects, properties, dialogs, display, drawing).
#include "kit/kit.h"

#include "kit/formatted_text.h"
#include "kit/qt_access.h"
#include "kit/viewport_layout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace sylvot::kit {

// ---------------------------------------------------------------------------------------------
// Class names the kit builds itself; any other class is a program-named drawing object
// ---------------------------------------------------------------------------------------------

namespace {

const char* const classButton = "button";
const char* const classSwitch = "on/off switch";
const char* const classBounded = "bounded value";
const char* const classRadio = "radio buttons";
const char* const classTextBox = "text box";
const char* const classFontPanel = "font panel";
const char* const classDialog = "dialog box";
const char* const classTop = "ROOT";

// Steps of the scroll bar between a bounded value's minimum and maximum.
constexpr int boundedSteps = 10000;

// Room around a button's label, and the least gap between two controls of a row.
constexpr int buttonPadding = 14;
constexpr int controlGap = 4;

// Pixels of the application window when the top object has no viewport.
constexpr int defaultWindowWidth = 630;
constexpr int defaultWindowHeight = 450;

} // namespace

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
    int designWidth = defaultWindowWidth;
    int designHeight = defaultWindowHeight;
    QPainter* painter = nullptr; // set while a paint procedure runs
    Object* drawing = nullptr;   // the object being painted, or the last one painted
    void relayout(Kit& kit);
};

namespace {

// ---------------------------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------------------------

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The screen font of a kit font: one point is one logical pixel. A family that is not
// installed falls back to the closest sans font (Helvetica is found as Nimbus Sans through the
// system's font aliases, else DejaVu Sans).
QFont screenFont(const FontSpec& f) {
    QFont q(qs(f.family.empty() ? "Helvetica" : f.family));
    q.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size))));
    const std::string style = lowerCase(f.style);
    q.setBold(style.find("bold") != std::string::npos);
    q.setItalic(style.find("italic") != std::string::npos ||
                style.find("oblique") != std::string::npos);
    return q;
}

// The same font for the font chooser, which speaks in points.
QFont chooserFont(const FontSpec& f) {
    QFont q = screenFont(f);
    q.setPointSizeF(f.size > 0.0 ? f.size : 12.0);
    return q;
}

// The kit names fonts by their PostScript families, as printers and the PostScript drawing
// know them; the installed metric clones of the standard three are reported under those names.
struct FamilyAlias {
    const char* installed;
    const char* kitName;
};
constexpr FamilyAlias familyAliases[] = {
    {"Nimbus Sans", "Helvetica"},    {"Nimbus Sans L", "Helvetica"}, {"Nimbus Roman", "Times"},
    {"Nimbus Roman No9 L", "Times"}, {"Nimbus Mono PS", "Courier"},  {"Nimbus Mono L", "Courier"},
};

std::string kitFamily(QString installed) {
    // Families installed twice (OpenType and Type 1) carry their foundry: "Nimbus Roman [urw]".
    if (const qsizetype bracket = installed.indexOf(QLatin1String(" ["));
        bracket > 0 && installed.endsWith(QLatin1Char(']')))
        installed.truncate(bracket);
    for (const FamilyAlias& a : familyAliases)
        if (installed.compare(QLatin1String(a.installed), Qt::CaseInsensitive) == 0)
            return a.kitName;
    return installed.toStdString();
}

FontSpec fontSpecOf(const QFont& q) {
    FontSpec f;
    f.family = kitFamily(q.family());
    const bool bold = q.weight() >= QFont::DemiBold;
    f.style = bold && q.italic() ? "bold italic" : bold ? "bold" : q.italic() ? "italic" : "";
    f.size = q.pointSizeF() > 0.0 ? q.pointSizeF() : static_cast<double>(q.pixelSize());
    return f;
}

// Kit colour names are the window system's; "grey" is the light neutral grey of a classic
// control panel rather than the dark mid-grey of web colour names.
QColor screenColour(const Colour& c) {
    const std::string name = lowerCase(c.colour);
    if (name == "grey" || name == "gray") return QColor(0xd9, 0xd9, 0xd9);
    QColor q = QColor::fromString(qs(c.colour));
    return q.isValid() ? q : QColor(Qt::black);
}

// A formatted text as rich text for labels.
QString richText(const std::string& text) {
    QString html;
    for (const TextRun& r : parseFormattedText(text)) {
        QString part = qs(r.text).toHtmlEscaped();
        if (r.bold) part = "<b>" + part + "</b>";
        if (r.italic) part = "<i>" + part + "</i>";
        html += part;
    }
    return html;
}

QFont faceOf(const QFont& base, const TextRun& r) {
    QFont f = base;
    if (r.bold) f.setBold(true);
    if (r.italic) f.setItalic(true);
    return f;
}

// ---------------------------------------------------------------------------------------------
// Widgets behind objects
// ---------------------------------------------------------------------------------------------

// The application window: places its children from their viewports whenever it is resized,
// and ends the program like Exit when the window system closes it.
class RootWindow : public QWidget {
  public:
    explicit RootWindow(Kit& kit) : kit_(kit) {}

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        kit_.impl().relayout(kit_);
    }
    void closeEvent(QCloseEvent* e) override {
        e->accept();
        if (!kit_.closed()) kit_.close(0);
    }

  private:
    Kit& kit_;
};

// A program-named drawing object: white page, the paint procedure, clicks in world units.
class Canvas : public QWidget {
  public:
    Canvas(Kit& kit, Object& object, QWidget* parent)
        : QWidget(parent), kit_(kit), object_(object) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Object::PaintProc paint;
    Object::ClickProc click;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const Property* bg = kit_.lookup(object_, "background colour");
        const QColor page = bg != nullptr && std::holds_alternative<Colour>(bg->value)
                                ? screenColour(std::get<Colour>(bg->value))
                                : QColor(Qt::white);
        p.fillRect(rect(), page);
        if (paint) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setPen(QPen(QColor(Qt::black), 1));
            p.setFont(screenFont(kit_.getFont(object_)));
            kit_.impl().painter = &p;
            kit_.impl().drawing = &object_;
            paint(object_);
            kit_.impl().painter = nullptr;
        }
        p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!click) return;
        const QPointF pos = e->position();
        const WorldRect w = kit_.getWindow(object_);
        const double wpx = std::max(1, width() - 1);
        const double hpx = std::max(1, height() - 1);
        ClickEvent ev{"CLICK", w.x1 + pos.x() / wpx * (w.x2 - w.x1),
                      w.y1 + (hpx - pos.y()) / hpx * (w.y2 - w.y1)};
        click(object_, ev);
    }

  private:
    Kit& kit_;
    Object& object_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Layout of the application window
// ---------------------------------------------------------------------------------------------

void Kit::Impl::relayout(Kit& kit) {
    if (!window) return;
    const int w = window->width();
    const int h = window->height();
    std::vector<QWidget*> widgets;
    std::vector<PixelRect> places;
    std::vector<QWidget*> fitted; // buttons, switches, radio buttons: grown to their labels
    std::vector<PixelRect> fittedPlaces;
    for (Object* child : kit.top().children()) {
        QWidget* widget = child->peer().widget.data();
        if (widget == nullptr || widget->isWindow()) continue;
        const Property* vp = child->properties().count("viewport") != 0
                                 ? &child->properties().at("viewport")
                                 : nullptr;
        if (vp == nullptr || !std::holds_alternative<Viewport>(vp->value)) continue;
        PixelRect r = placeViewport(std::get<Viewport>(vp->value), designWidth, designHeight, w, h);
        // Controls shrink to fit: never narrower than their label, centred on their viewport.
        const PeerKind k = child->peer().kind;
        int need = 0;
        if (k == PeerKind::Button) {
            const auto* b = static_cast<QPushButton*>(widget);
            need = QFontMetrics(b->font()).horizontalAdvance(b->text()) + buttonPadding;
        } else if (k == PeerKind::Switch || k == PeerKind::Radio) {
            need = widget->sizeHint().width();
        }
        if (need > r.width) {
            r.left -= (need - r.width) / 2;
            r.width = need;
        }
        if (k == PeerKind::Button || k == PeerKind::Switch) {
            fitted.push_back(widget);
            fittedPlaces.push_back(r);
        } else {
            widgets.push_back(widget);
            places.push_back(r);
        }
    }
    // Grown controls keep their order in a row and never overlap.
    fittedPlaces = spreadRows(fittedPlaces, controlGap);
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        widgets.push_back(fitted[i]);
        places.push_back(fittedPlaces[i]);
    }
    for (std::size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

// ---------------------------------------------------------------------------------------------
// Object
// ---------------------------------------------------------------------------------------------

Object::Object(Kit& kit, std::string name, std::string className, Object* parent)
    : kit_(kit), name_(std::move(name)), className_(std::move(className)), parent_(parent),
      peer_(std::make_unique<ObjectPeer>()) {}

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
    if (QApplication::instance() == nullptr)
        impl_->ownApplication = std::make_unique<QApplication>(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);

    top_ = std::make_unique<Object>(*this, classTop, classTop, nullptr);
    auto* root = new RootWindow(*this);
    root->setObjectName(classTop);
    root->setWindowTitle(qs(titleName_));
    impl_->window = root;
    top_->peer_->kind = PeerKind::Root;
    top_->peer_->widget = root;

    for (const DescriptionObject& d : description.objects) {
        Object* parent = d.parent.empty() || d.parent == classTop ? top_.get() : find(d.parent);
        if (parent == nullptr) parent = top_.get();
        make(d.name, d.className, parent);
    }
    for (const DescriptionSetting& s : description.settings)
        setPropertyFromText(s.target, s.property, s.type, s.value, s.level, s.locked);

    // The window has the size of the top object's viewport; it may grow, and shrink as far as
    // the controls leave room.
    if (const Property* vp = lookup(*top_, "viewport");
        vp != nullptr && std::holds_alternative<Viewport>(vp->value)) {
        const Viewport v = std::get<Viewport>(vp->value);
        impl_->designWidth = v.x2 - v.x1 + 1;
        impl_->designHeight = v.y2 - v.y1 + 1;
    }
    root->setMinimumSize(impl_->designWidth, impl_->designHeight * 5 / 9);
    root->resize(impl_->designWidth, impl_->designHeight);
    impl_->relayout(*this);
}

Kit::~Kit() {
    while (!all_.empty()) destroy(*all_.front());
    delete impl_->window.data();
    top_.reset();
    impl_->ownApplication.reset();
}

std::vector<std::string> Kit::commandWords(int argc, char** argv, std::size_t maxWords) {
    std::vector<std::string> words;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) {
        std::string w;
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

Object* Kit::find(const std::string& name) {
    if (name == top_->name()) return top_.get();
    for (const auto& o : all_)
        if (o->name() == name) return o.get();
    return nullptr;
}

Object& Kit::make(const std::string& name, const std::string& className, Object* parent) {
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
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        QObject::connect(b, &QPushButton::clicked, b, [this, &o] {
            if (o.callback_) o.callback_(o);
        });
        w = b;
    } else if (className == classSwitch) {
        peer.kind = PeerKind::Switch;
        auto* c = new QCheckBox(qs(name), host);
        QObject::connect(c, &QCheckBox::clicked, c, [this, &o](bool on) {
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
        QObject::connect(s, &QScrollBar::valueChanged, s, [this, &o](int step) {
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
        auto* d = new QDialog(impl_->window);
        d->setWindowTitle(qs(titleName_));
        d->setModal(true);
        peer.content = new QVBoxLayout(d);
        w = d;
    } else {
        peer.kind = PeerKind::Canvas;
        auto* c = new Canvas(*this, o, host);
        w = c;
    }
    w->setObjectName(qs(name));
    peer.widget = w;
    if (!w->isWindow()) w->setFont(screenFont(getFont(o)));
    return o;
}

Object& Kit::createOrAttach(const std::string& name, const std::string& className) {
    if (Object* o = find(name)) return *o;
    Object& o = make(name, className, top_.get());
    impl_->relayout(*this);
    return o;
}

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

void Kit::addRadioButton(Object& radioButtons, const std::string& choice) {
    ObjectPeer& peer = *radioButtons.peer_;
    if (peer.kind != PeerKind::Radio || !peer.widget) return;
    auto* b = new QRadioButton(qs(choice), peer.widget);
    b->setObjectName(qs(choice));
    b->setFont(peer.widget->font());
    peer.widget->layout()->addWidget(b);
    peer.group->addButton(b);
    const std::string current = getText(radioButtons, "current value");
    b->setChecked(current == choice);
}

Object& Kit::createTextBox(const std::string& name, const std::string& text) {
    Object& o = createOrAttach(name, classTextBox);
    setText(o, "label", text);
    return o;
}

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

Object& Kit::createFontPanel(const std::string& name) {
    return make(name, classFontPanel, top_.get());
}

Object& Kit::createOkCancelDialog(const std::string& name, Object& inner,
                                  Object::Validation validate) {
    Object& d = make(name, classDialog, top_.get());
    d.validate_ = std::move(validate);
    // The inner object moves into the dialog.
    if (Object* old = inner.parent_) {
        auto& siblings = old->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &inner), siblings.end());
    }
    inner.parent_ = &d;
    d.children_.push_back(&inner);
    auto* dialog = static_cast<QDialog*>(widgetOf(d));
    if (QWidget* w = widgetOf(inner)) {
        w->setParent(dialog);
        w->setVisible(true);
        d.peer_->content->addWidget(w);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    d.peer_->content->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [&d, dialog] {
        if (!d.validate_ || d.validate_(d)) dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // An inner chooser that is a dialog itself (the font panel) takes Return and Escape for
    // itself; they answer the whole dialog.
    if (auto* innerDialog = qobject_cast<QDialog*>(widgetOf(inner))) {
        QObject::connect(innerDialog, &QDialog::finished, dialog, [buttons, innerDialog](int r) {
            innerDialog->setVisible(true);
            if (r == QDialog::Accepted)
                emit buttons->accepted();
            else
                emit buttons->rejected();
        });
    }
    return d;
}

Reply Kit::runDialogModal(Object& dialog) {
    auto* d = dynamic_cast<QDialog*>(widgetOf(dialog));
    if (d == nullptr) return Reply::Cancel;
    return d->exec() == QDialog::Accepted ? Reply::Ok : Reply::Cancel;
}

void Kit::destroy(Object& object) {
    if (&object == top_.get()) return;
    while (!object.children_.empty()) destroy(*object.children_.back());
    if (Object* p = object.parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    }
    if (impl_->drawing == &object) impl_->drawing = nullptr;
    delete widgetOf(object);
    auto it = std::find_if(all_.begin(), all_.end(),
                           [&object](const auto& p) { return p.get() == &object; });
    if (it != all_.end()) all_.erase(it);
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

const Property* Kit::lookup(const Object& o, const std::string& property) const {
    for (const Object* p = &o; p != nullptr; p = p->parent_) {
        if (auto it = p->properties_.find(property); it != p->properties_.end()) return &it->second;
        if (auto c = classProperties_.find(p->className_); c != classProperties_.end())
            if (auto it = c->second.find(property); it != c->second.end()) return &it->second;
    }
    return nullptr;
}

bool Kit::getBoolean(const Object& o, const std::string& property, bool dflt) const {
    const Property* p = lookup(o, property);
    return p != nullptr && std::holds_alternative<bool>(p->value) ? std::get<bool>(p->value) : dflt;
}

double Kit::getReal(const Object& o, const std::string& property, double dflt) const {
    const Property* p = lookup(o, property);
    if (p == nullptr) return dflt;
    if (std::holds_alternative<double>(p->value)) return std::get<double>(p->value);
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
    auto v = parsePropertyValue(type, value);
    if (!v) return false;
    if (level == Level::Class) {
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

void Kit::markTemporary(Object& o, const std::string& property, Level level) {
    if (level == Level::Class) {
        classProperties_[o.className_][property].temporary = true;
        return;
    }
    if (auto it = o.properties_.find(property); it != o.properties_.end())
        it->second.temporary = true;
}

void Kit::registerInterest(Object& o, Object::InterestCallback callback) {
    o.interests_.push_back(std::move(callback));
}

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
        for (auto* child : w->findChildren<QRadioButton*>()) child->setFont(f);
        w->update();
    }
    for (Object* c : o.children())
        if (c->properties().count("font") == 0) applyFont(kit, *c);
}

} // namespace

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
                if (const Property* bg = lookup(o, "background colour");
                    bg != nullptr && std::holds_alternative<Colour>(bg->value))
                    pal.setColor(QPalette::Window, screenColour(std::get<Colour>(bg->value)));
                if (const Property* fg = lookup(o, "foreground colour");
                    fg != nullptr && std::holds_alternative<Colour>(fg->value))
                    pal.setColor(QPalette::WindowText, screenColour(std::get<Colour>(fg->value)));
                w->setPalette(pal);
                w->setAutoFillBackground(peer.kind == PeerKind::Root);
                w->update();
            }
        } else if (!peer.settingFromWidget) {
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
                if (property == "current value" || property == "minimum value" ||
                    property == "maximum value" || property == "percent full") {
                    auto* s = static_cast<QScrollBar*>(w);
                    const double lo = getReal(o, "minimum value", 0.0);
                    const double hi = getReal(o, "maximum value", 1.0);
                    const double v = std::clamp(getReal(o, "current value", lo), std::min(lo, hi),
                                                std::max(lo, hi));
                    const double frac = hi > lo ? (hi - v) / (hi - lo) : 0.0;
                    const double full = std::clamp(getReal(o, "percent full", 0.1), 0.01, 1.0);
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
    const auto interests = o.interests_;
    for (const auto& cb : interests) cb(o, property, type);
}

// ---------------------------------------------------------------------------------------------
// Modal dialogs
// ---------------------------------------------------------------------------------------------

void Kit::messageBox(const std::string& message) {
    QMessageBox box(QMessageBox::NoIcon, qs(titleName_), qs(message), QMessageBox::Ok,
                    impl_->window);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<std::string> Kit::promptText(const std::string& message, const std::string& initial,
                                           std::size_t maxLength) {
    QDialog d(impl_->window);
    d.setWindowTitle(qs(titleName_));
    auto* layout = new QVBoxLayout(&d);
    auto* label = new QLabel(qs(message), &d);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto* field = new QLineEdit(&d);
    field->setMaxLength(static_cast<int>(std::min<std::size_t>(maxLength, 32767)));
    field->setText(qs(initial));
    field->setMinimumWidth(320);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    std::string text = field->text().toStdString();
    if (text.size() > maxLength) text.resize(maxLength);
    return text;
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
    while (!impl_->window->windowHandle()->isExposed() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Kit::redisplayNow(Object& o) {
    if (QWidget* w = widgetOf(o)) w->repaint();
}

int Kit::runForever() {
    if (closed_) return exitStatus_;
    running_ = true;
    QApplication::exec();
    running_ = false;
    return exitStatus_;
}

void Kit::close(int status) {
    if (closed_) return;
    closed_ = true;
    exitStatus_ = status;
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    if (running_) QApplication::exit(status);
}

void Kit::setTitle(const std::string& title) {
    if (impl_->window) impl_->window->setWindowTitle(qs(title));
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

namespace {

struct Mapping {
    WorldRect w;
    double pw = 1.0; // pixels across, less one
    double ph = 1.0;
};

Mapping mappingOf(const Kit& kit, const Object& o) {
    Mapping m;
    m.w = kit.getWindow(o);
    if (const QWidget* widget = widgetOf(o)) {
        m.pw = std::max(1, widget->width() - 1);
        m.ph = std::max(1, widget->height() - 1);
    }
    if (m.w.x2 == m.w.x1) m.w.x2 = m.w.x1 + 1.0;
    if (m.w.y2 == m.w.y1) m.w.y2 = m.w.y1 + 1.0;
    return m;
}

QPointF toPixel(const Mapping& m, double x, double y) {
    return QPointF((x - m.w.x1) / (m.w.x2 - m.w.x1) * m.pw,
                   m.ph - (y - m.w.y1) / (m.w.y2 - m.w.y1) * m.ph);
}

// Pixel coordinates far outside any window are pulled in so the rasteriser never sees
// overflowing integers (a strongly magnified tree reaches far beyond the page).
int clampPixel(double v) {
    return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6)));
}

} // namespace

PixelPoint Kit::worldToPixel(double x, double y) const {
    if (impl_->drawing == nullptr) return PixelPoint{};
    const QPointF p = toPixel(mappingOf(*this, *impl_->drawing), x, y);
    return PixelPoint{clampPixel(p.x()), clampPixel(p.y())};
}

void Kit::drawLine(PixelPoint a, PixelPoint b) {
    if (impl_->painter == nullptr) return;
    impl_->painter->drawLine(QPoint(a.x, a.y), QPoint(b.x, b.y));
}

void Kit::drawText(double x, double y, const std::string& text) {
    QPainter* p = impl_->painter;
    if (p == nullptr || impl_->drawing == nullptr) return;
    const QPointF at = toPixel(mappingOf(*this, *impl_->drawing), x, y);
    if (std::abs(at.x()) > 1.0e6 || std::abs(at.y()) > 1.0e6) return;
    const QFont base = p->font();
    const QFontMetricsF plain(base, p->device());
    double px = at.x();
    const double baseline = at.y() - plain.descent();
    for (const TextRun& r : parseFormattedText(text)) {
        const QFont f = faceOf(base, r);
        p->setFont(f);
        p->drawText(QPointF(px, baseline), qs(r.text));
        px += QFontMetricsF(f, p->device()).horizontalAdvance(qs(r.text));
    }
    p->setFont(base);
}

TextExtent Kit::measureText(const std::string& text) const {
    if (impl_->drawing == nullptr) return TextExtent{};
    return measureText(*impl_->drawing, text);
}

TextExtent Kit::measureText(const Object& o, const std::string& text) const {
    const Mapping m = mappingOf(*this, o);
    const QFont base = screenFont(getFont(o));
    const QWidget* device = widgetOf(o);
    const QFontMetricsF plain =
        device != nullptr ? QFontMetricsF(base, device) : QFontMetricsF(base);
    double width = 0.0;
    for (const TextRun& r : parseFormattedText(text)) {
        const QFont f = faceOf(base, r);
        const QFontMetricsF fm = device != nullptr ? QFontMetricsF(f, device) : QFontMetricsF(f);
        width += fm.horizontalAdvance(qs(r.text));
    }
    const double perPixelX = (m.w.x2 - m.w.x1) / m.pw;
    const double perPixelY = (m.w.y2 - m.w.y1) / m.ph;
    return TextExtent{width * perPixelX, plain.ascent() * perPixelY, plain.descent() * perPixelY};
}

} // namespace sylvot::kit
