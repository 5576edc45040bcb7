/*
 * Stands in for the window when tests reset or reprocess a session. Region loads and stores go to
 * a RegionBarModel that works against the session's data, materials and message sink. The other
 * ProfileView callbacks only count calls or keep the latest title, readouts and auto-scale range
 * for the test to check. The constructor copies the material list into the bar, so the session's
 * materials must be loaded first.
 */
#pragma once
// The window's side of Reset and Reprocess for tests: a region bar model and records
// of what the session asked for.

#include <string>

#include "processing/AutoScale.h"
#include "processing/ProfileSession.h"
#include "processing/RegionBarModel.h"

namespace tarvonel::test {

class HeadlessView : public ProfileView {
public:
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
    AutoScaleRange range;
};

} // namespace tarvonel::test
