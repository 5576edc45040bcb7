#pragma once
// The one processing session of a run: the open file, the computed profile, the
// shared state and the two evaluators. Reset and Reprocess reach the outside world
// (region bar, title, readouts, view, Auto Scale) only through ProfileView.

#include <memory>
#include <string>
#include <string_view>

#include "data/AppState.h"
#include "data/DataSet.h"
#include "data/MessageSink.h"
#include "data/Messages.h"
#include "data/RawFile.h"
#include "data/ReferenceProfile.h"
#include "processing/AdmittanceModel.h"
#include "processing/MaterialTable.h"

namespace tarvonel {

class ProfileView {
public:
    virtual ~ProfileView() = default;
    virtual void resetView() = 0;                       // back to log-N points
    virtual bool loadRegion(const Region& region) = 0;  // true on success
    virtual bool storeRegion(Region& region) = 0;       // true on success
    virtual void setTitle(const std::string& title) = 0;
    virtual void setReadouts(int regionNumber, int pointNumber) = 0;
    virtual void autoScale() = 0;
    virtual void invalidate() = 0;
    // After every recompute of Reset and Reprocess: a warning about the profile (points
    // that are not finite), or an empty text when there is nothing to say. It must not
    // block work.
    virtual void showProfileNote(const std::string& text) { (void)text; }
};

class ProfileSession {
public:
    ProfileSession(const std::string& iniPath, MessageSink& sink);

    RawFile rawFile;
    DataSet data;
    AppState state;
    AdmittanceModel admittanceModel;
    ModulatedAdmittanceModel modulatedModel;
    MaterialTable materials;
    std::string regionTableText;
    // Profiles drawn behind this one; opening another file keeps them.
    ReferenceSet references;

    MessageSink& sink() { return *sink_; }
    void setSink(MessageSink& sink);

    // Opens path and resets onto it. The new file is read aside and becomes current
    // only when its header has been read and its first region loaded into the bar;
    // until then the previous file stays current in every respect (stream, header,
    // regions, points, title, bar).
    bool openRawFile(const std::string& path, ProfileView& view);
    // Reset of the current file: its header read again and its parameters discarded.
    bool resetProfile(ProfileView& view);
    void reprocessProfile(ProfileView& view);
    // Recomputes every visible point; hidden points stay hidden.
    bool recomputeProfile();
    // Shows every hidden point again and recomputes, which gives them their depths back.
    bool recomputeShowingHidden();
    void buildRegionTableText();

    // "60 of 60 points have no finite value: the wetted area in the header is 0 cm²"
    // after a recompute that left visible points not finite; empty otherwise.
    std::string nonFiniteWarning() const;

private:
    // What a new profile needs before it replaces the current one.
    struct FreshProfile {
        std::unique_ptr<ProfilePoint[]> points;
        std::int32_t count = 0;
        Region region;
    };
    bool prepareProfile(const RawHeader& h, FreshProfile& fresh);
    bool commitProfile(FreshProfile& fresh, ProfileView& view);

    struct RecomputePass;
    bool recomputeStoredRegions(RecomputePass& pass);
    bool recomputeModulatedRegions(RecomputePass& pass);
    void applyDepths(RecomputePass& pass);
    void writeDepths(RecomputePass& pass, std::int32_t end, double factor = 1.0);
    bool failRecompute();
    void abandonFile();
    void showMessage(Msg id, std::string_view arg = {});
    void warnAboutHeaderAreas();
    std::string nonFiniteCause() const;

    MessageSink* sink_;
};

} // namespace tarvonel
