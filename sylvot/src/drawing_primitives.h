// The abstract drawing surface that tree drawing goes through: the screen or a PostScript file.
//
// Contents: TextExtent, DrawingPrimitives.
//
// Coordinates are page coordinates: 1 x 1 world units on the screen, 500 x 750 points for
// PostScript, with y growing upward. Texts are passed as the tree stores them, with every '@'
// doubled (the screen kit draws a doubled '@' as one and reads a single '@' as the start of a
// text command; the PostScript form writes a doubled '@' as one).
#pragma once

#include <string>

namespace sylvot {

// ============================================================================================
// Text measures
// ============================================================================================

// Size of a text in page units. The text height used by the layout is ascent + descent.
struct TextExtent {
    double width = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    double height() const { return ascent + descent; }
};

// ============================================================================================
// Primitives
// ============================================================================================

class DrawingPrimitives {
  public:
    virtual ~DrawingPrimitives() = default;

    // Size of the page the drawing is mapped onto (1.0 x 1.0 on the screen, 500 x 750 in
    // PostScript).
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;

    // Sets the current point.
    virtual void moveTo(double x, double y) = 0;
    // Draws a line from the current point to (x, y). Whether the current point then moves is
    // the surface's business; the drawing code always moves before it draws.
    virtual void lineTo(double x, double y) = 0;
    // Draws text (with '@' doubled) with its baseline starting at the current point.
    virtual void drawText(const std::string& text) = 0;
    // Measures text (with '@' doubled) in page units. Must work before anything is drawn:
    // the layout measures every text item.
    virtual TextExtent measureText(const std::string& text) = 0;
};

} // namespace sylvot
