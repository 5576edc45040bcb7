#pragma once
// The state and the drawing of the graph window, apart from the widget: the nine axes,
// the plot mode, the point styles, the comments, and drawGraph, which paints all of it
// on any Canvas (the window's backing image, a file, the printer).

#include <cstdint>
#include <string>
#include <vector>

#include "data/AppState.h"
#include "data/DataSet.h"
#include "data/PlotMode.h"
#include "data/ReferenceProfile.h"
#include "graph/Canvas.h"
#include "graph/GraphComment.h"
#include "graph/LinearAxis.h"
#include "graph/LogAxis.h"
#include "graph/ModeDrawing.h"
#include "graph/MouseDrag.h"
#include "graph/PointStyle.h"

namespace tarvonel {

class RawFile;

constexpr ColorRef kBackgroundColor = rgb(251, 243, 174);
constexpr ColorRef kHintColor = rgb(204, 0, 0);
constexpr ColorRef kGridColor = rgb(192, 192, 192);
constexpr ColorRef kRightAxisColor = rgb(255, 0, 0);
// The dashed lines of proposed region boundaries, apart from every other colour drawn.
constexpr ColorRef kProposalColor = rgb(214, 0, 120);

// The text shown while no file is loaded, with its menu-style "&&" for one ampersand.
extern const char* const kEmptyGraphHint;
// The text as it is shown: "&&" becomes "&", a single "&" disappears.
std::string withoutPrefixes(std::string_view text);

// A polyline through points with the selected pen, drawing of each run of points in
// one pixel column only its first, lowest, highest and last: the pixels every segment
// would give (but for a rare end pixel a one-pixel pen leaves out where the full line
// turns back), at the cost of the columns rather than the points.
void drawColumnRuns(Canvas& dc, const std::vector<Point>& points);

// What the view needs from the window that shows it.
class GraphViewHost {
public:
    virtual ~GraphViewHost() = default;
    virtual void invalidate() = 0;                  // repaint the whole graph soon
    virtual void plotModeChanged(PlotMode mode) = 0;  // move the radio mark in the menu
};

class GraphView {
public:
    GraphView(DataSet& data, AppState& state);
    GraphView(const GraphView&) = delete;
    GraphView& operator=(const GraphView&) = delete;

    void setHost(GraphViewHost* host) { host_ = host; }
    // The reference profiles drawn behind the profile in the log-N modes; they belong
    // to the session, the view only reads them. Null: none.
    void setReferences(const ReferenceSet* references) { references_ = references; }
    // The references that a log-N graph draws now: none when they are switched off.
    const std::vector<ReferenceProfile>* shownReferences() const;

    // The whole window as a paint shows it: background, frame, graph, and either the
    // current-point highlight or the hint of an empty graph.
    void paint(Canvas& dc, const Rect& client);
    void computeLayout();
    // The caller has set outerRect, the metrics, penWidth and selected the graph font.
    void drawGraph(Canvas& dc);
    void DrawComments(Canvas& dc);
    // One comment, with the font, colour and clip the caller has set.
    void drawComment(Canvas& dc, const GraphComment& comment) const;
    // A comment entered at client point p: stored in data coordinates (depth and the
    // left axis' value), its text cut to 31 characters, and drawn at once on dc as a
    // repaint would draw it. An empty text adds nothing and returns false.
    bool addComment(Canvas& dc, Point p, std::string_view text);
    // Empties the comment list and asks for a full repaint.
    void DeleteComments();
    void drawMarker(Canvas& dc, int x, int y, int size, std::int32_t shape) const;
    void clipToPlot(Canvas& dc) const;
    // The square on the current point, drawn in black over whatever is there.
    void DrawHighlight(Canvas& dc);
    // Moves the square from highlightedPoint to point i by inversion: drawing the old
    // square again removes it. Only the two log-N modes show it.
    void MoveHighlight(Canvas& dc, std::int32_t i);
    // Takes the square away, by inversion; the next move draws only the new one.
    void RemoveHighlight(Canvas& dc);

    // A mode command of the Graph menu: axes, mode, and the plot values of the mode
    // (read from file, which may be null when no file is open).
    void selectPlotMode(PlotMode mode, RawFile* file);
    void setPlotMode(PlotMode mode);
    void resetView();
    // Fits the depth axis and the concentration axis to the profile.
    void AutoScale();
    // Fits every axis of the mode to the visible points: depth and concentration in the
    // log-N modes, depth and the left and right value axes in the others.
    void FitToData();

    // Ends a drag of the zoom or line tool; a zoom sets the axes and repaints.
    DragEnd releaseDrag(Canvas& dc);

    // The axis a mode's row names; null for AxisId::None.
    Axis* axis(AxisId id);

    // Asks the window for a full repaint.
    void invalidate();

    const Rect& plotRect() const { return context_.plotRect; }
    Rect outerRect;
    GraphMetrics& metrics() { return context_.metrics; }
    LogFont& graphFont() { return context_.graphFont; }

    DataSet& data() { return data_; }
    AppState& state() { return state_; }
    const DataSet& data() const { return data_; }
    const AppState& state() const { return state_; }

private:
    // Plot rectangle, metrics and graph font, shared with the axes; declared before
    // them because they keep a reference to it.
    AxisContext context_;

public:
    LinearAxis depthAxis;
    LinearAxis admittanceAxis;
    LinearAxis etchCurrentAxis;
    LinearAxis measVoltageAxis;
    LinearAxis measCurrentAxis;
    LinearAxis flatBandAxis;
    LinearAxis dissipationAxis;
    LinearAxis seriesResistanceAxis;
    LogAxis concentrationAxis;

    Axis* leftAxis;
    Axis* rightAxis = nullptr;
    bool gridlines = false;
    int penWidth = 1;
    PlotMode plotMode = PlotMode::LogNPoints;
    bool showRegions = false;
    PointStyle nStyle = kDefaultNStyle;
    PointStyle pStyle = kDefaultPStyle;
    std::vector<GraphComment> comments;
    std::int32_t highlightedPoint = 0;
    // Depths (um) where Propose Regions offers a boundary, drawn dashed over the plot in
    // every mode while the user decides; empty otherwise.
    std::vector<double> proposedBoundaries;
    // The drag of the zoom and line tools; every full paint ends it.
    MouseDrag drag;

private:
    template <typename Value>
    void drawSeries(Canvas& dc, const Axis& axis, Value value);
    void drawConcentration(Canvas& dc);
    void drawReferences(Canvas& dc, const std::vector<ReferenceProfile>& references);
    void drawReferenceLegend(Canvas& dc, const std::vector<ReferenceProfile>& references);
    void drawModeSeries(Canvas& dc);
    void drawMarkers(Canvas& dc);
    void drawRegionLabels(Canvas& dc);
    void drawRegionBoundaries(Canvas& dc);
    void drawProposedBoundaries(Canvas& dc);
    void placePoint(ProfilePoint& p) const;
    // One point: its screen position stored, then its label or marker unless hidden.
    void drawPoint(Canvas& dc, ProfilePoint& p, const std::string* label);
    void drawHighlightSquare(Canvas& dc, std::int32_t i) const;

    DataSet& data_;
    AppState& state_;
    GraphViewHost* host_ = nullptr;
    const ReferenceSet* references_ = nullptr;

    // Per-paint scratch of the marker drawing, kept to spare the allocations.
    std::vector<std::uint64_t> occupied_;
    std::vector<std::int32_t> region_;
    std::vector<std::int32_t> toDraw_;
    std::vector<Point> referencePixels_;
};

} // namespace tarvonel
