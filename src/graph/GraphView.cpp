#include "graph/GraphView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/RawFile.h"
#include "graph/ModeDrawing.h"
#include "processing/AutoScale.h"

namespace tarvonel {

const char* const kEmptyGraphHint =
    "Open a .raw file by\nusing menu File->Open or\nDrag && Drop from Explorer";

namespace {

// Above this many pixels (a printer page at high resolution) the per-pixel maps of the
// point drawing would cost more than they save; every point is then drawn.
constexpr long long kMaxOccupancyPixels = 64LL * 1024 * 1024;

// The area in which a drawing centred on a pixel can still reach into the plot.
struct CentreArea {
    int left, top, width, height;
    bool contains(int x, int y) const {
        return x >= left && y >= top && x - left < width && y - top < height;
    }
    long long pixels() const { return static_cast<long long>(width) * height; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x - left);
    }
};

CentreArea centreArea(const Rect& plot, int reach) {
    const int width = std::max(0, plot.right - plot.left + 2 * reach + 1);
    const int height = std::max(0, plot.bottom - plot.top + 2 * reach + 1);
    return {plot.left - reach, plot.top - reach, width, height};
}

} // namespace

std::string withoutPrefixes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;  // a single '&' only underlines the next letter
        }
        out += text[i];
    }
    return out;
}

GraphView::GraphView(DataSet& data, AppState& state)
    : depthAxis(context_, AxisSide::Bottom, TickStyle::BothSides, "Depth (\xB5m)", 0, 2, false),
      admittanceAxis(context_, AxisSide::Left, TickStyle::OwnSide, "Admittance (\xB5S)", 0, 1, false),
      etchCurrentAxis(context_, AxisSide::Left, TickStyle::BothSides, "I etch (mA/cm\xB2)", 0, 5, false),
      measVoltageAxis(context_, AxisSide::Left, TickStyle::OwnSide, "V meas (V)", -5, 5, true),
      measCurrentAxis(context_, AxisSide::Right, TickStyle::OwnSide, "I meas (mA/cm\xB2)", -0.5, 0.5, false),
      flatBandAxis(context_, AxisSide::Left, TickStyle::OwnSide, "Flatband Potential", -2, 2, true),
      dissipationAxis(context_, AxisSide::Right, TickStyle::OwnSide, "Dissipation Factor", 0, 2, false),
      seriesResistanceAxis(context_, AxisSide::Left, TickStyle::OwnSide, "Rs (ohms)", 50, 1000, true),
      concentrationAxis(context_, AxisSide::Left, TickStyle::BothSides, "Log N (/cm\xB3)", 14, 19),
      leftAxis(&concentrationAxis),
      data_(data),
      state_(state) {}

DragEnd GraphView::releaseDrag(Canvas& dc) {
    const DragEnd end = drag.release(dc, {*leftAxis, depthAxis});
    if (end == DragEnd::Zoomed) invalidate();
    return end;
}

void GraphView::invalidate() {
    if (host_) host_->invalidate();
}

void GraphView::computeLayout() {
    const int W = context_.metrics.avgCharWidth;
    const int H = context_.metrics.charHeight;
    const Rect& O = outerRect;
    context_.plotRect = {O.left + 5 * W + H, O.top + H + 2, O.right - 4 * W - H, O.bottom - 2 * H};
}

void GraphView::clipToPlot(Canvas& dc) const { dc.setClipRect(context_.plotRect); }

void GraphView::drawMarker(Canvas& dc, int x, int y, int size, std::int32_t shape) const {
    tarvonel::drawMarker(dc, x, y, size, shape, context_.metrics.tickLength);
}

