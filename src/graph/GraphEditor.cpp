#include "graph/GraphEditor.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "data/Messages.h"
#include "data/NumberFormat.h"
#include "data/RawFile.h"
#include "graph/GraphView.h"
#include "processing/ProfileSession.h"

namespace tarvonel {

namespace {

// The current region's span of points, and whether the current point lies in it as
// every edit keeps it. Without it no region item can be chosen.
struct CurrentSpan {
    std::int32_t first = 0;
    std::int32_t last = -1;
    bool valid = false;
};

CurrentSpan currentSpan(const GraphView& view) {
    const AppState& state = view.state();
    const DataSet& data = view.data();
    const RegionTable& regions = state.regions;
    const std::int32_t k = state.currentRegion;
    CurrentSpan span;
    if (data.pointCount <= 0 || k < 0 || k >= regions.count()) return span;
    span.first = k == 0 ? 0 : regions[k - 1].endPoint + 1;
    span.last = regions[k].endPoint;
    span.valid = state.currentPoint >= span.first && state.currentPoint <= span.last &&
                 state.currentPoint < data.pointCount;
    return span;
}

// "%+.3e" with the exponent written in three digits, as the information text has it
// (+1.234e+016), whatever the C locale.
std::string signedScientific3(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 3);
    std::string s(buf, res.ec == std::errc() ? res.ptr : buf);
    if (const char* text = nonFiniteText(value)) s = text;
    const std::size_t e = s.find('e');
    if (e != std::string::npos && e + 2 < s.size()) {
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3) digits.insert(digits.begin(), '0');
        s = s.substr(0, e + 2) + digits;
    }
    if (s.empty() || s[0] != '-') s.insert(s.begin(), '+');
    return s;
}

std::string signedFixed(double value, int decimals) {
    std::string s = formatFixed(value, decimals);
    if (s.empty() || s[0] != '-') s.insert(s.begin(), '+');
    return s;
}

} // namespace

std::optional<RegionPopupItems> regionPopupItems(const GraphView& view) {
    const DataSet& data = view.data();
    if (data.pointCount <= 0 || !isLogNMode(view.plotMode)) return std::nullopt;
    RegionPopupItems items;
    const CurrentSpan span = currentSpan(view);
    if (!span.valid) return items;  // the point and region disagree: region edits are unsafe
    const AppState& state = view.state();
    const std::int32_t k = state.currentRegion;
    const std::int32_t p = state.currentPoint;
    const std::int32_t n = state.regions.count();
    items.deleteRegion = k > 0;
    items.insertNew = p > span.first;
    items.changeStart = k > 0 && p > span.first;
    items.changeEnd = k < n - 1 && p != span.last;
    return items;
}

std::string pointInformationText(RawFile& file, const GraphView& view, std::int32_t i) {
    const DataSet& data = view.data();
    const AppState& state = view.state();
    if (!data.points || i < 0 || i >= data.pointCount || !file.isOpen() || !file.readPoint(i)) return {};
    const ProfilePoint& p = data.points[i];
    std::string s;
    s += "X = " + formatFixed(p.depth, 3) + " \xB5m\r\n";
    s += "N = " + signedScientific3(p.concentration) + " /cm\xB3\r\n";
    s += "Vm = " + signedFixed(file.measVoltage(), 3) + " V\r\n";
    s += "Im = " + signedFixed(file.measCurrent(), 3) + " mA/cm\xB2\r\n";
    s += "Ie = " + signedFixed(file.etchCurrent(), 3) + " mA/cm\xB2\r\n";
    s += "Freq = " + formatFixed(file.frequency(), 0) + " Hz\r\n";
    s += "FBP = " + formatFixed(file.flatBandPotential(), 3) + " V\r\n";
    if (state.version == 4) s += "Rs = " + formatFixed(file.seriesResistance(), 0) + " ohms\r\n";
    return s;
}

GraphEditor::GraphEditor(GraphView& view, ProfileView& bar, MessageSink& sink, std::string applicationName)
    : view_(view), bar_(bar), sink_(sink), applicationName_(std::move(applicationName)) {}

std::int32_t GraphEditor::pointAt(Point p) const {
    const DataSet& data = view_.data();
    if (!isLogNMode(view_.plotMode) || !data.points) return -1;
    const Rect& plot = view_.plotRect();
    if (p.x < plot.left || p.x >= plot.right || p.y < plot.top || p.y >= plot.bottom) return -1;
    for (std::int32_t i = 0; i < data.pointCount; ++i) {
        const ProfilePoint& q = data.points[i];
        if (isHidden(q)) continue;
        // Differences in 64 bits: a point placed far off the plot must not wrap round.
        const long long dx = static_cast<long long>(q.screenX) - p.x;
        const long long dy = static_cast<long long>(q.screenY) - p.y;
        if (std::llabs(dx) <= kPickReach && std::llabs(dy) <= kPickReach) return i;
    }
    return -1;
}

void GraphEditor::showReadouts() {
    const AppState& state = view_.state();
    bar_.setReadouts(state.currentRegion + 1, state.currentPoint + 1);
}

// Both log-N modes show the regions: by their numbers, or by a line where each begins.
void GraphEditor::repaintIfRegionsShown() {
    if (isLogNMode(view_.plotMode)) view_.invalidate();
}

