#include "graph/PrintPage.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "graph/GraphView.h"

namespace tarvonel {

namespace {

// A printer page of more than this many pixels across gets the thick data pen.
constexpr int kThickPenAbove = 1000;
constexpr int kThickPen = 3;

// Everything a printout overwrites in the view, kept to be put back: the page values
// would otherwise steer the cursor readout, the zoom and Mark Point until the next paint.
class ScreenLayoutKeeper {
public:
    explicit ScreenLayoutKeeper(GraphView& view)
        : view_(view),
          outer_(view.outerRect),
          metrics_(view.metrics()),
          penWidth_(view.penWidth),
          font_(view.graphFont()) {
        for (std::size_t i = 0; i < axes().size(); ++i) scales_[i] = axes()[i]->scale;
        const DataSet& data = view.data();
        if (data.points) {
            positions_.reserve(static_cast<std::size_t>(data.pointCount));
            for (std::int32_t i = 0; i < data.pointCount; ++i)
                positions_.emplace_back(data.points[i].screenX, data.points[i].screenY);
        }
    }
    ~ScreenLayoutKeeper() {
        view_.outerRect = outer_;
        view_.metrics() = metrics_;
        view_.penWidth = penWidth_;
        view_.graphFont() = font_;
        view_.computeLayout();
        for (std::size_t i = 0; i < axes().size(); ++i) axes()[i]->scale = scales_[i];
        DataSet& data = view_.data();
        for (std::size_t i = 0; i < positions_.size() && data.points && i < std::size_t(data.pointCount); ++i) {
            data.points[i].screenX = positions_[i].first;
            data.points[i].screenY = positions_[i].second;
        }
    }
    ScreenLayoutKeeper(const ScreenLayoutKeeper&) = delete;
    ScreenLayoutKeeper& operator=(const ScreenLayoutKeeper&) = delete;

private:
    std::array<Axis*, 9> axes() const {
        GraphView& v = view_;
        return {&v.depthAxis,       &v.admittanceAxis,  &v.etchCurrentAxis,      &v.measVoltageAxis,  &v.measCurrentAxis,
                &v.flatBandAxis,    &v.dissipationAxis, &v.seriesResistanceAxis, &v.concentrationAxis};
    }

    GraphView& view_;
    Rect outer_;
    GraphMetrics metrics_;
    int penWidth_;
    LogFont font_;
    std::array<double, 9> scales_{};
    std::vector<std::pair<std::int32_t, std::int32_t>> positions_;
};

// The lines of a text broken at CR LF or LF; a break at the very end opens no line.
std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = next;
    }
    return lines;
}

} // namespace

PageLayout computePageLayout(const PageDevice& device, const PageMargins& margins) {
    PageLayout layout;
    layout.pixelsPerCm = (2 * device.logPixelsX) / 5;
    layout.tickLength = layout.pixelsPerCm / 6;
    layout.penWidth = device.horzRes > kThickPenAbove ? kThickPen : 1;
    // 64-bit products: a margin of hundreds of metres on a fine printer must not wrap.
    const auto inPixels = [&](int margin) {
        return static_cast<int>(static_cast<long long>(margin) * layout.pixelsPerCm / 1000);
    };
    layout.outerRect = {inPixels(margins.left), inPixels(margins.top), device.horzRes - inPixels(margins.right),
                        device.vertRes - inPixels(margins.bottom)};
    return layout;
}

LogFont regionTableFont() {
    LogFont font;
    font.face = "monospace";
    return font;
}

void drawPrintedPage(Canvas& dc, GraphView& view, const PageDevice& device, const PageMargins& margins,
                     const PageText& text, const Bitmap& logo) {
    const ScreenLayoutKeeper keeper(view);
    const PageLayout layout = computePageLayout(device, margins);
    const int ppcm = layout.pixelsPerCm;

    // A page starts as a fresh device context: default font, black pen, white brush.
    dc.clearClip();
    dc.setRasterMode(RasterMode::Copy);
    dc.selectFont(deviceDefaultFont());
    dc.setPen(kBlack, 1);
    dc.setBrush(kWhite);
    dc.setTextColor(kBlack);
    dc.setBackgroundMode(BackgroundMode::Opaque);
    const TextMetrics tm = dc.textMetrics();
    view.metrics() = {tm.avgCharWidth, tm.height, layout.tickLength};
    Rect outer = layout.outerRect;

    // The logo stands at the very top of the printable area, whatever the top margin.
    if (logo.width > 0 && logo.height > 0) {
        const int width = 3 * ppcm;
        const int height = static_cast<int>(static_cast<long long>(width) * logo.height / logo.width);
        const int x = outer.right - width;
        dc.stretchBitmap(logo, {x, 0, x + width, height});
    }

    dc.setTextAlign(AlignLeft | AlignTop);
    dc.textOut(outer.left, outer.top, std::string_view(text.title).substr(0, kMaxPageTitle));
    outer.top += tm.height;

    if (isLogNMode(view.plotMode)) {
        dc.selectFont(regionTableFont());
        const int lineHeight = dc.textMetrics().height;
        int y = outer.top;
        for (std::string_view line : textLines(text.regionTable)) {
            dc.textOut(outer.left, y, line);
            y += lineHeight;
        }
        // The references the graph draws, named under the table: the legend of the
        // graph may have had to cut their names.
        if (const auto* references = view.shownReferences()) {
            for (std::size_t k = 0; k < references->size(); ++k) {
                dc.textOut(outer.left, y, "Reference " + std::to_string(k + 1) + ": " + (*references)[k].name);
                y += lineHeight;
            }
        }
        outer.top = y;
    }

    // Titles are made from graphFont by the axes, so it carries the page height while
    // the graph is drawn: a screen height of -16 at 236 pixels a centimetre prints at -94.
    LogFont& font = view.graphFont();
    font.escapement = 0;
    font.height = static_cast<int>(static_cast<long long>(font.height) * ppcm / 40);
    dc.selectFont(font);
    // The margins around the plot hold labels and titles in that font: they are laid
    // out with its metrics, so a large graph font cannot print over its own labels.
    const TextMetrics graphText = dc.textMetrics();
    view.metrics() = {graphText.avgCharWidth, graphText.height, layout.tickLength};

    view.outerRect = outer;
    view.computeLayout();
    view.penWidth = layout.penWidth;
    dc.setPen(kBlack, layout.penWidth);
    dc.selectFont(font);
    view.drawGraph(dc);

    dc.setPen(kBlack, 1);
    dc.selectFont(deviceDefaultFont());
}

} // namespace tarvonel