void GraphView::paint(Canvas& dc, const Rect& client) {
    outerRect = client;
    // What a fresh window context holds, after the class background has been erased.
    dc.clearClip();
    dc.setRasterMode(RasterMode::Copy);
    dc.fillRect(client, kBackgroundColor);
    dc.setPen(kBlack, 1);
    dc.setBrush(kWhite);
    dc.setTextColor(kBlack);
    dc.setBackgroundMode(BackgroundMode::Opaque);

    context_.graphFont.escapement = 0;
    dc.selectFont(context_.graphFont);
    const TextMetrics tm = dc.textMetrics();
    context_.metrics.avgCharWidth = tm.avgCharWidth;
    context_.metrics.charHeight = tm.height;
    computeLayout();
    const Rect& plot = context_.plotRect;
    dc.rectangle(plot.left, plot.top, plot.right, plot.bottom);
    context_.metrics.tickLength = 4;
    penWidth = 1;
    drag.repainted();  // the picture is drawn anew: a drag in progress has lost its marks
    drawGraph(dc);
    dc.selectFont(deviceDefaultFont());

    if (data_.pointCount != 0) {
        if (isLogNMode(plotMode)) DrawHighlight(dc);
    } else {
        dc.setTextColor(kHintColor);
        dc.drawCenteredLines({plot.left, plot.top + 20, plot.right, plot.bottom},
                             withoutPrefixes(kEmptyGraphHint));
    }
}

void GraphView::drawGraph(Canvas& dc) {
    const Rect& plot = context_.plotRect;
    dc.setTextAlign(AlignLeft | AlignTop);
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.rectangle(plot.left, plot.top, plot.right + 1, plot.bottom + 1);

    depthAxis.drawTitle(dc, outerRect);
    leftAxis->drawTitle(dc, outerRect);

    const TickStyle depthStyle = depthAxis.tickStyle;
    const TickStyle leftStyle = leftAxis->tickStyle;
    if (gridlines) {
        depthAxis.tickStyle = TickStyle::Gridlines;
        leftAxis->tickStyle = TickStyle::Gridlines;
        dc.setPen(kGridColor, penWidth);
    }
    depthAxis.draw(dc);
    leftAxis->draw(dc);
    if (gridlines) {
        depthAxis.tickStyle = depthStyle;
        leftAxis->tickStyle = leftStyle;
        dc.setPen(kBlack, 1);
    }

    // The right axis is red throughout, and never gets gridlines.
    if (rightAxis) {
        dc.setTextColor(kRightAxisColor);
        dc.setPen(kRightAxisColor, penWidth);
        rightAxis->drawTitle(dc, outerRect);
        rightAxis->draw(dc);
        dc.setPen(kBlack, 1);
    }

    drawModeSeries(dc);
    if (!proposedBoundaries.empty()) drawProposedBoundaries(dc);
    DrawComments(dc);
}

void GraphView::drawModeSeries(Canvas& dc) {
    const ModeDrawing& mode = modeDrawing(plotMode);
    if (isLogNMode(plotMode)) {
        drawConcentration(dc);
        return;
    }
    const Rect& plot = context_.plotRect;
    if (mode.legends[0].text) {
        const int W = context_.metrics.avgCharWidth;
        dc.setTextAlign(AlignLeft | AlignBottom);
        for (const LegendSpec& legend : mode.legends) {
            if (!legend.text) continue;
            dc.setTextColor(legend.colour);
            dc.textOut(plot.left + legend.offsetChars * W, plot.top, legend.text);
        }
        clipToPlot(dc);
    }
    for (const SeriesSpec& series : mode.series) {
        if (!series.value) continue;
        if (series.pen == SeriesPen::OnePixel) dc.setPen(series.colour, 1);
        if (series.pen == SeriesPen::PenWidth) dc.setPen(series.colour, penWidth);
        drawSeries(dc, *axis(series.axis), series.value);
    }
    dc.setPen(kBlack, 1);
}

