// Kit internals: conversions between the kit's fonts, colours and formatted texts and Qt's.
//
// Contents: qs, lowerCase, screenFont, chooserFont, fontSpecOf, screenColour, richText, faceOf.
#include "kit/kit_internal.h"

#include <QFontInfo>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sylvot::kit::detail {

namespace {

// The kit names fonts by their PostScript families, as printers and the PostScript drawing
// know them; the installed metric clones of the standard three are reported under those names.
struct FamilyAlias {
    const char* installed;
    const char* kitName;
};
constexpr FamilyAlias familyAliases[] = {
    {"Nimbus Sans", "Helvetica"},    {"Nimbus Sans L", "Helvetica"}, {"Nimbus Roman", "Times"},
    {"Nimbus Roman No9 L", "Times"}, {"Nimbus Mono PS", "Courier"},  {"Nimbus Mono L", "Courier"},
};

std::string kitFamily(QString installed) {
    // Families installed twice (OpenType and Type 1) carry their foundry: "Nimbus Roman [urw]".
    if (const qsizetype bracket = installed.indexOf(QLatin1String(" ["));
        bracket > 0 && installed.endsWith(QLatin1Char(']')))
        installed.truncate(bracket);
    for (const FamilyAlias& a : familyAliases)
        if (installed.compare(QLatin1String(a.installed), Qt::CaseInsensitive) == 0)
            return a.kitName;
    return installed.toStdString();
}

} // namespace

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The screen font of a kit font: one point is one logical pixel. A family that is not
// installed falls back to the closest sans font (Helvetica is found as Nimbus Sans through the
// system's font aliases, else DejaVu Sans).
QFont screenFont(const FontSpec& f) {
    QFont q(qs(f.family.empty() ? "Helvetica" : f.family));
    q.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size))));
    const std::string style = lowerCase(f.style);
    q.setBold(style.find("bold") != std::string::npos);
    q.setItalic(style.find("italic") != std::string::npos ||
                style.find("oblique") != std::string::npos);
    return q;
}

// The same font for the font chooser, which speaks in points.
QFont chooserFont(const FontSpec& f) {
    QFont q = screenFont(f);
    // The chooser lists installed families only: show the one that is really drawn
    // (Nimbus Sans for Helvetica), not a generic fallback.
    q.setFamily(QFontInfo(q).family());
    q.setPointSizeF(f.size > 0.0 ? f.size : 12.0);
    return q;
}

FontSpec fontSpecOf(const QFont& q) {
    FontSpec f;
    f.family = kitFamily(q.family());
    const bool bold = q.weight() >= QFont::DemiBold;
    f.style = bold && q.italic() ? "bold italic" : bold ? "bold" : q.italic() ? "italic" : "";
    f.size = q.pointSizeF() > 0.0 ? q.pointSizeF() : static_cast<double>(q.pixelSize());
    return f;
}

// Kit colour names are the window system's; "grey" is the light neutral grey of a classic
// control panel rather than the dark mid-grey of web colour names.
QColor screenColour(const Colour& c) {
    const std::string name = lowerCase(c.colour);
    if (name == "grey" || name == "gray") return QColor(0xd9, 0xd9, 0xd9);
    QColor q = QColor::fromString(qs(c.colour));
    return q.isValid() ? q : QColor(Qt::black);
}

// A formatted text as rich text for labels.
QString richText(const std::string& text) {
    QString html;
    for (const TextRun& r : parseFormattedText(text)) {
        QString part = qs(r.text).toHtmlEscaped();
        if (r.bold) part = "<b>" + part + "</b>";
        if (r.italic) part = "<i>" + part + "</i>";
        html += part;
    }
    return html;
}

QFont faceOf(const QFont& base, const TextRun& r) {
    QFont f = base;
    if (r.bold) f.setBold(true);
    if (r.italic) f.setItalic(true);
    return f;
}

} // namespace sylvot::kit::detail
