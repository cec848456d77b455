// Kit viewport layout: anchoring designed viewports in a resized window.
//
// Contents: anchoringOf, placeViewport, spreadRows.
#include "kit/viewport_layout.h"

#include <algorithm>
#include <numeric>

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

std::vector<PixelRect> spreadRows(std::vector<PixelRect> rects, int gap) {
    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&rects](std::size_t a, std::size_t b) {
        return rects[a].left < rects[b].left;
    });
    auto sameRow = [](const PixelRect& a, const PixelRect& b) {
        return a.top < b.top + b.height && b.top < a.top + a.height;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        PixelRect& r = rects[order[i]];
        for (std::size_t j = 0; j < i; ++j) {
            const PixelRect& before = rects[order[j]];
            if (sameRow(r, before)) r.left = std::max(r.left, before.left + before.width + gap);
        }
    }
    return rects;
}

} // namespace sylvot::kit
