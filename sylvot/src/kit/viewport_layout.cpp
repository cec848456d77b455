// Kit viewport layout: anchoring designed viewports in a resized window.
//
// Contents: anchoringOf, placeViewport.
#include "kit/viewport_layout.h"

#include <algorithm>

namespace sylvot::kit {

namespace {

// One axis: the viewport runs from lo to hi inclusive in a designed extent of `design` pixels.
Anchoring anchorAxis(int lo, int hi, int design) {
    const int length = hi - lo + 1;
    if (2 * length > design) return Anchoring::Stretch;
    return (lo + hi + 1) > design ? Anchoring::End : Anchoring::Start;
}

// Its start and length in the actual extent, measured from the same origin.
void placeAxis(int lo, int hi, int design, int actual, Anchoring a, int& start, int& length) {
    length = hi - lo + 1;
    const int grow = actual - design;
    switch (a) {
    case Anchoring::Start:
        start = lo;
        break;
    case Anchoring::End:
        start = lo + grow;
        break;
    case Anchoring::Stretch:
        start = lo;
        length = std::max(1, length + grow);
        break;
    }
}

} // namespace

ViewportAnchoring anchoringOf(const Viewport& v, int designWidth, int designHeight) {
    return ViewportAnchoring{anchorAxis(v.x1, v.x2, designWidth),
                             anchorAxis(v.y1, v.y2, designHeight)};
}

PixelRect placeViewport(const Viewport& v, int designWidth, int designHeight, int actualWidth,
                        int actualHeight) {
    const ViewportAnchoring a = anchoringOf(v, designWidth, designHeight);
    PixelRect r;
    placeAxis(v.x1, v.x2, designWidth, actualWidth, a.horizontal, r.left, r.width);
    int bottom = 0;
    placeAxis(v.y1, v.y2, designHeight, actualHeight, a.vertical, bottom, r.height);
    // y upward from the bottom edge to y downward from the top edge.
    r.top = actualHeight - bottom - r.height;
    return r;
}

} // namespace sylvot::kit
