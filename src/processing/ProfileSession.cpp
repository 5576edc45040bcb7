#include "processing/ProfileSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "data/Messages.h"
#include "data/NumberFormat.h"
#include "data/ResultWriter.h"

namespace tarvonel {

namespace {
// Faraday's constant 96486.7 C/mol times 100: with the counter in microcoulombs, the
// dissolution factor in mol/cm^3 and the area in cm^2, the quotient is in um.
constexpr double kFaradayDepth = 9648670.0;
}

ProfileSession::ProfileSession(const std::string& iniPath, MessageSink& sink)
    : materials(iniPath, sink), sink_(&sink) {
    state.iniPath = iniPath;
}

void ProfileSession::setSink(MessageSink& sink) {
    sink_ = &sink;
    materials.setSink(sink);
}

bool ProfileSession::openRawFile(const std::string& path, ProfileView& view) {
    RecordStream::OpenError why = RecordStream::OpenError::None;
    RawFile incoming;
    if (!incoming.open(path, &why)) {
        const Msg id = why == RecordStream::OpenError::Folder           ? Msg::RawIsFolder
                       : why == RecordStream::OpenError::NotRegularFile ? Msg::RawNotRegularFile
                                                                        : Msg::CantOpenRawFile;
        showMessage(id, path);
        return false;
    }
    // Fields a version does not supply keep the values they had, as for the current file.
    incoming.header = rawFile.header;
    incoming.setFileNameFromPath(path);
    std::int32_t version = state.version;
    double resistance = state.electrolyteResistance;
    if (!incoming.readHeader(version, resistance, *sink_)) return false;

    FreshProfile fresh;
    if (!prepareProfile(incoming.header, fresh)) return false;
    const bool hadProfile = state.currentRegion >= 0 && state.currentRegion < state.regions.count();
    const std::int32_t pointCount = data.pointCount;
    if (!view.loadRegion(fresh.region)) {
        // The bar's lists lack a material of the new file: it is not opened. The bar
        // goes back to the current region; with no file before, the window stays empty.
        data.pointCount = pointCount;
        if (hadProfile) {
            view.loadRegion(state.regions[state.currentRegion]);
        } else {
            view.setTitle("Reprocessing [empty]");
            view.invalidate();
        }
        return false;
    }

    rawFile.swap(incoming);  // the previous file closes with `incoming`
    state.version = version;
    state.electrolyteResistance = resistance;
    view.resetView();
    return commitProfile(fresh, view);
}

bool ProfileSession::resetProfile(ProfileView& view) {
    view.resetView();
    state.regions.clear();
    data.pointCount = 0;

    if (!rawFile.readHeader(state, *sink_)) return false;
    state.currentPoint = rawFile.header.recordCount - 1;
    data.points.reset();  // freed before the new array is taken

    FreshProfile fresh;
    if (!prepareProfile(rawFile.header, fresh)) {
        abandonFile();
        return false;
    }
    if (!view.loadRegion(fresh.region)) {
        abandonFile();
        view.setTitle("Reprocessing [empty]");
        view.invalidate();
        return false;
    }
    return commitProfile(fresh, view);
}

// The points array and the first region, built from the header: one region spanning
// every point, with the header's parameters and the material table's constants.
bool ProfileSession::prepareProfile(const RawHeader& h, FreshProfile& fresh) {
    fresh.count = h.recordCount;
    fresh.points.reset(new (std::nothrow) ProfilePoint[static_cast<std::size_t>(fresh.count)]());
    if (!fresh.points) {
        showMessage(Msg::NoMemoryForDataArray);
        return false;
    }
    Region& region = fresh.region;
    region.model = static_cast<ModelKind>(h.model);
    region.endPoint = h.recordCount - 1;
    region.eac = h.eacFlag != 0;
    std::memcpy(region.material1, h.material1, sizeof region.material1 - 1);
    std::memcpy(region.material2, h.material2, sizeof region.material2 - 1);
    region.wettedArea = h.wettedArea;
    region.illuminatedArea = h.illuminatedArea;
    region.composition = h.composition;
    materials.applyMaterials(region);
    return true;
}

// The new profile becomes current: regions, points, title, readouts, the recompute.
bool ProfileSession::commitProfile(FreshProfile& fresh, ProfileView& view) {
    state.regions.clear();
    if (!state.regions.append(fresh.region)) {
        showMessage(Msg::NoMemoryForDataArray);
        abandonFile();
        return false;
    }
    data.points = std::move(fresh.points);
    data.pointCount = data.visibleCount = fresh.count;
    state.currentPoint = fresh.count - 1;

    view.setTitle(std::string("Reprocessing [") + rawFile.header.fileName + "]");
    buildRegionTableText();
    state.currentRegion = 0;
    view.setReadouts(1, state.currentPoint + 1);
    state.forceDepth = false;
    state.forcedDepth = 0.0;
    warnAboutHeaderAreas();

    recomputeProfile();
    view.showProfileNote(nonFiniteWarning());
    view.autoScale();
    return true;
}

// After a failed Reset: no profile, no regions, and no stream whose records could be
// taken for the header that failed.
void ProfileSession::abandonFile() {
    data.pointCount = data.visibleCount = 0;
    state.regions.clear();
    rawFile.close();
}

void ProfileSession::showMessage(Msg id, std::string_view arg) { report(*sink_, id, arg); }

bool ProfileSession::recomputeShowingHidden() {
    for (std::int32_t k = 0; k < data.pointCount; ++k) data.points[k].hidden = false;
    return recomputeProfile();
}

void ProfileSession::reprocessProfile(ProfileView& view) {
    if (state.currentRegion >= 0 && state.currentRegion < state.regions.count())
        view.storeRegion(state.regions[state.currentRegion]);  // a refused area still recomputes
    buildRegionTableText();
    recomputeProfile();
    view.showProfileNote(nonFiniteWarning());
    view.autoScale();
}

// ---------------------------------------------------------------------------------------
// The recompute: one pass over the records, region by region. The etched depth runs on
// across regions; the depletion depth and N come from the region's model.

// The working data of one pass. The etched and depletion depths of the points wait here
// until their depth X can be written: at once, a block at a time, when no total depth is
// forced; after the last point (whose etched depth sets the scale) when one is. So an
// unforced recompute never holds two more arrays of the profile's size.
struct ProfileSession::RecomputePass {
    static constexpr std::int32_t kBlock = 2 * ModulatedBlock::kSize;
    std::int32_t n = 0;
    std::int32_t capacity = 0;                // points the working arrays hold
    std::int32_t base = 0;                    // the point of their first element
    bool scaled = false;                      // forced depth: held until the end
    std::unique_ptr<float[]> etchedDepth;     // um, before forcing
    std::unique_ptr<float[]> depletionDepth;  // um
    std::int32_t pointIndex = 0;              // the next point; runs on across regions
    std::uint32_t previousCharge = 0;
    double accumulatedDepth = 0.0;
    double divisor = 0.0;                     // of the current region
    // What the depths written so far left behind.
    std::int32_t visible = 0, nonFinite = 0, firstNonFinite = -1;

