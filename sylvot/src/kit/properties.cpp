// Kit properties: reading and writing their text form.
//
// Contents: parsePropertyValue, formatPropertyValue.
#include "kit/properties.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace sylvot::kit {

namespace {

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

std::string trim(const std::string& s) {
    // The kept part is the half-open range from b to e; for a text of blanks only they meet and
    // the result is empty. The casts matter because isspace is undefined for negative char values.
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole text read as one real (blanks around it allowed).
std::optional<double> wholeReal(const std::string& text) {
    const std::string t = trim(text);
    // Without this test an empty text would pass as 0, since strtod would stop at the start, which
    // is also the end.
    if (t.empty()) return std::nullopt;
    // The library sets errno on a range error but does not clear it on success, so an old ERANGE
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // A stop before the end means trailing characters, so "12px" is refused rather than read as
    // 12.
    if (end != t.c_str() + t.size() || errno == ERANGE) return std::nullopt;
    return v;
}

std::optional<int> wholeInteger(const std::string& text) {
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // Where long is wider than int, strtol accepts 3000000000 without an error, so the int range
    // is checked separately before the cast.
    if (end != t.c_str() + t.size() || errno == ERANGE || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

// Exactly four reals separated by blanks.
std::optional<WorldRect> fourReals(const std::string& text) {
    double v[4];
    const char* p = text.c_str();
    for (double& x : v) {
        char* end = nullptr;
        errno = 0;
        // strtod skips leading blanks, which takes care of the separators. If it consumes nothing,
        // a number is missing: "1 2 3" fails on the fourth pass.
        x = std::strtod(p, &end);
        if (end == p || errno == ERANGE) return std::nullopt;
        p = end;
    }
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // Anything but blanks after the fourth number, such as a fifth one, refuses the whole text.
    if (*p != '\0') return std::nullopt;
    return WorldRect{v[0], v[1], v[2], v[3]};
}

std::string realText(double v) {
    char buf[64];
    // Six decimals are written, so 14 becomes "14.000000" and 0.1234567 becomes "0.123457"; digits
    // beyond the sixth do not survive a round trip.
    std::snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

std::optional<PropertyValue> parsePropertyValue(const std::string& type, const std::string& text) {
    if (type == typeBoolean) {
        const std::string t = lower(trim(text));
        if (t == "yes" || t == "true" || t == "1") return PropertyValue{true};
        if (t == "no" || t == "false" || t == "0") return PropertyValue{false};
        return std::nullopt;
    }
    if (type == typeInteger) {
        if (auto v = wholeInteger(text)) return PropertyValue{*v};
        return std::nullopt;
    }
    if (type == typeReal) {
        if (auto v = wholeReal(text)) return PropertyValue{*v};
        return std::nullopt;
    }
    // The text is kept as it stands, untrimmed, so blanks at either end are part of the value; a
    // choice is not checked against a list here.
    if (type == typeText || type == typeChoice) return PropertyValue{text};
    if (type == typeFont) {
        // The first two commas divide the text: "Helvetica,,14.000000" gives the family Helvetica,
        // an empty style and size 14. A third comma would fall into the size and make wholeReal
        // refuse it.
        const std::size_t c1 = text.find(',');
        if (c1 == std::string::npos) return std::nullopt;
        const std::size_t c2 = text.find(',', c1 + 1);
        if (c2 == std::string::npos) return std::nullopt;
        auto size = wholeReal(text.substr(c2 + 1));
        if (!size || *size <= 0.0) return std::nullopt;
        return PropertyValue{
            FontSpec{trim(text.substr(0, c1)), trim(text.substr(c1 + 1, c2 - c1 - 1)), *size}};
    }
    if (type == typeWindow) {
        if (auto r = fourReals(text)) return PropertyValue{*r};
        return std::nullopt;
    }
    if (type == typeViewport) {
        // Corners are read as reals and must be whole: "10.0" is accepted as 10, but 629.5 becomes
        // 629 in the conversion, differs from the real and refuses the text.
        auto r = fourReals(text);
        if (!r) return std::nullopt;
        Viewport v{static_cast<int>(r->x1), static_cast<int>(r->y1), static_cast<int>(r->x2),
                   static_cast<int>(r->y2)};
        if (v.x1 != r->x1 || v.y1 != r->y1 || v.x2 != r->x2 || v.y2 != r->y2) return std::nullopt;
        return PropertyValue{v};
    }
    if (type == typeColour) {
        const std::size_t c = text.find(',');
        // A single name serves both kinds of screen: "grey" is stored twice and would be written
        // back as "grey, grey".
        if (c == std::string::npos) return PropertyValue{Colour{trim(text), trim(text)}};
        return PropertyValue{Colour{trim(text.substr(0, c)), trim(text.substr(c + 1))}};
    }
    // Reached only when the type name matches none of those above.
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

std::string formatPropertyValue(const PropertyValue& value) {
    // One overload for each alternative of PropertyValue. A new struct type in the variant needs
    // its own overload here, or std::visit will not compile, and a matching branch in
    // parsePropertyValue to be read back.
    struct Visitor {
        std::string operator()(bool b) const { return b ? "yes" : "no"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(double d) const { return realText(d); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const FontSpec& f) const {
            // Family and style are written unescaped, so a comma inside either would shift the
            // fields when the text is read again.
            return f.family + "," + f.style + "," + realText(f.size);
        }
        std::string operator()(const WorldRect& r) const {
            return realText(r.x1) + " " + realText(r.y1) + " " + realText(r.x2) + " " +
                   realText(r.y2);
        }
        std::string operator()(const Viewport& v) const {
            return std::to_string(v.x1) + " " + std::to_string(v.y1) + " " + std::to_string(v.x2) +
                   " " + std::to_string(v.y2);
        }
        // The blank after the comma is only for the reader; parsing trims it off again.
        std::string operator()(const Colour& c) const { return c.colour + ", " + c.blackWhite; }
    };
    return std::visit(Visitor{}, value);
}

} // namespace sylvot::kit
