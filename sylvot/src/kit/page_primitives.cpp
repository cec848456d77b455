// The page forms of the tree drawing primitives, drawn with QSvgGenerator and QPdfWriter.
//
// Contents: PagePrimitives (document set-up, move, line, text, measure, finish).
#include "kit/page_primitives.h"

#include "kit/formatted_text.h"
#include "kit/kit_internal.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace sylvot::kit {

using namespace detail;

namespace {

// Points per inch: one unit of the documents is one point.
constexpr int pointsPerInch = 72;
// The frame lies this far outside the page.
constexpr double frameOffset = 10.0;

} // namespace

// State of one document. The order of the members matters because they are destroyed in reverse:
// the painter goes before the device it draws on, the devices before the buffer they write to, and
// the buffer before its bytes.
struct PagePrimitives::Impl {
    double width = 0.0;
    double height = 0.0;
    double margin = 0.0;
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QSvgGenerator> svg;
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
    QFont font;
    double x = 0.0;
    double y = 0.0;
    bool finished = false;

    QPaintDevice* device() {
        // The constructor creates exactly one of the two writers, so a null svg means PDF.
        if (svg) return svg.get();
        return pdf.get();
    }
    // A page point (y upward from the page's lower-left corner) on the paper (y downward).
    QPointF onPaper(double px, double py) const {
        // With a margin of 36 and a height of 700, the page's lower-left corner (0, 0) lands at
        // (36, 736) and its upper-left corner (0, 700) at (36, 36).
        return QPointF(margin + px, margin + height - py);
    }
};

PagePrimitives::PagePrimitives(PageFormat format, const FontSpec& font, double width, double height,
                               double margin, const std::string& title)
    : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.width = width;
    d.height = height;
    d.margin = margin;
    // The buffer must be open before a writer starts to send output to it.
    d.buffer.open(QIODevice::WriteOnly);
    const QSizeF paper(width + 2.0 * margin, height + 2.0 * margin);
    if (format == PageFormat::Svg) {
        d.svg = std::make_unique<QSvgGenerator>();
        d.svg->setOutputDevice(&d.buffer);
        // At 72 units per inch one painter unit is one point, so page coordinates need no scaling
        // in either format.
        d.svg->setResolution(pointsPerInch);
        // The size is rounded to whole units, while the view box keeps the exact fractional paper
        // size.
        d.svg->setSize(paper.toSize());
        d.svg->setViewBox(QRectF(QPointF(0.0, 0.0), paper));
        d.svg->setTitle(qs(title));
    } else {
        d.pdf = std::make_unique<QPdfWriter>(&d.buffer);
        d.pdf->setResolution(pointsPerInch);
        // ExactMatch keeps Qt from substituting a standard paper size that is merely close.
        d.pdf->setPageSize(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch));
        // The writer's own margins are zero because onPaper already adds the margin; otherwise it
        // would count twice.
        d.pdf->setPageMargins(QMarginsF(0.0, 0.0, 0.0, 0.0));
        d.pdf->setTitle(qs(title));
        d.pdf->setCreator(QStringLiteral("sylvot"));
    }
    d.font = screenFont(font);
    // The size is set again in points, which at this resolution equal painter units. Qt requires a
    // positive point size, so zero or less becomes 12.
    d.font.setPointSizeF(font.size > 0.0 ? font.size : 12.0);
    // If the painter cannot start, the object remains usable but draws nothing: lineTo and
    // drawText return at once and finish returns nothing.
    if (!d.painter.begin(d.device())) return;
    QPen pen{QColor(Qt::black)};
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    d.painter.setPen(pen);
    d.painter.setBrush(Qt::NoBrush);
    d.painter.setFont(d.font);
    d.painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF low = d.onPaper(-frameOffset, -frameOffset);
    const QPointF high = d.onPaper(width + frameOffset, height + frameOffset);
    // The two corners are the upper right and the lower left, which gives a negative width until
    // normalized swaps the sides.
    d.painter.drawRect(QRectF(high, low).normalized());
}

PagePrimitives::~PagePrimitives() {
    // Reached while still active only if finish was not called; a painter has to end before its
    // device is destroyed.
    if (impl_->painter.isActive()) impl_->painter.end();
}

double PagePrimitives::pageWidth() const {
    return impl_->width;
}

double PagePrimitives::pageHeight() const {
    return impl_->height;
}

void PagePrimitives::moveTo(double x, double y) {
    impl_->x = x;
    impl_->y = y;
}

void PagePrimitives::lineTo(double x, double y) {
    Impl& d = *impl_;
    if (!d.painter.isActive()) return;
    // The current point does not move, so several calls in a row all start from the last moveTo.
    d.painter.drawLine(d.onPaper(d.x, d.y), d.onPaper(x, y));
}

void PagePrimitives::drawText(const std::string& text) {
    Impl& d = *impl_;
    if (!d.painter.isActive()) return;
    const QFontMetricsF metrics(d.font, d.device());
    QPointF at = d.onPaper(d.x, d.y);
    // Qt puts the baseline at the given point. Paper y grows downward, so subtracting the descent
    // raises the baseline and leaves the descenders' bottom on the point.
    at.ry() -= metrics.descent();
    d.painter.drawText(at, qs(plainText(text)));
}

sylvot::TextExtent PagePrimitives::measureText(const std::string& text) {
    Impl& d = *impl_;
    // The same font and device as in drawText, so measured and drawn widths agree; no active
    // painter is needed.
    const QFontMetricsF metrics(d.font, d.device());
    sylvot::TextExtent extent;
    extent.width = metrics.horizontalAdvance(qs(plainText(text)));
    extent.ascent = metrics.ascent();
    extent.descent = metrics.descent();
    return extent;
}

std::optional<std::string> PagePrimitives::finish() {
    Impl& d = *impl_;
    if (d.finished || !d.painter.isActive()) return std::nullopt;
    d.finished = true;
    // Ending the painter completes the document, so the bytes may be read only afterwards.
    if (!d.painter.end()) return std::nullopt;
    d.buffer.close();
    if (d.bytes.isEmpty()) return std::nullopt;
    // The length is passed explicitly because a PDF may contain zero bytes.
    return std::string(d.bytes.constData(), static_cast<std::size_t>(d.bytes.size()));
}

} // namespace sylvot::kit
