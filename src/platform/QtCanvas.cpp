/*
 * Implements the graph's Canvas drawing calls on a QPainter, so the same drawing reaches a backing
 * image, PNG, SVG, PDF or a printer. Lines from lineTo are gathered into a pending polyline, which
 * is flushed before any call that changes state or draws something else. Pen and brush changes
 * only set penDirty_ and are applied lazily before the next shape. Two features depend on the
 * paint engine: NotXor and focus-rect inversion need raster operations, and clipping on SVG is
 * done by the canvas itself. In that case lines, shapes and text are cut against clip_
 * geometrically.
 */
#include "platform/QtCanvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QRect>
#include <algorithm>

namespace tarvonel {

namespace {

// Code points of the bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
// The five unassigned bytes keep their C1 control code.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The device's own font when none is chosen: the platform's sans face at a size that
// reads like a window's system font.
constexpr int kDefaultPixelSize = 13;
// Resolution assumed when the painter has no device, and the reference for scaling the default
// font size.
constexpr int kScreenDpi = 96;
// Upper bound for font pixel sizes and heights, keeping the size arithmetic within int range.
constexpr int kMaxPixelSize = 16384;

QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// Turns inclusive-exclusive edges into a QRect. For example, edges (10, 5, 4, 20) become left 4
// and right 10, giving a rectangle from (4,5) to (9,19) that is 6 pixels wide and 15 high.
QRect rectFromEdges(int left, int top, int right, int bottom) {
    // Edges as given may come in either order; Qt wants a width and height.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // Qt's two-point QRect includes both corners, so the right and bottom edges are made exclusive
    // by subtracting one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The part of the segment a-b inside r (Liang-Barsky), or nothing.
std::optional<std::pair<QPointF, QPointF>> clipSegment(QPointF a, QPointF b, const QRectF& r) {
    // Each edge gives p and q: entering edges (p < 0) raise t0 and leaving edges lower t1. For
    // example, (0,0)-(20,0) against left 5 and right 15 gives t0 = -5 / -20 = 0.25 and t1 = 15 /
    // 20 = 0.75, that is (5,0)-(15,0).
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return std::nullopt;  // parallel to this edge and outside it
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        // Once the entry parameter passes the exit parameter, no part of the segment lies inside.
        if (t0 > t1) return std::nullopt;
    }
    return std::make_pair(QPointF(a.x() + t0 * dx, a.y() + t0 * dy), QPointF(a.x() + t1 * dx, a.y() + t1 * dy));
}

} // namespace

// Bytes below 0x80 and from 0xA0 up map to the same code point, as in Latin-1; only 0x80 to 0x9F
// are looked up in the table.
QString fromCp1252(std::string_view text) {
    QString s;
    s.reserve(static_cast<qsizetype>(text.size()));
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        s.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return s;
}

QFont toQFont(const LogFont& font, int deviceDpi) {
    // An empty face name starts from the application's font; the style strategy and weight are
    // then set on either kind of font.
    QFont f = font.face.empty() ? QGuiApplication::font() : QFont(QString::fromStdString(font.face));
    f.setStyleStrategy(QFont::PreferDefault);
    f.setItalic(font.italic);
    // Positive weights are clamped to the 100 to 900 range of QFont::Weight. A zero weight keeps a
    // named face's own weight and sets Normal only on the application font.
    if (font.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    else if (font.face.empty()) f.setWeight(QFont::Normal);
    // Heights beyond any sensible font are cut, so the arithmetic below stays in range.
    const int height = std::clamp(font.height, -kMaxPixelSize, kMaxPixelSize);
    // A negative height is the em size in pixels, taken directly.
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the whole cell; find the em size that fills it.
        QFont probe = f;
        probe.setPixelSize(100);
        const QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        // Scales from a probe at 100 pixels. For example, a height of 20 with a 100-pixel cell of
        // 116 gives 20 * 100 / 116 = 17.2, truncated to 17. A cell of 1 or less falls back to a
        // divisor of 100.
        const double em = height * 100.0 / (cell > 1 ? cell : 100);
        f.setPixelSize(static_cast<int>(std::clamp(em, 1.0, double(kMaxPixelSize))));
    } else {
        // A height of 0 scales the default with the device: 13 * 600 / 96 = 81 pixels on a 600 dpi
        // page, clamped to at least 1. A DPI of 0 or less counts as 1.
        const long long size = static_cast<long long>(kDefaultPixelSize) * std::max(deviceDpi, 1) / kScreenDpi;
        f.setPixelSize(static_cast<int>(std::clamp<long long>(size, 1, kMaxPixelSize)));
    }
    return f;
}

// Members initialise in declaration order, so rasterOps_ and softwareClip_ are settled before the
// body. Both are false when the painter has no paint engine.
QtCanvas::QtCanvas(QPainter& painter)
    : painter_(painter),
      rasterOps_(painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)),
      softwareClip_(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::SVG) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBackgroundMode(Qt::TransparentMode);
    // font_ is set before toQFont, since the Qt font is derived from it at the device's
    // resolution.
    font_ = deviceDefaultFont();
    qfont_ = toQFont(font_, deviceDpi());
    painter_.setFont(qfont_);
    // Starts in the default raster mode, so this sets normal source-over composition.
    applyComposition();
}