bool GraphEditor::PickPointAt(Canvas& dc, Point p) {
    const std::int32_t i = pointAt(p);
    if (i < 0) return false;
    view_.MoveHighlight(dc, i);
    view_.state().currentPoint = i;
    showReadouts();
    SelectRegionOfCurrentPoint();
    return true;
}

bool GraphEditor::stepTo(Canvas& dc, std::int32_t i) {
    view_.state().currentPoint = i;
    showReadouts();
    SelectRegionOfCurrentPoint();
    view_.MoveHighlight(dc, i);
    return true;
}

bool GraphEditor::PreviousPoint(Canvas& dc) {
    const std::int32_t p = view_.state().currentPoint;
    if (view_.data().pointCount <= 0 || p <= 0) return false;
    // A current point beyond the profile (it cannot be, but a stale one would index
    // past the points) is brought back to the last point.
    return stepTo(dc, std::min(p, view_.data().pointCount) - 1);
}

bool GraphEditor::NextPoint(Canvas& dc) {
    const std::int32_t p = view_.state().currentPoint;
    const std::int32_t count = view_.data().pointCount;
    if (count <= 0 || p >= count - 1) return false;
    return stepTo(dc, std::max(p, -1) + 1);
}

bool GraphEditor::GoToPoint(Canvas& dc, std::int32_t i) {
    if (i < 0 || i >= view_.data().pointCount) return false;
    return stepTo(dc, i);
}

bool GraphEditor::SelectRegionOfCurrentPoint() {
    AppState& state = view_.state();
    RegionTable& regions = state.regions;
    std::int32_t k = 0;
    while (k < regions.count() && regions[k].endPoint < state.currentPoint) ++k;
    if (k == regions.count()) {
        sink_.show(messageText(Msg::ErrorFindingRegion), applicationName_, messageInfo(Msg::ErrorFindingRegion).icon);
        return false;
    }
    if (k == state.currentRegion) return true;
    // What was typed into the bar belongs to the region being left.
    if (state.currentRegion >= 0 && state.currentRegion < regions.count())
        bar_.storeRegion(regions[state.currentRegion]);
    state.currentRegion = k;
    bar_.loadRegion(regions[k]);
    showReadouts();
    return true;
}

bool GraphEditor::HidePoint(Canvas& dc) {
    DataSet& data = view_.data();
    const std::int32_t i = view_.state().currentPoint;
    if (!data.points || i < 0 || i >= data.pointCount) return false;
    ProfilePoint& p = data.points[i];
    if (isHidden(p)) return false;
    if (isLogNMode(view_.plotMode)) {
        // Painted out in white where it was drawn; the clip keeps the frame whole.
        const PointStyle& style = p.concentration < 0 ? view_.nStyle : view_.pStyle;
        // The square reaches past a small or round marker: it goes first, or its
        // corners stay, and a later move would invert it back onto the white.
        if (view_.highlightedPoint == i) view_.RemoveHighlight(dc);
        dc.setRasterMode(RasterMode::Copy);
        dc.setPen(kWhite, 1);
        dc.setBrush(kWhite);
        view_.clipToPlot(dc);
        view_.drawMarker(dc, p.screenX, p.screenY, style.size, style.shape);
        dc.clearClip();
        dc.setPen(kBlack, 1);
        dc.setNullBrush();
    } else {
        view_.invalidate();  // a polyline must be drawn anew to bridge the point
    }
    hidePoint(p);
    --data.visibleCount;
    return true;
}

bool GraphEditor::InsertRegion() {
    const CurrentSpan span = currentSpan(view_);
    AppState& state = view_.state();
    if (!span.valid || state.currentPoint <= span.first) return false;
    RegionTable& regions = state.regions;
    const std::int32_t k = state.currentRegion;
    bar_.storeRegion(regions[k]);
    // The new region is a copy with the same parameters and the same last point.
    if (!splitRegion(regions, k, state.currentPoint)) {
        report(sink_, Msg::NoMemoryForRegionTable);
        return false;
    }
    state.currentRegion = k + 1;
    showReadouts();  // the bar already shows the new region's values
    repaintIfRegionsShown();
    return true;
}

bool GraphEditor::DeleteRegion() {
    const CurrentSpan span = currentSpan(view_);
    AppState& state = view_.state();
    const std::int32_t k = state.currentRegion;
    if (!span.valid || k <= 0) return false;
    RegionTable& regions = state.regions;
    // The previous region takes over the points, with its own parameters; what was
    // typed into the bar for the deleted region is dropped.
    regions[k - 1].endPoint = regions[k].endPoint;
    regions.removeAt(k);
    state.currentRegion = k - 1;
    bar_.loadRegion(regions[k - 1]);
    showReadouts();
    repaintIfRegionsShown();
    return true;
}

bool GraphEditor::ChangeRegionStart() {
    const CurrentSpan span = currentSpan(view_);
    AppState& state = view_.state();
    const std::int32_t k = state.currentRegion;
    if (!span.valid || k <= 0 || state.currentPoint <= span.first) return false;
    state.regions[k - 1].endPoint = state.currentPoint - 1;
    repaintIfRegionsShown();
    return true;
}

bool GraphEditor::ChangeRegionEnd() {
    const CurrentSpan span = currentSpan(view_);
    AppState& state = view_.state();
    const std::int32_t k = state.currentRegion;
    if (!span.valid || k >= state.regions.count() - 1 || state.currentPoint == span.last) return false;
    state.regions[k].endPoint = state.currentPoint;
    repaintIfRegionsShown();
    return true;
}

} // namespace tarvonel