Axis* GraphView::axis(AxisId id) {
    switch (id) {
    case AxisId::None: return nullptr;
    case AxisId::Depth: return &depthAxis;
    case AxisId::Admittance: return &admittanceAxis;
    case AxisId::EtchCurrent: return &etchCurrentAxis;
    case AxisId::MeasVoltage: return &measVoltageAxis;
    case AxisId::MeasCurrent: return &measCurrentAxis;
    case AxisId::FlatBand: return &flatBandAxis;
    case AxisId::Dissipation: return &dissipationAxis;
    case AxisId::SeriesResistance: return &seriesResistanceAxis;
    case AxisId::Concentration: return &concentrationAxis;
    }
    return nullptr;
}

template <typename Value>
void GraphView::drawSeries(Canvas& dc, const Axis& axis, Value value) {
    clipToPlot(dc);
    const Rect& plot = context_.plotRect;
    ProfilePoint* points = data_.points.get();
    const std::int32_t count = points ? data_.pointCount : 0;
    bool started = false;
    int lastX = 0, lastY = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        ProfilePoint& p = points[i];
        if (isHidden(p)) continue;
        const double depth = p.depth;
        const double v = value(p);
        // A value that is not finite has no place on the plot; the line bridges it as
        // it bridges a hidden point.
        if (!std::isfinite(depth) || !std::isfinite(v)) continue;
        const int x = depthAxis.valueToPixel(depth) + plot.left;
        const int y = axis.valueToPixel(v) + plot.bottom;
        if (!started) {
            dc.moveTo(x, y);
            started = true;
        } else if (x != lastX || y != lastY) {
            dc.lineTo(x, y);  // a line to the current position would draw nothing
        } else {
            continue;
        }
        lastX = x;
        lastY = y;
    }
}

void GraphView::placePoint(ProfilePoint& p) const {
    const Rect& plot = context_.plotRect;
    p.screenX = depthAxis.valueToPixel(p.depth) + plot.left;
    p.screenY = concentrationAxis.valueToPixel(p.concentration) + plot.bottom;
}

void GraphView::drawPoint(Canvas& dc, ProfilePoint& p, const std::string* label) {
    placePoint(p);
    if (isHidden(p)) return;
    if (label) {
        dc.textOut(p.screenX, p.screenY - context_.metrics.charHeight / 2, *label);
        return;
    }
    // The pen and brush stay selected for the next point of the same style; the
    // black pen and null brush come back once all points are drawn.
    const PointStyle& style = p.concentration < 0 ? nStyle : pStyle;
    dc.setPen(style.lineColor, penWidth);
    dc.setBrush(style.fillColor);
    drawMarker(dc, p.screenX, p.screenY, style.size, style.shape);
}

const std::vector<ReferenceProfile>* GraphView::shownReferences() const {
    if (!references_ || !references_->shown || references_->profiles.empty()) return nullptr;
    return &references_->profiles;
}

void GraphView::drawConcentration(Canvas& dc) {
    dc.setBackgroundMode(BackgroundMode::Transparent);
    const std::vector<ReferenceProfile>* references = shownReferences();
    if (!showRegions) {
        const Rect& plot = context_.plotRect;
        const int W = context_.metrics.avgCharWidth;
        const int H = context_.metrics.charHeight;
        dc.setTextAlign(AlignLeft | AlignTop);
        dc.textOut(plot.right - 9 * W, outerRect.top, "n");
        dc.textOut(plot.right - 4 * W, outerRect.top, "p");
        dc.setPen(nStyle.lineColor, 1);
        dc.setBrush(nStyle.fillColor);
        drawMarker(dc, plot.right - 6 * W, outerRect.top + H / 2, nStyle.size, nStyle.shape);
        dc.setPen(pStyle.lineColor, 1);
        dc.setBrush(pStyle.fillColor);
        drawMarker(dc, plot.right - W, outerRect.top + H / 2, pStyle.size, pStyle.shape);
    }
    if (references) drawReferenceLegend(dc, *references);
    clipToPlot(dc);
    if (!showRegions) drawRegionBoundaries(dc);
    // Behind the profile: everything of the profile is drawn over them.
    if (references) drawReferences(dc, *references);
    if (showRegions) {
        dc.setTextAlign(AlignCenter | AlignTop);
        drawRegionLabels(dc);
    } else {
        drawMarkers(dc);
    }
    dc.setPen(kBlack, 1);
    dc.setNullBrush();
}