// Draws any polyline still pending, so a canvas dropped without flush still puts its last lines on
// the device.
QtCanvas::~QtCanvas() { flush(); }

int QtCanvas::deviceDpi() const {
    const QPaintDevice* device = painter_.device();
    // Vertical logical DPI is used for font sizing; without a device the screen's 96 is assumed.
    return device ? device->logicalDpiY() : kScreenDpi;
}

void QtCanvas::flush() {
    // lineTo always adds at least two points, so a non-empty pending list is a drawable polyline.
    if (pending_.size() >= 2) {
        // The pen is applied first because the polyline is drawn with whatever pen was current
        // while it was built.
        applyPenAndBrush();
        if (clipsInSoftware())
            drawClippedPolyline();
        else
            painter_.drawPolyline(pending_.data(), static_cast<int>(pending_.size()));
    }
    pending_.clear();
}

// The polyline cut at the clip's edges into the runs that lie inside it.
void QtCanvas::drawClippedPolyline() {
    // run collects consecutive visible pieces; pieces that meet end to end stay in one polyline,
    // so their joins look the same as on an unclipped device.
    QPolygonF run;
    auto finishRun = [&] {
        if (run.size() >= 2) painter_.drawPolyline(run);
        run.clear();
    };
    for (std::size_t i = 1; i < pending_.size(); ++i) {
        const auto part = clipSegment(QPointF(pending_[i - 1]), QPointF(pending_[i]), *clip_);
        if (!part) {
            finishRun();
            continue;
        }
        // A piece that does not start where the run ended means the line left the clip and came
        // back, so a new run begins.
        if (run.isEmpty() || run.back() != part->first) {
            finishRun();
            run << part->first;
        }
        run << part->second;
        // A segment cut short at its end leaves the clip there: the run ends with it.
        if (part->second != QPointF(pending_[i])) finishRun();
    }
    finishRun();
}

bool QtCanvas::drawClippedShape(const QPainterPath& shape, bool outline) {
    // The bounds are widened by the pen width on each side, so a thick outline reaching past the
    // clip counts as partly outside.
    const QRectF bounds = shape.boundingRect().adjusted(-penWidth_, -penWidth_, penWidth_, penWidth_);
    // Returns false when the shape is wholly inside; the caller then draws it normally with the
    // painter's own pen and brush.
    if (clip_->contains(bounds)) return false;
    QPainterPath area;
    area.addRect(*clip_);
    painter_.save();
    painter_.setPen(Qt::NoPen);
    // The fill is drawn first with no pen, so the outline drawn next lies on top of it.
    if (painter_.brush().style() != Qt::NoBrush) painter_.drawPath(shape.intersected(area));
    if (outline) {
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(1, penWidth_));
        // The outline becomes a filled path, so it can be intersected with the clip like the fill.
        // Black raster mode forces it black.
        painter_.setBrush(toQColor(raster_ == RasterMode::Black ? kBlack : penColor_));
        painter_.drawPath(stroker.createStroke(shape).intersected(area));
    }
    painter_.restore();
    // Marks the pen and brush to be set again before the next drawing.
    penDirty_ = true;
    return true;
}

