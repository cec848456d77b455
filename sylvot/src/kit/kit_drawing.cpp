// The kit's drawing in world coordinates: mapping to pixels, one-pixel lines, formatted text
// at a world point, and text measuring in world units.
//
// Contents: Kit::worldToPixel, Kit::drawLine, Kit::drawText, Kit::measureText.
#include "kit/kit_internal.h"
#include "kit/qt_access.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace sylvot::kit {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

namespace {

// The world rectangle and pixel spans that toPixel and measureText divide by; mappingOf keeps all
// four divisors nonzero.
struct Mapping {
    WorldRect w;
    double pw = 1.0; // pixels across, less one
    double ph = 1.0;
};

// Worked out afresh on every call, so a resized widget or a changed window rectangle takes effect
// at the next drawing or measuring call.
Mapping mappingOf(const Kit& kit, const Object& o) {
    Mapping m;
    m.w = kit.getWindow(o);
    if (const QWidget* widget = widgetOf(o)) {
        // One less than the size puts the far world edge on the last pixel: a widget 200 wide has
        // columns 0 to 199, so pw is 199. The lower bound of 1 covers widgets of width 0 or 1.
        m.pw = std::max(1, widget->width() - 1);
        m.ph = std::max(1, widget->height() - 1);
    }
    // A rectangle without extent is widened by one unit, for example 5..5 to 5..6, to avoid
    // dividing by zero.
    if (m.w.x2 == m.w.x1) m.w.x2 = m.w.x1 + 1.0;
    if (m.w.y2 == m.w.y1) m.w.y2 = m.w.y1 + 1.0;
    return m;
}

// World y grows upward and pixel y downward, hence the subtraction from ph. With y1 = 0, y2 = 10
// and ph = 100, y = 2.5 gives 100 - 25 = 75.
QPointF toPixel(const Mapping& m, double x, double y) {
    return QPointF((x - m.w.x1) / (m.w.x2 - m.w.x1) * m.pw,
                   m.ph - (y - m.w.y1) / (m.w.y2 - m.w.y1) * m.ph);
}

// Pixel coordinates far outside any window are pulled in so the rasteriser never sees
// overflowing integers (a strongly magnified tree reaches far beyond the page).
int clampPixel(double v) {
    // Clamping comes before rounding, so the result fits an int.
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
    // Unlike worldToPixel, which clamps, a text starting this far out is not drawn at all.
    if (std::abs(at.x()) > 1.0e6 || std::abs(at.y()) > 1.0e6) return;
    const QFont base = p->font();
    const QFontMetricsF plain(base, p->device());
    double px = at.x();
    // Qt places text by its baseline, so the descent is taken off to put the bottom of the
    // descenders on the point: pixel row 75 with descent 4 gives baseline 71. The plain font's
    // descent serves all runs, which keeps bold and italic parts on one line.
    const double baseline = at.y() - plain.descent();
    for (const TextRun& r : parseFormattedText(text)) {
        const QFont f = faceOf(base, r);
        p->setFont(f);
        p->drawText(QPointF(px, baseline), qs(r.text));
        // Each run advances by its width in its own face, kept as a double so that rounding
        // doesn't add up over the runs.
        px += QFontMetricsF(f, p->device()).horizontalAdvance(qs(r.text));
    }
    // The next drawText takes its base font from the painter, so a bold last run would otherwise
    // carry over.
    p->setFont(base);
}

TextExtent Kit::measureText(const std::string& text) const {
    if (impl_->drawing == nullptr) return TextExtent{};
    return measureText(*impl_->drawing, text);
}

TextExtent Kit::measureText(const Object& o, const std::string& text) const {
    const Mapping m = mappingOf(*this, o);
    // The font comes from the object's properties, not from a painter, so measuring also works
    // outside painting.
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
    // World units per pixel, the inverse of toPixel's scale: 10 units over 100 pixels make a
    // 35-pixel text 3.5 units wide.
    const double perPixelX = (m.w.x2 - m.w.x1) / m.pw;
    const double perPixelY = (m.w.y2 - m.w.y1) / m.ph;
    return TextExtent{width * perPixelX, plain.ascent() * perPixelY, plain.descent() * perPixelY};
}

} // namespace sylvot::kit
