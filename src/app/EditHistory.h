#pragma once
// Undo and redo of the edits on a file. Every step keeps the small state an edit can
// change, before and after it: the region table, the current region and point, the
// global parameters, the hidden points, the comments, the axis ranges, and the region
// table the profile was last computed with. Never the profile itself: going back
// recomputes it from those parameters where they differ, then hides the points again.
//
// One snapshot type for all edits rather than a command class per edit: the edits
// already live in the graph editor, the dialogs and the session, several change more
// than one thing at once (Insert Region stores the bar, then splits; Reprocess stores,
// recomputes and scales), and comparing snapshots taken around the command routing
// catches every one of them, including an edit that turned out to change nothing.

#include <QString>
#include <QUndoStack>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Region.h"
#include "graph/GraphComment.h"

namespace tarvonel {

class GraphView;
class ProfileSession;
class ProfileView;

// The parameters a recompute reads.
struct ComputeParameters {
    std::vector<Region> regions;
    bool forceDepth = false;
    double forcedDepth = 0;
    double resistance = 0;
};

struct EditState {
    std::vector<Region> regions;
    std::int32_t currentRegion = -1;
    std::int32_t currentPoint = -1;
    bool forceDepth = false;
    double forcedDepth = 0;
    double resistance = 0;
    std::string description;
    ComputeParameters computed;        // what the profile on show was computed with
    std::vector<std::int32_t> hidden;  // 0-based, ascending
    std::vector<GraphComment> comments;
    std::vector<double> linearRanges;  // min and max of each linear axis
    std::int32_t minExponent = 0, maxExponent = 0;
    // The extent of the profile as the last Auto Scale found it.
    double depthMax = 0, concMin = 0, concMax = 0;
};

bool sameState(const EditState& a, const EditState& b);

// A point an edit hid, with the depth it had: undoing the edit shows it again without
// a recompute.
struct HiddenDepth {
    std::int32_t point = 0;
    float depth = 0;
};

class EditHistory {
public:
    // view reloads the region bar and the readouts and repaints.
    EditHistory(ProfileSession& session, GraphView& graph, ProfileView& view);

    QUndoStack& stack() { return stack_; }

    // Runs edit as one step named text ("Insert Region"): when it changed anything,
    // the step goes on the stack.
    void record(const QString& text, const std::function<void()>& edit);
    // The profile now follows the region table and the global parameters: after a
    // Reprocess, an applied recipe, an open or a Reset.
    void profileComputed();
    // A new file: the steps of the last one are dropped.
    void clear();

    EditState capture() const;
    // Returns to state; the depths are those of points hidden now that it shows.
    void restore(const EditState& state, const std::vector<HiddenDepth>& depths = {});

private:
    ComputeParameters currentParameters() const;

    ProfileSession& session_;
    GraphView& graph_;
    ProfileView& view_;
    ComputeParameters computed_;
    QUndoStack stack_;
};

} // namespace tarvonel