// Each reference in the top margin, left of the n/p legend (or where it would stand in
// the regions mode): a short line with its marker, then the file name. Names that do
// not fit up to the plot's left edge are cut, and the entries after them left out; the
// printed page lists them all.
void GraphView::drawReferenceLegend(Canvas& dc, const std::vector<ReferenceProfile>& references) {
    const Rect& plot = context_.plotRect;
    const int W = context_.metrics.avgCharWidth;
    const int H = context_.metrics.charHeight;
    const int right = showRegions ? plot.right : plot.right - 11 * W;
    const int sample = 3 * W;
    const int gap = W / 2;
    int total = 0;
    for (std::size_t k = 0; k < references.size(); ++k)
        total += (k ? 2 * W : 0) + sample + gap + dc.textWidth(references[k].name);
    int x = std::max(plot.left, right - total);
    const int y = outerRect.top + H / 2;
    dc.setTextAlign(AlignLeft | AlignTop);
    dc.setTextColor(kBlack);
    for (std::size_t k = 0; k < references.size(); ++k) {
        if (k) x += 2 * W;
        const int room = right - x - sample - gap;
        if (room <= 0) break;
        std::string label = references[k].name;
        const bool cut = dc.textWidth(label) > room;
        if (cut) {
            while (!label.empty() && dc.textWidth(label + "...") > room) label.pop_back();
            if (label.empty()) break;
            label += "...";
        }
        const PointStyle style = referenceStyle(k);
        dc.setPen(style.lineColor, penWidth);
        dc.moveTo(x, y);
        dc.lineTo(x + sample, y);
        dc.setPen(style.lineColor, 1);
        dc.setBrush(style.fillColor);
        drawMarker(dc, x + sample / 2, y, style.size, style.shape);
        dc.textOut(x + sample + gap, outerRect.top, label);
        x += sample + gap + dc.textWidth(label);
        if (cut) break;
    }
}

// Within its column a run of points covers just the pixels from its lowest to its
// highest, whatever order it visits them in.
void drawColumnRuns(Canvas& dc, const std::vector<Point>& points) {
    std::size_t i = 0;
    bool started = false;
    Point last{};
    const auto to = [&](Point p) {
        if (!started) {
            dc.moveTo(p.x, p.y);
            started = true;
        } else if (p != last) {
            dc.lineTo(p.x, p.y);
        }
        last = p;
    };
    while (i < points.size()) {
        std::size_t end = i + 1;
        std::size_t low = i, high = i;
        while (end < points.size() && points[end].x == points[i].x) {
            if (points[end].y < points[low].y) low = end;
            if (points[end].y > points[high].y) high = end;
            ++end;
        }
        to(points[i]);
        to(points[std::min(low, high)]);
        to(points[std::max(low, high)]);
        to(points[end - 1]);
        i = end;
    }
}

