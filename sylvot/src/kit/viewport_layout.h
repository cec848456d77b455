// Kit viewport layout: where an object designed for a window of one size goes in a window of
// another size.
//
// Contents: PixelRect, Anchoring, anchoringOf, placeViewport, spreadRows.
//
// Viewports are designed in pixels of the application window with the origin at its lower-left
// corner and y upward. When the window is resized, an object spanning more than half of the
// designed width (height) stretches with the window and keeps its margins; a smaller one keeps
// its size and its distance to the nearer edge (by its centre). So the plot window grows, the
// scroll bar stays at the right and grows in height, and the rows of controls stay at the
// bottom, the left group at the left and the right group at the right.
#pragma once

#include "kit/properties.h"

#include <vector>

namespace sylvot::kit {

// A rectangle in pixels of the window, origin at its top-left corner, y downward.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

enum class Anchoring { Start, End, Stretch }; // Start: left or bottom; End: right or top

struct ViewportAnchoring {
    Anchoring horizontal = Anchoring::Start;
    Anchoring vertical = Anchoring::Start;
};

// How a viewport follows a resized window of the designed size (designWidth x designHeight).
ViewportAnchoring anchoringOf(const Viewport& v, int designWidth, int designHeight);

// The widget rectangle of viewport v in a window of actualWidth x actualHeight pixels; in a
// window of the designed size, exactly the viewport turned upside down. Cost: constant.
PixelRect placeViewport(const Viewport& v, int designWidth, int designHeight, int actualWidth,
                        int actualHeight);

// Controls grown to fit their labels may reach into their neighbours: within each row
// (rectangles whose vertical extents overlap), in order of their left edges, every rectangle
// that starts less than gap pixels after the previous one ends is moved right, keeping its
// size. Returns the rectangles in the given order. Cost: quadratic in the number (a handful).
std::vector<PixelRect> spreadRows(std::vector<PixelRect> rects, int gap);

} // namespace sylvot::kit
