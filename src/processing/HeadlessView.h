#pragma once
// The window's side of Reset and Reprocess without a window: a region bar model and
// what the session asked to show. The batch tool, the fuzzer and the tests use it.

#include <string>

#include "processing/AutoScale.h"
#include "processing/ProfileSession.h"
#include "processing/RegionBarModel.h"

namespace tarvonel {

class HeadlessView : public ProfileView {
public:
    // Fills the bar's material lists from the session's table, as the window does at start.
    explicit HeadlessView(ProfileSession& s) : session(s) { bar.materials = s.materials.listMaterials(); }

    void resetView() override { ++resets; }
    bool loadRegion(const Region& r) override { return bar.loadRegion(r, session.data, session.sink()); }
    bool storeRegion(Region& r) override { return bar.storeRegion(r, session.materials, session.sink()); }
    void setTitle(const std::string& t) override { title = t; }
    void setReadouts(int region, int point) override {
        regionReadout = region;
        pointReadout = point;
    }
    void autoScale() override {
        range = computeAutoScale(session.data);
        ++autoScales;
    }
    void invalidate() override { ++invalidations; }

    ProfileSession& session;
    RegionBarModel bar;
    std::string title = "Reprocessing [empty]";
    int regionReadout = 0, pointReadout = 0;
    int resets = 0, autoScales = 0, invalidations = 0;
    AutoScaleRange range;  // the axes as the last Auto Scale left them
};

} // namespace tarvonel
