// Kit internals: the widgets behind the application window and drawing objects, and the
// placing of the window's children from their viewports.
//
// Contents: RootWindow, Canvas, Kit::Impl::relayout.
#include "kit/kit_internal.h"
#include "kit/viewport_layout.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace sylvot::kit {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// The application window
// ---------------------------------------------------------------------------------------------

void RootWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Children are placed by hand rather than by a Qt layout, so each new size means recomputing
    // their geometry from the designed viewports.
    kit_.impl().relayout(kit_);
}

void RootWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    // The window can also close after the program has closed the kit itself; the test keeps close
    // from being called a second time, with code 0.
    if (!kit_.closed()) kit_.close(0);
}

// ---------------------------------------------------------------------------------------------
// Drawing objects
// ---------------------------------------------------------------------------------------------

Canvas::Canvas(Kit& kit, Object& object, QWidget* parent)
    : QWidget(parent), kit_(kit), object_(object) {
    // Qt no longer erases the widget before a paint event, so paintEvent must cover the whole area
    // itself; its fillRect does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Canvas::paintEvent(QPaintEvent*) {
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
        // The kit's drawing calls reach the painter through this shared pointer. It refers to a
        // local of this method, so it is valid only while paint runs and must be null again before
        // the method returns. The drawing member stays set, as the last object painted.
        kit_.impl().painter = &p;
        kit_.impl().drawing = &object_;
        paint(object_);
        kit_.impl().painter = nullptr;
    }
    // The grey border comes after the paint procedure so that drawings cannot cover it. A
    // one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, hence the -1,
    // without which they would fall outside the widget.
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Canvas::mousePressEvent(QMouseEvent* e) {
    if (!click) return;
    const QPointF pos = e->position();
    const WorldRect w = kit_.getWindow(object_);
    // Pixels run from 0 to width - 1, so the last pixel maps exactly onto the far world edge: on a
    // canvas 101 pixels wide showing 0 to 1, pixel 50 gives 50 / 100 = 0.5. The lower bound of 1
    // prevents a division by zero on a canvas one pixel wide. The y formula also turns the axis
    // upward.
    const double wpx = std::max(1, width() - 1);
    const double hpx = std::max(1, height() - 1);
    ClickEvent ev{"CLICK", w.x1 + pos.x() / wpx * (w.x2 - w.x1),
                  w.y1 + (hpx - pos.y()) / hpx * (w.y2 - w.y1)};
    click(object_, ev);
}

void Canvas::wheelEvent(QWheelEvent* e) {
    if (!wheel) {
        // An ignored wheel event is passed on by Qt to the parent widget.
        e->ignore();
        return;
    }
    e->accept();
    // Fine-grained wheels and touchpads report parts of a notch; they add up.
    wheelAngle_ += e->angleDelta().y();
    // Division truncates toward zero, so both directions behave alike and the remainder keeps its
    // sign. Three reports of 50 add up to 150, which gives one step and leaves 30; a single -50
    // gives no step and stays -50.
    const int steps = wheelAngle_ / wheelNotch;
    wheelAngle_ -= steps * wheelNotch;
    if (steps != 0) wheel(object_, WheelEvent{steps, (e->modifiers() & Qt::ControlModifier) != 0});
}

// ---------------------------------------------------------------------------------------------
// Layout of the application window
// ---------------------------------------------------------------------------------------------

void Kit::Impl::relayout(Kit& kit) {
    // The pointer is null until the top object's widget is known and again after that widget is
    // destroyed.
    if (!window) return;
    const int w = window->width();
    const int h = window->height();
    std::vector<QWidget*> widgets;
    std::vector<PixelRect> places;
    std::vector<QWidget*> fitted; // buttons, switches, radio buttons: grown to their labels
    std::vector<PixelRect> fittedPlaces;
    for (Object* child : kit.top().children()) {
        QWidget* widget = child->peer().widget.data();
        // A child with a window of its own, such as a dialog, is positioned on the screen, so a
        // viewport of the application window does not apply to it.
        if (widget == nullptr || widget->isWindow()) continue;
        const Property* vp = child->properties().count("viewport") != 0
                                 ? &child->properties().at("viewport")
                                 : nullptr;
        if (vp == nullptr || !std::holds_alternative<Viewport>(vp->value)) continue;
        PixelRect r = placeViewport(std::get<Viewport>(vp->value), designWidth, designHeight, w, h);
        // Controls shrink to fit: never narrower than their label, centred on their viewport.
        const PeerKind k = child->peer().kind;
        // Zero means no least width: kinds not handled below keep the width of their viewport.
        int need = 0;
        if (k == PeerKind::Button) {
            const auto* b = static_cast<QPushButton*>(widget);
            need = QFontMetrics(b->font()).horizontalAdvance(b->text()) + buttonPadding;
        } else if (k == PeerKind::Switch || k == PeerKind::Radio) {
            need = widget->sizeHint().width();
        }
        if (need > r.width) {
            // Half of the extra width goes to the left: a label needing 80 pixels in a place of 60
            // moves left by 10, and the right edge moves out by the other 10.
            r.left -= (need - r.width) / 2;
            r.width = need;
        }
        // Only buttons and switches take part in the spreading below. A radio box may have been
        // widened above, but it keeps its place and pushes no neighbour.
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
    // spreadRows sorts a list of indexes, not the rectangles, so entry i still belongs to
    // fitted[i].
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        widgets.push_back(fitted[i]);
        places.push_back(fittedPlaces[i]);
    }
    for (std::size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

} // namespace sylvot::kit
