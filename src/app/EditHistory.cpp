/*
 * Keeps an undo stack of before/after snapshots of the session's regions, parameters, hidden
 * points, comments and axis ranges. record snapshots the state, runs an edit, snapshots again and
 * pushes a step only if something changed. restore writes a snapshot back. It recomputes the
 * profile only when the parameters differ from those of the last compute, or when a point must
 * show again with no kept depth. profileComputed must be called after each compute so that
 * computed_ stays accurate.
 */
#include "app/EditHistory.h"

#include <QUndoCommand>
#include <algorithm>
#include <cstring>

#include "graph/GraphView.h"
#include "processing/ProfileSession.h"
#include "processing/RecipeApply.h"

namespace tarvonel {

namespace {

bool sameRegion(const Region& a, const Region& b) {
    // memcmp compares the whole fixed arrays, so bytes after a terminator count as well.
    return a.model == b.model && a.endPoint == b.endPoint && a.eac == b.eac &&
           std::memcmp(a.material1, b.material1, sizeof a.material1) == 0 &&
           std::memcmp(a.material2, b.material2, sizeof a.material2) == 0 && a.wettedArea == b.wettedArea &&
           a.illuminatedArea == b.illuminatedArea && a.composition == b.composition &&
           a.dissolutionFactor == b.dissolutionFactor && a.permittivity == b.permittivity;
}

bool sameRegions(const std::vector<Region>& a, const std::vector<Region>& b) {
    // The four-iterator form also requires equal lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRegion);
}

bool sameParameters(const ComputeParameters& a, const ComputeParameters& b) {
    return sameRegions(a.regions, b.regions) && a.forceDepth == b.forceDepth && a.forcedDepth == b.forcedDepth &&
           a.resistance == b.resistance;
}

bool sameComment(const GraphComment& a, const GraphComment& b) {
    return a.x == b.x && a.y == b.y && std::memcmp(a.text, b.text, sizeof a.text) == 0;
}

std::vector<LinearAxis*> linearAxes(GraphView& g) {
    // This order fixes the layout of linearRanges, min then max for each axis. capture and restore
    // both depend on it.
    return {&g.depthAxis,       &g.admittanceAxis,  &g.etchCurrentAxis, &g.measVoltageAxis,
            &g.measCurrentAxis, &g.flatBandAxis,    &g.dissipationAxis, &g.seriesResistanceAxis};
}

// One step on the stack: the state before and after. Pushing runs redo, which finds
// the edit already done.
class EditStep : public QUndoCommand {
public:
    EditStep(const QString& text, EditHistory& history, EditState before, EditState after,
             std::vector<HiddenDepth> depths)
        : QUndoCommand(text), history_(history), before_(std::move(before)), after_(std::move(after)),
          depths_(std::move(depths)) {}

