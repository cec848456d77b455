// The page forms of the tree drawing primitives: drawing a page into an SVG or PDF document
// with the window system's own vector writers.
//
// Contents: PageFormat, PagePrimitives.
//
// Save Plot draws the same layout onto a page as onto the screen; besides the PostScript text
// (postscript.h) a page can become an SVG image or a one-page PDF document. The page is given
// in points with y upward, placed on paper that leaves a margin on every side, and framed 10
// points outside, as on the PostScript page. Texts are drawn in the chosen font and measured
// with its real metrics.
#pragma once

#include "drawing_primitives.h"
#include "kit/properties.h"

#include <memory>
#include <optional>
#include <string>

namespace sylvot::kit {

enum class PageFormat { Svg, Pdf };

class PagePrimitives : public sylvot::DrawingPrimitives {
  public:
    // A document of (width + 2 margin) x (height + 2 margin) points titled title, drawing in
    // font (its point size in points).
    PagePrimitives(PageFormat format, const FontSpec& font, double width, double height,
                   double margin, const std::string& title);
    ~PagePrimitives() override;
    PagePrimitives(const PagePrimitives&) = delete;
    PagePrimitives& operator=(const PagePrimitives&) = delete;

    double pageWidth() const override;
    double pageHeight() const override;
    // Records the current point only.
    void moveTo(double x, double y) override;
    // A line one point wide with round ends from the current point to (x, y).
    void lineTo(double x, double y) override;
    // The text (a doubled '@' drawn as one) with the bottom of its descenders on the current
    // point, as on the screen, so a text shifted down by half its height is centred.
    void drawText(const std::string& text) override;
    // Width, ascent and descent in points, from the font's metrics.
    sylvot::TextExtent measureText(const std::string& text) override;

    // Ends the document and returns its bytes; nothing when the writer failed. Call once,
    // after drawing.
    std::optional<std::string> finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sylvot::kit
