#pragma once
// Editing on the graph: the current point (picked with the mouse or stepped with the
// arrow keys), the current region that always follows it, hiding a point, and the
// region commands of the popup menu. Region edits change only the region table; the
// profile is recomputed at the next Reprocess.
//
// The region bar and the readouts are reached through ProfileView, as Reset and
// Reprocess reach them; the direct marks (the highlight square, a point painted out)
// are drawn on the Canvas the window passes, which is its picture of the graph.

#include <cstdint>
#include <optional>
#include <string>

#include "data/MessageSink.h"
#include "graph/Canvas.h"

namespace tarvonel {

class GraphView;
class ProfileView;
class RawFile;

// A point is taken by a click less than this many pixels away in x and in y.
constexpr int kPickReach = 2;

// Which items of the popup menu can be chosen; Hide and Information always can.
struct RegionPopupItems {
    bool hide = true;
    bool information = true;
    bool deleteRegion = false;
    bool insertNew = false;
    bool changeStart = false;
    bool changeEnd = false;
    friend bool operator==(const RegionPopupItems&, const RegionPopupItems&) = default;
};

// The items for the current point and region; nullopt where no menu opens: with no
// points, or in a mode other than the two log-N modes.
std::optional<RegionPopupItems> regionPopupItems(const GraphView& view);

// The text of the Point Information box for point i: depth, concentration and the
// measured values of its record, lines ending in CR LF, Windows-1252 bytes; with the
// series resistance on a seventh line for version-4 files. Empty when the record
// cannot be read (or there is no such point).
std::string pointInformationText(RawFile& file, const GraphView& view, std::int32_t i);

class GraphEditor {
public:
    // applicationName is the caption of the one message the editor shows.
    GraphEditor(GraphView& view, ProfileView& bar, MessageSink& sink, std::string applicationName = "Tarvonel");

    // The visible point drawn within reach of client point p, the lowest index among
    // several; -1 when none, when p is outside the plot (right and bottom edges
    // excluded) or when the mode draws no points. Uses the positions of the last
    // drawing.
    std::int32_t pointAt(Point p) const;

    // Mark Point: the point at p becomes the current point, the highlight moves to it
    // and the region follows. False when no point is within reach. The window skips
    // the call while it is minimised.
    bool PickPointAt(Canvas& dc, Point p);
    // The arrow keys: one point back or on, hidden points included, in every mode.
    // False at either end of the profile or with no points.
    bool PreviousPoint(Canvas& dc);
    bool NextPoint(Canvas& dc);
    // Straight to point i, as the steps go (the Regions panel's choice of a region).
    // False when there is no such point.
    bool GoToPoint(Canvas& dc, std::int32_t i);
    // Makes the region that holds the current point current: the bar's values go into
    // the region being left and the new one is loaded into the bar. With no such
    // region "Error finding region" is shown and false returned.
    bool SelectRegionOfCurrentPoint();

    // Paints the current point out in white and hides it; the window is not
    // repainted. False when it was hidden already.
    bool HidePoint(Canvas& dc);

    // The region commands of the popup. Each returns false, changing nothing, when the
    // menu would have it grayed; a done edit asks for a full repaint only in the
    // log-N regions mode, the one mode that shows regions.
    bool InsertRegion();
    bool DeleteRegion();
    bool ChangeRegionStart();
    bool ChangeRegionEnd();

private:
    bool stepTo(Canvas& dc, std::int32_t i);
    void showReadouts();
    void repaintIfRegionsShown();

    GraphView& view_;
    ProfileView& bar_;
    MessageSink& sink_;
    std::string applicationName_;
};

} // namespace tarvonel