// Each reference as a line through its points with a small marker on each, |N| on the
// concentration axis. Points that a log scale cannot show (N of 0, not finite) are
// bridged, as the profile's line bridges hidden points. Where the points stand closer
// than a marker is wide (a SIMS profile of 100,000 points), the line still joins every
// one, but a marker is drawn only where it does not touch the last one drawn and its
// cell of a marker-sized grid holds none yet: markers heaped on each other would show
// nothing more and cost a repaint dearly.
void GraphView::drawReferences(Canvas& dc, const std::vector<ReferenceProfile>& references) {
    const Rect& plot = context_.plotRect;
    const int tickLength = context_.metrics.tickLength;
    for (std::size_t k = 0; k < references.size(); ++k) {
        const PointStyle style = referenceStyle(k);
        referencePixels_.clear();
        for (const ReferencePoint& p : references[k].points) {
            const double n = std::fabs(p.concentration);
            if (!(n > 0) || !std::isfinite(n) || !std::isfinite(p.depth)) continue;
            const Point at{depthAxis.valueToPixel(p.depth) + plot.left, concentrationAxis.valueToPixel(n) + plot.bottom};
            if (!referencePixels_.empty() && referencePixels_.back() == at) continue;
            referencePixels_.push_back(at);
        }
        if (referencePixels_.empty()) continue;

        dc.setPen(style.lineColor, penWidth);
        drawColumnRuns(dc, referencePixels_);

        if (!isDrawnShape(style.shape)) continue;
        const int spacing = markerSpacing(style.size, tickLength, penWidth);
        const CentreArea area = centreArea(plot, markerReach(style.size, tickLength, penWidth));
        // A noisy profile may zigzag away from the last marker and back: a grid of
        // marker-sized cells, one marker each, bounds what is drawn in any case.
        const std::size_t columns = static_cast<std::size_t>(area.width / spacing + 1);
        const std::size_t cells = columns * static_cast<std::size_t>(area.height / spacing + 1);
        occupied_.assign((cells + 63) / 64, 0);
        dc.setBrush(style.fillColor);
        Point last{};
        bool any = false;
        for (const Point& at : referencePixels_) {
            if (!area.contains(at.x, at.y)) continue;
            if (any && std::abs(at.x - last.x) < spacing && std::abs(at.y - last.y) < spacing) continue;
            const std::size_t cell = static_cast<std::size_t>((at.y - area.top) / spacing) * columns +
                                     static_cast<std::size_t>((at.x - area.left) / spacing);
            std::uint64_t& word = occupied_[cell / 64];
            const std::uint64_t mask = std::uint64_t{1} << (cell % 64);
            if (word & mask) continue;
            word |= mask;
            last = at;
            any = true;
            drawMarker(dc, at.x, at.y, style.size, style.shape);
        }
    }
}

// Every point gets its screen position. Of the markers that fall on the same pixel
// with the same style only the last is drawn: it covers the earlier ones exactly, so
// the picture is the same and a dense plot costs no more than the pixels it fills.
void GraphView::drawMarkers(Canvas& dc) {
    ProfilePoint* points = data_.points.get();
    const std::int32_t count = points ? data_.pointCount : 0;
    for (std::int32_t i = 0; i < count; ++i) placePoint(points[i]);

    const int tickLength = context_.metrics.tickLength;
    const int reach = std::max(markerReach(nStyle.size, tickLength, penWidth),
                               markerReach(pStyle.size, tickLength, penWidth));
    const CentreArea area = centreArea(context_.plotRect, reach);
    const bool dedupe = area.pixels() > 0 && area.pixels() <= kMaxOccupancyPixels;
    const std::size_t plane = dedupe ? static_cast<std::size_t>(area.pixels()) : 0;
    if (dedupe) occupied_.assign((2 * plane + 63) / 64, 0);

    toDraw_.clear();
    for (std::int32_t i = count - 1; i >= 0; --i) {
        const ProfilePoint& p = points[i];
        if (isHidden(p)) continue;
        const bool nType = p.concentration < 0;
        const PointStyle& style = nType ? nStyle : pStyle;
        if (!isDrawnShape(style.shape)) continue;
        if (!area.contains(p.screenX, p.screenY)) continue;  // wholly outside the clip
        if (dedupe) {
            const std::size_t bit = (nType ? 0 : plane) + area.index(p.screenX, p.screenY);
            std::uint64_t& word = occupied_[bit / 64];
            const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
            if (word & mask) continue;
            word |= mask;
        }
        toDraw_.push_back(i);
    }

    for (auto it = toDraw_.rbegin(); it != toDraw_.rend(); ++it) drawPoint(dc, points[*it], nullptr);
}