void QtCanvas::applyPenAndBrush() {
    // Nothing to do while the painter already holds the current pen and brush.
    if (!penDirty_) return;
    const bool black = raster_ == RasterMode::Black;
    const QColor penColor = black ? QColor(Qt::black) : toQColor(penColor_);
    QPen pen;
    if (penWidth_ <= 1) {
        // One-pixel lines leave their end pixel out, as the graph expects of lineTo.
        pen = QPen(penColor, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        // A cosmetic pen of width 0 stays one device pixel wide whatever the painter's transform.
        pen.setCosmetic(true);
    } else {
        // Wider pens use round caps and joins, so thick polylines have no gaps or spikes at their
        // corners.
        pen = QPen(penColor, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    painter_.setPen(pen);
    if (nullBrush_)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(QBrush(black ? QColor(Qt::black) : toQColor(brushColor_)));
    penDirty_ = false;
}

void QtCanvas::applyComposition() {
    // On engines without raster operations (PDF, SVG), NotXor falls back to plain painting.
    if (raster_ == RasterMode::NotXor && rasterOps_)
        painter_.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    else
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::setPen(ColorRef color, int width) {
    // Setting the same pen again returns at once, so a polyline under construction is not broken
    // up.
    if (color == penColor_ && width == penWidth_) return;
    // The pending polyline is drawn before the change, since it belongs to the old pen.
    flush();
    penColor_ = color;
    penWidth_ = width;
    penDirty_ = true;
}

void QtCanvas::setBrush(ColorRef color) {
    // Returns early only when a real brush of this colour is already selected; switching from a
    // null brush always goes on.
    if (!nullBrush_ && color == brushColor_) return;
    flush();
    nullBrush_ = false;
    brushColor_ = color;
    penDirty_ = true;
}

void QtCanvas::setNullBrush() {
    if (nullBrush_) return;
    flush();
    nullBrush_ = true;
    penDirty_ = true;
}

void QtCanvas::moveTo(int x, int y) {
    // Ends the current polyline; the next lineTo starts a new one from this position.
    flush();
    position_ = QPoint(x, y);
}

void QtCanvas::lineTo(int x, int y) {
    // Consecutive lines go out as one polyline: far cheaper for long series.
    if (pending_.empty()) pending_.push_back(position_);
    position_ = QPoint(x, y);
    pending_.push_back(position_);
}

void QtCanvas::rectangle(int left, int top, int right, int bottom) {
    flush();
    // Only shapes from here on apply the pen and brush; lineTo leaves that to flush.
    applyPenAndBrush();
    const QRect r = rectFromEdges(left, top, right, bottom);
    // Edges that coincide give an empty rectangle and draw nothing.
    if (r.width() <= 0 || r.height() <= 0) return;
    if (clipsInSoftware()) {
        QPainterPath shape;
        // The clipped path uses the same rectangle, one pixel smaller, that drawRect is given
        // below, so both paths draw the same outline.
        shape.addRect(QRectF(r.adjusted(0, 0, -1, -1)));
        if (drawClippedShape(shape, true)) return;
    }
    // Qt outlines one pixel beyond the width it is given.
    painter_.drawRect(r.adjusted(0, 0, -1, -1));
}

void QtCanvas::ellipse(int left, int top, int right, int bottom) {
    flush();
    applyPenAndBrush();
    const QRect r = rectFromEdges(left, top, right, bottom);
    if (r.width() <= 0 || r.height() <= 0) return;
    if (clipsInSoftware()) {
        QPainterPath shape;
        shape.addEllipse(QRectF(r.adjusted(0, 0, -1, -1)));
        if (drawClippedShape(shape, true)) return;
    }
    painter_.drawEllipse(r.adjusted(0, 0, -1, -1));
}

void QtCanvas::polygon(const Point* points, int count) {
    flush();
    // Fewer than two points make no shape; the pending polyline is still flushed first.
    if (count < 2) return;
    applyPenAndBrush();
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) poly[i] = QPoint(points[i].x, points[i].y);
    if (clipsInSoftware()) {
        QPainterPath shape;
        shape.addPolygon(QPolygonF(poly));
        shape.closeSubpath();
        if (drawClippedShape(shape, true)) return;
    }
    painter_.drawPolygon(poly);
}

// Fills with the given colour only, leaving the pen, brush and penDirty_ as they are.
void QtCanvas::fillRect(const Rect& r, ColorRef color) {
    flush();
    QRect q = rectFromEdges(r.left, r.top, r.right, r.bottom);
    // On SVG the fill is cut to the pixel-aligned clip before drawing, since the device would not
    // clip it.
    if (clipsInSoftware()) q &= clip_->toAlignedRect();
    if (q.width() <= 0 || q.height() <= 0) return;
    // Black raster mode overrides the fill colour.
    painter_.fillRect(q, raster_ == RasterMode::Black ? QColor(Qt::black) : toQColor(color));
}

void QtCanvas::setTextAlign(unsigned align) { align_ = align; }

void QtCanvas::setTextColor(ColorRef color) { textColor_ = color; }

void QtCanvas::setBackgroundMode(BackgroundMode mode) { background_ = mode; }

void QtCanvas::selectFont(const LogFont& font) {
    // Selecting the same font again keeps the pending polyline and the Qt font as they are.
    if (font == font_) return;
    flush();
    font_ = font;
    qfont_ = toQFont(font, deviceDpi());
    painter_.setFont(qfont_);
}

TextMetrics QtCanvas::textMetrics() {
    // Metrics are taken against the painter's device, so sizes match the printer or image
    // resolution, not the screen.
    const QFontMetrics fm(qfont_, painter_.device());
    // Returns the average character width and the cell height, ascent plus descent.
    return {fm.averageCharWidth(), fm.ascent() + fm.descent()};
}

int QtCanvas::textWidth(std::string_view text) {
    return QFontMetrics(qfont_, painter_.device()).horizontalAdvance(fromCp1252(text));
}

void QtCanvas::textOut(int x, int y, std::string_view text) {
    flush();
    const QString s = fromCp1252(text);
    const QFontMetrics fm(qfont_, painter_.device());
    const int width = fm.horizontalAdvance(s);
    const int height = fm.ascent() + fm.descent();
    int left = 0;
    // Horizontal alignment moves the left edge: centred text of width 41 starts at -20,
    // right-aligned text at -41.
    switch (align_ & kHorizontalAlignMask) {
    case AlignCenter: left = -width / 2; break;
    case AlignRight: left = -width; break;
    default: break;
    }
    // Bottom alignment puts the reference point at the bottom of the cell; otherwise it is at the
    // top.
    const int top = (align_ & AlignBottom) ? -height : 0;

    // The text is laid out around its reference point, then turned about it.
    painter_.save();
    painter_.translate(x, y);
    // Escapement is in tenths of a degree, counter-clockwise. Qt turns clockwise for positive
    // angles, so 900 becomes rotate(-90) and the text runs upward.
    if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
    const QColor color = raster_ == RasterMode::Black ? QColor(Qt::black) : toQColor(textColor_);
    if (clipsInSoftware()) {
        // Text that reaches past the clip goes out as its outline, cut at the clip.
        const QRectF box = painter_.transform().mapRect(QRectF(left, top, width, height));
        if (!clip_->contains(box)) {
            QPainterPath glyphs;
            glyphs.addText(QPointF(left, top + fm.ascent()), qfont_, s);
            QPainterPath area;
            // The clip is brought into the text's rotated coordinates, where the glyph path lies,
            // by the inverse transform.
            area.addRect(painter_.transform().inverted().mapRect(*clip_));
            if (background_ == BackgroundMode::Opaque) {
                QPainterPath back;
                back.addRect(QRectF(left, top, width, height));
                // An opaque background is a white box behind the text, cut to the clip like the
                // glyphs.
                painter_.fillPath(back.intersected(area), Qt::white);
            }
            painter_.fillPath(glyphs.intersected(area), color);
            painter_.restore();
            penDirty_ = true;
            return;
        }
    }
    // In opaque mode the white box covers the whole text cell before the glyphs are drawn over it.
    if (background_ == BackgroundMode::Opaque) painter_.fillRect(QRect(left, top, width, height), Qt::white);
    painter_.setPen(color);
    // drawText takes the baseline, so the top of the cell is moved down by the ascent.
    painter_.drawText(QPoint(left, top + fm.ascent()), s);
    painter_.restore();
    penDirty_ = true;  // restore() brought back the painter's pen, not necessarily ours
}

void QtCanvas::drawCenteredLines(const Rect& r, std::string_view text) {
    flush();
    // Draws in the text colour only, ignoring alignment, raster mode and background mode; each
    // line is centred across r, starting at r.top.
    const QFontMetrics fm(qfont_, painter_.device());
    const int lineHeight = fm.ascent() + fm.descent();
    painter_.save();
    painter_.setPen(toQColor(textColor_));
    int y = r.top;
    std::size_t start = 0;
    // Each newline starts a new line. A trailing newline yields an empty last line, and empty text
    // draws one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const QString line = fromCp1252(text.substr(start, end - start));
        const int width = fm.horizontalAdvance(line);
        const int x = r.left + (r.right - r.left - width) / 2;
        painter_.drawText(QPoint(x, y + fm.ascent()), line);
        y += lineHeight;
        start = end + 1;
    }
    painter_.restore();
    penDirty_ = true;
}

void QtCanvas::setClipRect(const Rect& r) {
    flush();
    // The painter clips to the pixels r covers, width right - left. Inverted edges give an empty
    // clip rather than a flipped one.
    const QRect q(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    painter_.setClipRect(q);
    // The pixels r covers, as coordinates: a line at x = right - 1 is the last inside.
    clip_ = QRectF(q.left(), q.top(), std::max(0, q.width() - 1), std::max(0, q.height() - 1));
}

void QtCanvas::clearClip() {
    flush();
    // Clipping is turned off on the painter and clip_ is dropped, so software clipping stops too.
    painter_.setClipping(false);
    clip_.reset();
}

void QtCanvas::setRasterMode(RasterMode mode) {
    if (mode == raster_) return;
    // The pending polyline is drawn in the mode it was built in before the mode changes.
    flush();
    raster_ = mode;
    // Black mode changes the pen and brush colours, so both must be set again.
    penDirty_ = true;
    applyComposition();
}

void QtCanvas::drawFocusRect(const Rect& r) {
    flush();
    // Only what can show is drawn; the outline outside the device is dropped.
    const QRect device(0, 0, painter_.device()->width(), painter_.device()->height());
    const QRect q = rectFromEdges(r.left, r.top, r.right, r.bottom);
    if (q.width() <= 0 || q.height() <= 0) return;
    // Every other pixel of the outline, each once, so two drawings cancel out.
    QPolygon dots;
    // Only pixels whose coordinates sum to an even number are set, giving the dotted look.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) dots << QPoint(x, y);
    };
    // Drawing is limited to one pixel beyond the device on each side, so a huge rectangle does not
    // produce millions of points.
    const int x0 = std::max(q.left(), device.left() - 1), x1 = std::min(q.right(), device.right() + 1);
    // The sides start one below the top and end one above the bottom, so each corner pixel comes
    // only from the top or bottom row.
    const int y0 = std::max(q.top() + 1, device.top() - 1), y1 = std::min(q.bottom() - 1, device.bottom() + 1);
    for (int x = x0; x <= x1; ++x) {
        dot(x, q.top());
        if (q.bottom() != q.top()) dot(x, q.bottom());
    }
    for (int y = y0; y <= y1; ++y) {
        dot(q.left(), y);
        if (q.right() != q.left()) dot(q.right(), y);
    }
    painter_.save();
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    painter_.setPen(pen);
    // Where raster operations exist, each dot inverts what is beneath it; elsewhere the dots are
    // plain black.
    if (rasterOps_) painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.drawPoints(dots);
    painter_.restore();
    penDirty_ = true;
}

void QtCanvas::stretchBitmap(const Bitmap& bitmap, const Rect& target) {
    flush();
    // Skips an empty bitmap or one whose pixel list is shorter than width times height; pixels are
    // read row by row.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        return;
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x) {
            const ColorRef c = bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x];
            line[x] = qRgb(redOf(c), greenOf(c), blueOf(c));
        }
    }
    // drawImage scales the image to fill the target rectangle, normalised as for the other shapes.
    painter_.drawImage(rectFromEdges(target.left, target.top, target.right, target.bottom), image);
}

} // namespace tarvonel
