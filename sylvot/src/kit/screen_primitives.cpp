// The screen form of the tree drawing primitives.
//
// Contents: ScreenPrimitives (moveTo, lineTo, drawText, measureText).
#include "kit/screen_primitives.h"

namespace sylvot::kit {

void ScreenPrimitives::moveTo(double x, double y) {
    x_ = x;
    y_ = y;
}

void ScreenPrimitives::lineTo(double x, double y) {
    kit_.drawLine(kit_.worldToPixel(x_, y_), kit_.worldToPixel(x, y));
}

void ScreenPrimitives::drawText(const std::string& text) {
    kit_.drawText(x_, y_, text);
}

sylvot::TextExtent ScreenPrimitives::measureText(const std::string& text) {
    const TextExtent e = kit_.measureText(plot_, text);
    sylvot::TextExtent out;
    out.width = e.width;
    out.ascent = e.ascent;
    out.descent = e.descent;
    return out;
}

} // namespace sylvot::kit