// The region number of every point, centred on it. As with the markers, a label that
// a later identical label covers exactly is left out.
// Where each region after the first begins: a grey line at the depth of its first
// visible point, the region number at the top of the plot. With one region nothing.
void GraphView::drawRegionBoundaries(Canvas& dc) {
    const ProfilePoint* points = data_.points.get();
    const std::int32_t count = points ? data_.pointCount : 0;
    const RegionTable& regions = state_.regions;
    const Rect& plot = context_.plotRect;
    bool drawn = false;
    for (std::int32_t r = 1; r < regions.count(); ++r) {
        const std::int64_t first = static_cast<std::int64_t>(regions[r - 1].endPoint) + 1;
        const std::int64_t last = std::min<std::int64_t>(regions[r].endPoint, count - 1);
        std::int64_t i = std::max<std::int64_t>(first, 0);
        while (i <= last && (isHidden(points[i]) || !std::isfinite(points[i].depth))) ++i;
        if (i > last) continue;  // nothing of the region shows
        const int x = depthAxis.valueToPixel(points[i].depth) + plot.left;
        if (!drawn) {
            dc.setPen(kGridColor, penWidth);
            dc.setTextAlign(AlignCenter | AlignTop);
            drawn = true;
        }
        dc.moveTo(x, plot.top);
        dc.lineTo(x, plot.bottom);
        dc.textOut(x, plot.top + 1, std::to_string(r + 1));
    }
    if (drawn) dc.setPen(kBlack, 1);
}

// Over the profile, so that no point hides a proposal; dashes of whole segments, since
// every device draws those alike.
void GraphView::drawProposedBoundaries(Canvas& dc) {
    const Rect& plot = context_.plotRect;
    const int width = std::max(penWidth, 1);
    const int dash = 6 * width, gap = 4 * width;
    clipToPlot(dc);
    dc.setPen(kProposalColor, 2 * width);
    for (double depth : proposedBoundaries) {
        if (!std::isfinite(depth)) continue;
        const int x = depthAxis.valueToPixel(depth) + plot.left;
        for (int y = plot.top; y < plot.bottom; y += dash + gap) {
            dc.moveTo(x, y);
            dc.lineTo(x, std::min(y + dash, plot.bottom));
        }
    }
    dc.setPen(kBlack, 1);
}

void GraphView::drawRegionLabels(Canvas& dc) {
    ProfilePoint* points = data_.points.get();
    const std::int32_t count = points ? data_.pointCount : 0;
    const RegionTable& regions = state_.regions;
    const int H = context_.metrics.charHeight;
    const int W = context_.metrics.avgCharWidth;

    // Each region's range of points, as the table gives it.
    struct Range {
        std::int32_t first, last;
    };
    std::vector<Range> ranges(static_cast<std::size_t>(regions.count()));
    std::int64_t start = 0;
    for (std::int32_t r = 0; r < regions.count(); ++r) {
        const std::int64_t end = std::min<std::int64_t>(regions[r].endPoint, count - 1);
        const std::int64_t first = std::max<std::int64_t>(start, 0);
        ranges[static_cast<std::size_t>(r)] = {static_cast<std::int32_t>(std::min<std::int64_t>(first, count)),
                                               static_cast<std::int32_t>(end)};
        for (std::int64_t i = first; i <= end; ++i) placePoint(points[i]);
        start = static_cast<std::int64_t>(regions[r].endPoint) + 1;
    }

    // A label is at most ten digits wide and one line high around its point.
    const CentreArea area = centreArea(context_.plotRect, 12 * std::max(W, 1) + 2 * std::max(H, 1) + 2);
    const bool dedupe = area.pixels() > 0 && area.pixels() <= kMaxOccupancyPixels;
    if (dedupe) region_.assign(static_cast<std::size_t>(area.pixels()), 0);

    toDraw_.clear();  // pairs of (point, region)
    for (std::int32_t r = regions.count() - 1; r >= 0; --r) {
        const Range range = ranges[static_cast<std::size_t>(r)];
        for (std::int32_t i = range.last; i >= range.first; --i) {
            const ProfilePoint& p = points[i];
            if (isHidden(p)) continue;
            if (!area.contains(p.screenX, p.screenY)) continue;
            if (dedupe) {
                std::int32_t& last = region_[area.index(p.screenX, p.screenY)];
                if (last == r + 1) continue;
                last = r + 1;
            }
            toDraw_.push_back(i);
            toDraw_.push_back(r);
        }
    }

    std::int32_t labelRegion = -1;
    std::string label;
    for (std::size_t k = toDraw_.size(); k >= 2; k -= 2) {
        const std::int32_t r = toDraw_[k - 1];
        if (r != labelRegion) {
            label = std::to_string(r + 1);
            labelRegion = r;
        }
        drawPoint(dc, points[toDraw_[k - 2]], &label);
    }
}