    float& etched(std::int32_t i) { return etchedDepth[i - base]; }
    float& depletion(std::int32_t i) { return depletionDepth[i - base]; }

    // Etched depth d = charge / (dissolution factor * area * F * 100), in um, summed
    // point by point from the counter.
    void enterRegion(const Region& r, double area) { divisor = (r.dissolutionFactor * area) * kFaradayDepth; }
    void etchStep(std::int32_t i, std::uint32_t charge) {
        // Unsigned difference: a counter that wrapped past 2^32 still steps right.
        const double increment = static_cast<double>(static_cast<std::uint32_t>(charge - previousCharge));
        accumulatedDepth = increment / divisor + accumulatedDepth;
        etched(i) = static_cast<float>(accumulatedDepth);
        previousCharge = charge;
    }
    // The last point of region r that the file holds.
    std::int32_t lastPointOf(const Region& r) const { return std::min(r.endPoint, n - 1); }
    // Room in the arrays for points up to `end` (exclusive)?
    bool fits(std::int32_t end) const { return end - base <= capacity; }
};

bool ProfileSession::recomputeProfile() {
    RecomputePass pass;
    pass.n = data.pointCount;
    pass.scaled = state.forceDepth;
    pass.capacity = pass.scaled ? pass.n : std::min(pass.n, RecomputePass::kBlock);
    const auto size = static_cast<std::size_t>(pass.capacity);
    // Filled point by point below; a tail no region covers is zeroed after the pass.
    pass.etchedDepth.reset(new (std::nothrow) float[size]);
    pass.depletionDepth.reset(new (std::nothrow) float[size]);
    if (!pass.etchedDepth || !pass.depletionDepth) return failRecompute();
    if (pass.n > 0 && !rawFile.isOpen()) {
        // After a failure closed the file, old record bytes would pass for new ones.
        showMessage(Msg::FileNoLongerOpen);
        return false;
    }

    rawFile.seekToFirstRecord();
    admittanceModel.electrolyteResistance = state.electrolyteResistance;
    const bool ok = state.version == 4 ? recomputeModulatedRegions(pass) : recomputeStoredRegions(pass);
    if (!ok) return false;
    for (std::int32_t i = pass.pointIndex; i < pass.n; ++i) {
        if (!pass.fits(i + 1)) writeDepths(pass, i);
        pass.etched(i) = pass.depletion(i) = 0.0f;
    }
    applyDepths(pass);
    return true;
}

// Versions 2 and 3 store Y and dY/dV: one point at a time.
bool ProfileSession::recomputeStoredRegions(RecomputePass& pass) {
    ExcessAreaCompensation compensation(ExcessAreaCompensation::Rules::Stored);
    for (const Region& r : state.regions) {
        compensation.enterRegion(r);
        const double area = compensation.evaluationArea(r);
        pass.enterRegion(r, compensation.etchArea(r));
        admittanceModel.permittivity = r.permittivity;
        admittanceModel.model = r.model;

        for (const std::int32_t last = pass.lastPointOf(r); pass.pointIndex <= last; ++pass.pointIndex) {
            const std::int32_t i = pass.pointIndex;
            if (!pass.fits(i + 1)) writeDepths(pass, i);
            rawFile.readNextPoint();  // records come in file order: record i is point i
            pass.etchStep(i, rawFile.etchCharge());
            admittanceModel.omega = rawFile.omega();
            admittanceModel.admittance = rawFile.admittance();
            admittanceModel.admittanceSlope = rawFile.admittanceSlope();
            double c = admittanceModel.capacitance();
            double dc = admittanceModel.capacitanceSlope();
            if (compensation.capturing()) compensation.capture(c, dc);
            if (compensation.subtracting()) {
                c = c - compensation.excess(0);
                dc = dc - compensation.excess(1);
            }
            pass.depletion(i) = static_cast<float>(admittanceModel.depletionDepth(c, area));
            data.points[i].concentration = static_cast<float>(admittanceModel.concentration(c, dc, area));
        }
    }
    return true;
}

// Version 4 stores Y at both ends of a modulation step: a block of points at a time,
// so the evaluation runs without a call per point (see evaluateBlock).
bool ProfileSession::recomputeModulatedRegions(RecomputePass& pass) {
    modulatedModel.reset();
    std::unique_ptr<ModulatedBlock> block(new (std::nothrow) ModulatedBlock);
    std::unique_ptr<float[]> carriers(new (std::nothrow) float[ModulatedBlock::kSize]);
    std::unique_ptr<unsigned char[]> records(
        new (std::nothrow) unsigned char[std::size_t{ModulatedBlock::kSize} * kRecordSizeV4]);
    if (!block || !carriers || !records) return failRecompute();

    for (const Region& r : state.regions) {
        modulatedModel.setRegion(r);
        pass.enterRegion(r, modulatedModel.compensation.etchArea(r));
        const std::int32_t last = pass.lastPointOf(r);
        while (pass.pointIndex <= last) {
            const std::int32_t first = pass.pointIndex;
            const int count =
                static_cast<int>(std::min<std::int64_t>(ModulatedBlock::kSize, std::int64_t{last} - first + 1));
            if (!pass.fits(first + count)) writeDepths(pass, first);
            rawFile.readNextPoints(records.get(), count);
            for (int j = 0; j < count; ++j) {
                const RecordV4 rec = decodeRecordV4(records.get() + static_cast<std::size_t>(j) * kRecordSizeV4);
                pass.etchStep(first + j, rec.etchCharge);
                block->set(j, modulatedPointOf(rec));
            }
            int from = 0;
            if (modulatedModel.compensation.capturing()) {
                // The first point after arming captures the excess capacitances.
                modulatedModel.setPoint(block->get(0));
                pass.depletion(first) = static_cast<float>(modulatedModel.depletionDepth(r.model));
                carriers[0] = static_cast<float>(modulatedModel.concentration(r.model));
                from = 1;
            }
            modulatedModel.evaluateBlock(r.model, *block, from, count, &pass.depletion(first), carriers.get());
            for (int j = 0; j < count; ++j) data.points[first + j].concentration = carriers[j];
            pass.pointIndex += count;
        }
    }
    return true;
}

// X = factor * etched + W, the factor forcing the last point's etched depth to the
// forced total. Hidden points stay hidden: the user's choice outlives a change of any
// parameter, and only Reset (a fresh array of points) shows them again.
void ProfileSession::applyDepths(RecomputePass& pass) {
    const std::int32_t n = pass.n;
    double factor = 1.0;
    if (pass.scaled && n > 0) {
        // With no etch charge at all there is nothing to scale: refuse instead of
        // dividing by zero.
        if (pass.etched(n - 1) == 0.0f) {
            state.forceDepth = false;
            showMessage(Msg::ForcedDepthWithoutEtch);
        } else {
            factor = state.forcedDepth / pass.etched(n - 1);
        }
    }
    writeDepths(pass, n, factor);
    // Count rather than assume, since the .tn scale block and its rows must agree.
    data.visibleCount = pass.visible;
    data.nonFiniteCount = pass.nonFinite;
    data.firstNonFinite = pass.firstNonFinite;
}

// The depths of the points the arrays hold, up to `end` (exclusive); the arrays then
// start at `end`.
void ProfileSession::writeDepths(RecomputePass& pass, std::int32_t end, double factor) {
    for (std::int32_t k = pass.base; k < end; ++k) {
        ProfilePoint& p = data.points[k];
        if (isHidden(p)) {
            p.depth = kHiddenDepth;
            continue;
        }
        p.depth = static_cast<float>(factor * pass.etched(k) + pass.depletion(k));
        ++pass.visible;
        if (!(std::isfinite(p.depth) && std::isfinite(p.concentration)) && pass.nonFinite++ == 0)
            pass.firstNonFinite = k;
    }
    pass.base = end;
}

// ---------------------------------------------------------------------------------------
// Warnings about values that make the profile meaningless. They never stop the work.

namespace {

// The region bar refuses smaller areas; above the largest no sample fits a cell.
constexpr double kSmallestArea = 0.001;  // cm^2
constexpr double kLargestArea = 1e4;     // cm^2

bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::string areaText(double area) { return formatGeneral(area, 6) + " cm\xB2"; }

} // namespace

void ProfileSession::warnAboutHeaderAreas() {
    const RawHeader& h = rawFile.header;
    if (!(h.wettedArea >= kSmallestArea)) showMessage(Msg::HeaderWettedAreaTooSmall, formatGeneral(h.wettedArea, 6));
    if (!(h.illuminatedArea >= kSmallestArea))
        showMessage(Msg::HeaderIlluminatedAreaTooSmall, formatGeneral(h.illuminatedArea, 6));
}

std::string ProfileSession::nonFiniteWarning() const {
    if (data.nonFiniteCount == 0) return {};
    std::string text = std::to_string(data.nonFiniteCount) + " of " + std::to_string(data.visibleCount) +
                       (data.nonFiniteCount == 1 ? " point has" : " points have") + " no finite value";
    const std::string cause = nonFiniteCause();
    return cause.empty() ? text : text + ": " + cause;
}

// The first value of the region of the first such point that explains it, where one
// does.
std::string ProfileSession::nonFiniteCause() const {
    if (data.firstNonFinite < 0 || state.regions.empty()) return {};
    std::int32_t k = 0;
    while (k + 1 < state.regions.count() && state.regions[k].endPoint < data.firstNonFinite) ++k;
    const Region& r = state.regions[k];
    const RawHeader& h = rawFile.header;
    // The first region holds the header's values until the user changes them.
    auto where = [&](bool fromHeader) {
        return fromHeader && k == 0 ? std::string(" in the header") : " of region " + std::to_string(k + 1);
    };
    auto badArea = [](double a) { return !(a >= kSmallestArea && a <= kLargestArea); };
    if (badArea(r.wettedArea))
        return "the wetted area" + where(sameValue(r.wettedArea, h.wettedArea)) + " is " + areaText(r.wettedArea);
    if (r.eac && badArea(r.illuminatedArea))
        return "the illuminated area" + where(sameValue(r.illuminatedArea, h.illuminatedArea)) + " is " +
               areaText(r.illuminatedArea);
    if (r.model < 0 || r.model > 2)
        return "the model" + where(r.model == h.model) + " is " + std::to_string(r.model) + ", not 0 to 2";
    if (r.composition != 0.0 && !(r.composition >= 0.0 && r.composition <= 1.0))
        return "the composition" + where(sameValue(r.composition, h.composition)) + " is " +
               formatGeneral(r.composition, 6);
    const bool materialUnusable = !(std::isfinite(r.dissolutionFactor) && r.dissolutionFactor != 0.0 &&
                                    std::isfinite(r.permittivity) && r.permittivity != 0.0);
    if (materialUnusable) {
        if (r.material1[0] == '\0') return "no material is named" + where(h.material1[0] == '\0');
        std::string names = r.material1;
        if (r.composition != 0.0) names += std::string(" or ") + r.material2;
        return "the constants of " + names + " in " + materials.iniPath() + " are missing or not usable";
    }
    return {};
}

bool ProfileSession::failRecompute() {
    rawFile.close();
    showMessage(Msg::NoMemoryForWorkingArrays);
    return false;
}

void ProfileSession::buildRegionTableText() {
    regionTableText = tarvonel::buildRegionTableText(state.regions);
}

} // namespace tarvonel
