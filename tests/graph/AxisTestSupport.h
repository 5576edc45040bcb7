#pragma once
// A plot rectangle and metrics for axis tests: 500 pixels wide, 400 high.

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "graph/Axis.h"
#include "graph/RecordingCanvas.h"

namespace tarvonel::test {

inline AxisContext testContext() {
    AxisContext c;
    c.plotRect = {100, 50, 600, 450};
    c.metrics = {7, 16, 4};
    return c;
}

// The lines drawn, as (from, to) pairs.
struct Segment {
    Point from, to;
    friend bool operator<(const Segment& a, const Segment& b) {
        return std::tie(a.from.x, a.from.y, a.to.x, a.to.y) < std::tie(b.from.x, b.from.y, b.to.x, b.to.y);
    }
    friend bool operator==(const Segment&, const Segment&) = default;
};

inline std::vector<Segment> segments(const RecordingCanvas& dc) {
    std::vector<Segment> out;
    for (const Call& c : dc.of(Op::Line)) out.push_back({c.points[0], c.points[1]});
    return out;
}

// The distinct y (vertical) or x (horizontal) coordinates of the lines drawn.
inline std::vector<int> tickPositions(const RecordingCanvas& dc, bool vertical) {
    std::set<int> s;
    for (const Segment& seg : segments(dc)) s.insert(vertical ? seg.from.y : seg.from.x);
    return {s.begin(), s.end()};
}

} // namespace tarvonel::test