void GraphView::DrawComments(Canvas& dc) {
    dc.setTextColor(kBlack);
    dc.clearClip();  // comments may lie outside the plot
    for (const GraphComment& c : comments) drawComment(dc, c);
}

void GraphView::drawComment(Canvas& dc, const GraphComment& c) const {
    const Rect& plot = context_.plotRect;
    dc.setTextAlign(AlignLeft | AlignBottom);
    dc.setBackgroundMode(BackgroundMode::Transparent);
    dc.textOut(depthAxis.valueToPixel(c.x) + plot.left, leftAxis->valueToPixel(c.y) + plot.bottom,
               std::string_view(c.text, strnlen(c.text, sizeof c.text)));
}

bool GraphView::addComment(Canvas& dc, Point p, std::string_view text) {
    // The entry box hands over a C string: whatever follows a NUL is not part of it.
    text = text.substr(0, text.find('\0'));
    if (text.empty()) return false;
    const Rect& plot = context_.plotRect;
    const GraphComment comment(depthAxis.pixelToValue(p.x - plot.left), leftAxis->pixelToValue(p.y - plot.bottom),
                               text);
    LogFont font = context_.graphFont;
    font.escapement = 0;
    dc.selectFont(font);
    dc.setTextColor(kBlack);
    dc.clearClip();
    drawComment(dc, comment);
    dc.selectFont(deviceDefaultFont());
    comments.push_back(comment);
    return true;
}

void GraphView::DeleteComments() {
    comments.clear();
    invalidate();
}

void GraphView::drawHighlightSquare(Canvas& dc, std::int32_t i) const {
    if (!data_.points || i < 0 || i >= data_.pointCount) return;
    const ProfilePoint& p = data_.points[i];
    drawMarker(dc, p.screenX, p.screenY, 5, Square);
}

void GraphView::DrawHighlight(Canvas& dc) {
    const std::int32_t i = state_.currentPoint;
    if (!isLogNMode(plotMode) || !data_.points || i < 0 || i >= data_.pointCount) return;
    dc.setRasterMode(RasterMode::Black);
    dc.setPen(kBlack, 1);
    dc.setNullBrush();
    drawHighlightSquare(dc, i);
    dc.setRasterMode(RasterMode::Copy);
    highlightedPoint = i;
}

void GraphView::MoveHighlight(Canvas& dc, std::int32_t i) {
    if (!isLogNMode(plotMode)) return;
    dc.setRasterMode(RasterMode::NotXor);
    dc.setPen(kBlack, 1);
    dc.setNullBrush();
    drawHighlightSquare(dc, highlightedPoint);
    drawHighlightSquare(dc, i);
    dc.setRasterMode(RasterMode::Copy);
    highlightedPoint = i;
}

