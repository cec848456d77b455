// Kit properties: typed values held by name on objects and classes, and their text form.
//
// Contents: FontSpec, WorldRect, Viewport, Colour, PropertyValue, Property, PropertyTable,
// the type names, parsePropertyValue, formatPropertyValue.
//
// Every kit object carries a table of named properties; a class carries one too (class-level
// defaults). A property has a type name, a value, a temporary mark (not written when an
// interface description is saved) and a locked mark (set by the description, only a record for
// the interface designer). No Qt here: the plot window program reads and writes these values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace sylvot::kit {

// ---------------------------------------------------------------------------------------------
// Value types
// ---------------------------------------------------------------------------------------------

// A font as the kit names it: family ("Helvetica"), style ("" for plain, "bold", "italic"), and
// point size. On the screen one point is drawn as one logical pixel.
struct FontSpec {
    std::string family;
    std::string style;
    double size = 0.0;
    bool operator==(const FontSpec&) const = default;
};

// A rectangle in world coordinates (x to the right, y upward); "window" properties.
struct WorldRect {
    double x1 = 0.0, y1 = 0.0, x2 = 1.0, y2 = 1.0;
    bool operator==(const WorldRect&) const = default;
};

// A rectangle in pixels of the parent (origin at its lower-left corner, y upward, both corners
// inclusive); "viewport" properties.
struct Viewport {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Viewport&) const = default;
};

// A colour as a colour name and the name used on a black-and-white screen ("grey, white").
struct Colour {
    std::string colour;
    std::string blackWhite;
    bool operator==(const Colour&) const = default;
};

using PropertyValue =
    std::variant<bool, int, double, std::string, FontSpec, WorldRect, Viewport, Colour>;

// ---------------------------------------------------------------------------------------------
// Type names (the names a description and an interest callback use)
// ---------------------------------------------------------------------------------------------

inline constexpr const char* typeBoolean = "boolean";
inline constexpr const char* typeInteger = "int";
inline constexpr const char* typeReal = "double";
inline constexpr const char* typeText = "text";
inline constexpr const char* typeChoice = "SUIT_enum";
inline constexpr const char* typeFont = "GP_font";
inline constexpr const char* typeWindow = "GP_rectangle";
inline constexpr const char* typeViewport = "viewport";
inline constexpr const char* typeColour = "GP_color";

struct Property {
    std::string type;
    PropertyValue value;
    bool temporary = false;
    bool locked = false;
};

// Properties by name.
using PropertyTable = std::map<std::string, Property>;

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

// Reads a value of the named type from its text form:
//   boolean   "yes"/"no" (also "true"/"false", "1"/"0", any case)
//   int       a decimal integer; double a decimal real
//   text, SUIT_enum   the text itself
//   GP_font   "family,style,size" ("Helvetica,,14.000000")
//   GP_rectangle  "x1 y1 x2 y2" as reals; viewport "x1 y1 x2 y2" as integers
//   GP_color  "colour, black-and-white colour"
// Returns nothing when the text does not fit the type or the type is unknown. Cost: linear.
std::optional<PropertyValue> parsePropertyValue(const std::string& type, const std::string& text);

// The text form of a value, the inverse of parsePropertyValue (reals with "%f", so the font
// Helvetica 14 reads "Helvetica,,14.000000").
std::string formatPropertyValue(const PropertyValue& value);

} // namespace sylvot::kit