    // Only undo passes the kept depths; redo restores the after state without them.
    void undo() override { history_.restore(before_, depths_); }
    void redo() override {
        // The first redo comes from pushing the step, when the edit is already done, so it is
        // skipped.
        if (done_) history_.restore(after_);
        done_ = true;
    }

private:
    EditHistory& history_;
    EditState before_, after_;
    std::vector<HiddenDepth> depths_;
    bool done_ = false;
};

} // namespace

bool sameState(const EditState& a, const EditState& b) {
    return sameRegions(a.regions, b.regions) && a.currentRegion == b.currentRegion &&
           a.currentPoint == b.currentPoint && a.forceDepth == b.forceDepth && a.forcedDepth == b.forcedDepth &&
           a.resistance == b.resistance && a.description == b.description &&
           sameParameters(a.computed, b.computed) && a.hidden == b.hidden &&
           std::equal(a.comments.begin(), a.comments.end(), b.comments.begin(), b.comments.end(), sameComment) &&
           a.linearRanges == b.linearRanges && a.minExponent == b.minExponent && a.maxExponent == b.maxExponent &&
           a.depthMax == b.depthMax && a.concMin == b.concMin && a.concMax == b.concMax;
}

EditHistory::EditHistory(ProfileSession& session, GraphView& graph, ProfileView& view)
    : session_(session), graph_(graph), view_(view) {}

ComputeParameters EditHistory::currentParameters() const {
    const AppState& s = session_.state;
    return {std::vector<Region>(s.regions.begin(), s.regions.end()), s.forceDepth, s.forcedDepth,
            s.electrolyteResistance};
}

// Records the parameters the profile was last computed with; restore compares snapshots against
// them.
void EditHistory::profileComputed() { computed_ = currentParameters(); }

void EditHistory::clear() {
    stack_.clear();
    profileComputed();
}

EditState EditHistory::capture() const {
    const AppState& s = session_.state;
    EditState e;
    e.regions.assign(s.regions.begin(), s.regions.end());
    e.currentRegion = s.currentRegion;
    e.currentPoint = s.currentPoint;
    e.forceDepth = s.forceDepth;
    e.forcedDepth = s.forcedDepth;
    e.resistance = s.electrolyteResistance;
    e.description = session_.rawFile.header.description;
    e.computed = computed_;
    const DataSet& d = session_.data;
    // Indices are pushed in ascending order, which the binary searches in record and restore rely
    // on.
    for (std::int32_t i = 0; i < d.pointCount; ++i)
        if (isHidden(d.points[i])) e.hidden.push_back(i);
    e.comments = graph_.comments;
    for (const LinearAxis* a : linearAxes(graph_)) e.linearRanges.insert(e.linearRanges.end(), {a->min, a->max});
    e.minExponent = graph_.concentrationAxis.minExponent;
    e.maxExponent = graph_.concentrationAxis.maxExponent;
    e.depthMax = d.depthMax;
    e.concMin = d.concMin;
    e.concMax = d.concMax;
    return e;
}

void EditHistory::record(const QString& text, const std::function<void()>& edit) {
    EditState before = capture();
    // Hide Point hides the current point; its depth is kept so that undoing the step
    // needs no recompute of the whole profile.
    const DataSet& d = session_.data;
    const std::int32_t current = session_.state.currentPoint;
    const bool currentShown = current >= 0 && current < d.pointCount && !isHidden(d.points[current]);
    const HiddenDepth currentDepth{current, currentShown ? d.points[current].depth : 0.0f};
    edit();
    EditState after = capture();
    // An edit that changed nothing leaves the stack as it was.
    if (sameState(before, after)) return;
    std::vector<HiddenDepth> depths;
    // The depth is kept only if the current point was shown before the edit, is hidden after it,
    // and the compute parameters did not change. Under those conditions, undoing can show the
    // point again without a recompute.
    if (currentShown && sameParameters(before.computed, after.computed) &&
        std::binary_search(after.hidden.begin(), after.hidden.end(), current))
        depths.push_back(currentDepth);
    stack_.push(new EditStep(text, *this, std::move(before), std::move(after), std::move(depths)));
}

void EditHistory::restore(const EditState& e, const std::vector<HiddenDepth>& depths) {
    AppState& s = session_.state;
    DataSet& d = session_.data;
    // The profile is recomputed when it was computed with other parameters, or when a
    // point hidden now must show again and its depth was not kept: a hidden point has
    // lost its depth.
    bool recompute = !sameParameters(e.computed, computed_);
    std::vector<HiddenDepth> shown;
    // Scans the points hidden now but shown in e. It stops at the first one without a kept depth,
    // since that already forces a recompute.
    for (std::int32_t i = 0; i < d.pointCount && !recompute; ++i) {
        if (!isHidden(d.points[i]) || std::binary_search(e.hidden.begin(), e.hidden.end(), i)) continue;
        const auto kept = std::find_if(depths.begin(), depths.end(), [i](const HiddenDepth& h) { return h.point == i; });
        if (kept == depths.end()) recompute = true;
        else shown.push_back(*kept);
    }
    if (recompute) {
        s.regions.clear();
        // The profile is recomputed with the parameters it was computed with in e, not with e's
        // edited regions, which are set below.
        for (const Region& r : e.computed.regions) s.regions.append(r);
        s.forceDepth = e.computed.forceDepth;
        s.forcedDepth = e.computed.forcedDepth;
        s.electrolyteResistance = e.computed.resistance;
        session_.buildRegionTableText();
        session_.recomputeShowingHidden();  // the hidden points of e are hidden again below
        computed_ = e.computed;
    } else {
        for (const HiddenDepth& h : shown) {
            d.points[h.point].hidden = false;
            d.points[h.point].depth = h.depth;
            // Each point shown again by hand also counts as visible.
            ++d.visibleCount;
        }
    }
    std::vector<std::int32_t> numbers;
    for (std::int32_t i : e.hidden) numbers.push_back(i + 1);
    // hidePoints takes 1-based point numbers, so index 0 is passed as 1.
    hidePoints(d, numbers);

    s.regions.clear();
    for (const Region& r : e.regions) s.regions.append(r);
    s.currentRegion = e.currentRegion;
    s.currentPoint = e.currentPoint;
    s.forceDepth = e.forceDepth;
    s.forcedDepth = e.forcedDepth;
    s.electrolyteResistance = e.resistance;
    char (&description)[sizeof session_.rawFile.header.description] = session_.rawFile.header.description;
    std::memset(description, 0, sizeof description);
    // The copy stops one byte short of the buffer, so the zeroed last byte always ends the string.
    std::memcpy(description, e.description.data(), std::min(e.description.size(), sizeof description - 1));

    graph_.comments = e.comments;
    std::size_t k = 0;
    for (LinearAxis* a : linearAxes(graph_)) {
        a->min = e.linearRanges[k++];
        a->max = e.linearRanges[k++];
    }
    graph_.concentrationAxis.minExponent = e.minExponent;
    graph_.concentrationAxis.maxExponent = e.maxExponent;
    d.depthMax = e.depthMax;
    d.concMin = e.concMin;
    d.concMax = e.concMax;

    // The region is loaded only for a valid index. The readouts show 1-based numbers, so -1 shows
    // as 0.
    if (s.currentRegion >= 0 && s.currentRegion < s.regions.count()) view_.loadRegion(s.regions[s.currentRegion]);
    view_.setReadouts(s.currentRegion + 1, s.currentPoint + 1);
    view_.invalidate();
}

} // namespace tarvonel