void GraphView::RemoveHighlight(Canvas& dc) {
    if (!isLogNMode(plotMode)) return;
    // Drawn by inversion over what was there, or in black on the white plot: inverted
    // again, the square gives the pixels back, or leaves the plot white.
    dc.setRasterMode(RasterMode::NotXor);
    dc.setPen(kBlack, 1);
    dc.setNullBrush();
    drawHighlightSquare(dc, highlightedPoint);
    dc.setRasterMode(RasterMode::Copy);
    highlightedPoint = -1;
}

void GraphView::setPlotMode(PlotMode mode) {
    plotMode = mode;
    if (host_) host_->plotModeChanged(mode);
    invalidate();
}

void GraphView::selectPlotMode(PlotMode mode, RawFile* file) {
    const ModeDrawing& drawing = modeDrawing(mode);
    leftAxis = axis(drawing.left);
    rightAxis = axis(drawing.right);
    setPlotMode(mode);
    if (isLogNMode(mode)) {
        showRegions = drawing.regionLabels;
        return;
    }
    if (file) file->fillPlotValues(mode, data_);
    if (drawing.leftMaxPerValue2Max != 0 && data_.pointCount != 0)
        if (auto* linear = dynamic_cast<LinearAxis*>(leftAxis)) linear->max = data_.value2Max * drawing.leftMaxPerValue2Max;
}

void GraphView::resetView() {
    setPlotMode(PlotMode::LogNPoints);
    leftAxis = &concentrationAxis;
    rightAxis = nullptr;
    showRegions = false;
    state_.regions.clear();
}

void GraphView::FitToData() {
    const ProfilePoint* points = data_.points.get();
    const std::int32_t count = points ? data_.pointCount : 0;
    double depthMax = 0;
    double concMin = HUGE_VAL, concMax = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const ProfilePoint& p = points[i];
        if (isHidden(p) || !std::isfinite(p.depth)) continue;
        depthMax = std::max(depthMax, double(p.depth));
        const double a = std::fabs(double(p.concentration));
        if (a == 0.0 || !std::isfinite(a)) continue;
        concMin = std::min(concMin, a);
        concMax = std::max(concMax, a);
    }
    if (depthMax > 0) {
        // As Auto Scale does: from the surface to a little beyond the deepest point.
        depthAxis.min = 0;
        depthAxis.max = depthMax + 0.1;
    }
    if (isLogNMode(plotMode)) {
        if (concMax > 0) {
            concentrationAxis.minExponent = static_cast<int>(std::floor(std::log10(concMin)));
            concentrationAxis.maxExponent = static_cast<int>(std::floor(std::log10(concMax))) + 1;
        }
        invalidate();
        return;
    }
    // Each value axis takes the values of every series drawn against it.
    const ModeDrawing& mode = modeDrawing(plotMode);
    for (AxisId id : {mode.left, mode.right}) {
        auto* axisToFit = dynamic_cast<LinearAxis*>(axis(id));
        if (!axisToFit) continue;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const SeriesSpec& series : mode.series) {
            if (!series.value || series.axis != id) continue;
            for (std::int32_t i = 0; i < count; ++i) {
                if (isHidden(points[i]) || !std::isfinite(points[i].depth)) continue;
                const double v = series.value(points[i]);
                if (!std::isfinite(v)) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (lo > hi) continue;  // nothing to fit to
        const AxisRange range = fitLinearRange(lo, hi);
        axisToFit->min = range.min;
        axisToFit->max = range.max;
    }
    invalidate();
}

void GraphView::AutoScale() {
    const AutoScaleRange range = computeAutoScale(data_);
    depthAxis.min = range.depthMin;
    depthAxis.max = range.depthMax;
    concentrationAxis.minExponent = range.minExponent;
    concentrationAxis.maxExponent = range.maxExponent;
    invalidate();
}

} // namespace tarvonel
