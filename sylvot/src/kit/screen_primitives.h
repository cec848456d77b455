// The screen form of the tree drawing primitives: drawing into a plot-window object through
// the kit's world-coordinate layer.
//
// Contents: ScreenPrimitives.
//
// The tree drawing code (layout.h) is the same for the screen and for PostScript; this class
// is the screen's set of primitives. The page is the plot window's 1 x 1 world; which part of
// it shows is the object's "window" property.
#pragma once

#include "drawing_primitives.h"
#include "kit/kit.h"

#include <string>

namespace sylvot::kit {

class ScreenPrimitives : public sylvot::DrawingPrimitives {
  public:
    // plotWindow: the drawing object being painted (lines and texts are drawn only inside its
    // paint procedure; measuring works at any time).
    ScreenPrimitives(Kit& kit, Object& plotWindow) : kit_(kit), plot_(plotWindow) {}

    double pageWidth() const override { return 1.0; }
    double pageHeight() const override { return 1.0; }
    // Records the current point only.
    void moveTo(double x, double y) override;
    // Maps the current point and (x, y) to pixels and draws a one-pixel line between them;
    // the current point stays.
    void lineTo(double x, double y) override;
    // Draws the formatted text at the current point in the plot window's font (a doubled '@'
    // shows as one, '@' commands are interpreted). On the screen a text sits with the bottom
    // of its descenders on the point, so a text shifted down by half its height is centred
    // on the point, like the node markers on their click areas.
    void drawText(const std::string& text) override;
    // Width, ascent and descent in the plot window's world units.
    sylvot::TextExtent measureText(const std::string& text) override;

  private:
    Kit& kit_;
    Object& plot_;
    double x_ = 0.0;
    double y_ = 0.0;
};

} // namespace sylvot::kit
