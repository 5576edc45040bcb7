#include "processing/ProfileSession.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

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
    // The current file stays open until the new one has opened, so a failed open
    // never leaves the regions pointing at a closed stream.
    if (!rawFile.open(path)) {
        sink_->show(path, "Can't open .raw file:", MessageIcon::None);
        return false;
    }
    rawFile.setFileNameFromPath(path);
    return resetProfile(view);
}

bool ProfileSession::resetProfile(ProfileView& view) {
    view.resetView();
    state.regions.clear();
    data.pointCount = 0;

    if (!rawFile.readHeader(state, *sink_)) return false;

    const RawHeader& h = rawFile.header;
    Region region;
    region.model = h.model;
    region.endPoint = h.recordCount - 1;
    region.eac = h.eacFlag != 0;
    std::memcpy(region.material1, h.material1, sizeof region.material1 - 1);
    std::memcpy(region.material2, h.material2, sizeof region.material2 - 1);
    region.wettedArea = h.wettedArea;
    region.illuminatedArea = h.illuminatedArea;
    region.composition = h.composition;
    state.currentPoint = h.recordCount - 1;
    data.pointCount = data.visibleCount = h.recordCount;

    data.points.reset();
    data.drawCursor = nullptr;
    data.points.reset(new (std::nothrow) ProfilePoint[static_cast<std::size_t>(data.pointCount)]());
    if (!data.points) {
        sink_->show("Can't allocate data array", "Memory Error", MessageIcon::None);
        data.pointCount = data.visibleCount = 0;
        state.regions.clear();
        rawFile.close();
        return false;
    }

    materials.applyMaterials(region);
    if (!state.regions.append(region)) {
        sink_->show("Can't allocate data array", "Memory Error", MessageIcon::None);
        data.pointCount = data.visibleCount = 0;
        rawFile.close();
        return false;
    }

    if (!view.loadRegion(state.regions[0])) {
        data.pointCount = data.visibleCount = 0;
        state.regions.clear();
        rawFile.close();
        view.setTitle("Reprocessing [empty]");
        view.invalidate();
        return false;
    }

    view.setTitle(std::string("Reprocessing [") + h.fileName + "]");
    buildRegionTableText();
    state.currentRegion = 0;
    view.setReadouts(1, state.currentPoint + 1);
    state.forceDepth = false;
    state.forcedDepth = 0.0;

    recomputeProfile();
    view.autoScale();
    return true;
}

void ProfileSession::reprocessProfile(ProfileView& view) {
    if (state.currentRegion >= 0 && state.currentRegion < state.regions.count())
        view.storeRegion(state.regions[state.currentRegion]);  // a refused area still recomputes
    buildRegionTableText();
    recomputeProfile();
    view.autoScale();
}

bool ProfileSession::recomputeProfile() {
    const std::int32_t n = data.pointCount;
    // Filled point by point below; a tail no region covers is zeroed after the pass.
    std::unique_ptr<float[]> etchedDepth(new (std::nothrow) float[static_cast<std::size_t>(n)]);
    std::unique_ptr<float[]> depletionDepth(new (std::nothrow) float[static_cast<std::size_t>(n)]);
    if (!etchedDepth || !depletionDepth) {
        rawFile.close();
        sink_->show("Can't allocate temporary array", "Memory Error", MessageIcon::None);
        return false;
    }
    if (n > 0 && !rawFile.isOpen()) {
        // After a failure closed the file, old record bytes would pass for new ones.
        sink_->show("The measurement file is no longer open", "File Error", MessageIcon::Error);
        return false;
    }

    rawFile.seekToFirstRecord();
    const bool v4 = state.version == 4;
    if (v4) modulatedModel.reset();
    admittanceModel.electrolyteResistance = state.electrolyteResistance;

    std::int32_t pointIndex = 0;
    std::uint32_t previousCharge = 0;
    double accumulatedDepth = 0.0;
    bool compensated = false;
    double excessCapacitance = 0, excessCapacitanceSlope = 0;

    // Version 4 evaluates a block of points at a time; see evaluateBlock.
    std::unique_ptr<ModulatedBlock> block;
    std::unique_ptr<float[]> blockCarriers;
    std::unique_ptr<unsigned char[]> records;
    if (v4) {
        block.reset(new (std::nothrow) ModulatedBlock);
        blockCarriers.reset(new (std::nothrow) float[ModulatedBlock::kSize]);
        records.reset(new (std::nothrow) unsigned char[std::size_t{ModulatedBlock::kSize} * kRecordSizeV4]);
        if (!block || !blockCarriers || !records) {
            rawFile.close();
            sink_->show("Can't allocate temporary array", "Memory Error", MessageIcon::None);
            return false;
        }
    }

    for (const Region& r : state.regions) {
        const double area = (r.eac || compensated) ? r.illuminatedArea : r.wettedArea;
        const double divisor = (r.dissolutionFactor * area) * kFaradayDepth;
        if (v4) {
            modulatedModel.setRegion(r);
        } else {
            admittanceModel.permittivity = r.permittivity;
            admittanceModel.model = r.model;
        }
        // Accumulates the etched depth of point i from its counter.
        auto etchStep = [&](std::int32_t i, std::uint32_t charge) {
            // Unsigned difference: a counter that wrapped past 2^32 still steps right.
            const double increment = static_cast<double>(static_cast<std::uint32_t>(charge - previousCharge));
            accumulatedDepth = increment / divisor + accumulatedDepth;
            etchedDepth[i] = static_cast<float>(accumulatedDepth);
            previousCharge = charge;
        };
        // A region table that runs past the file never reads past the points.
        const std::int32_t last = std::min(r.endPoint, n - 1);

        if (v4) {
            while (pointIndex <= last) {
                const int count = static_cast<int>(std::min<std::int64_t>(ModulatedBlock::kSize,
                                                                          std::int64_t{last} - pointIndex + 1));
                rawFile.readNextPoints(records.get(), count);
                for (int j = 0; j < count; ++j) {
                    const RecordV4 rec = decodeRecordV4(records.get() + static_cast<std::size_t>(j) * kRecordSizeV4);
                    etchStep(pointIndex + j, rec.etchCharge);
                    block->set(j, modulatedPointOf(rec));
                }
                int first = 0;
                if (modulatedModel.compensationState == ModulatedAdmittanceModel::Armed) {
                    // The first point after arming captures the excess capacitances.
                    modulatedModel.setPoint(block->get(0));
                    depletionDepth[pointIndex] = static_cast<float>(modulatedModel.depletionDepth(r.model));
                    blockCarriers[0] = static_cast<float>(modulatedModel.concentration(r.model));
                    first = 1;
                }
                modulatedModel.evaluateBlock(r.model, *block, first, count, &depletionDepth[pointIndex],
                                             blockCarriers.get());
                for (int j = 0; j < count; ++j) data.points[pointIndex + j].concentration = blockCarriers[j];
                pointIndex += count;
            }
            continue;
        }

        for (; pointIndex <= last; ++pointIndex) {
            const std::int32_t i = pointIndex;
            rawFile.readNextPoint();  // records come in file order: record i is point i
            etchStep(i, rawFile.etchCharge());
            admittanceModel.omega = rawFile.omega();
            admittanceModel.admittance = rawFile.admittance();
            admittanceModel.admittanceSlope = rawFile.admittanceSlope();
            double c = admittanceModel.capacitance();
            double dc = admittanceModel.capacitanceSlope();
            if (r.eac) {
                if (!compensated) {
                    const double f = (r.wettedArea - r.illuminatedArea) / r.wettedArea;
                    excessCapacitance = f * c;
                    excessCapacitanceSlope = f * dc;
                    compensated = true;
                }
                c = c - excessCapacitance;
                dc = dc - excessCapacitanceSlope;
            }
            depletionDepth[i] = static_cast<float>(admittanceModel.depletionDepth(c, area));
            data.points[i].concentration = static_cast<float>(admittanceModel.concentration(c, dc, area));
        }
    }

    for (std::int32_t i = pointIndex; i < n; ++i) etchedDepth[i] = depletionDepth[i] = 0.0f;

    const double factor = (state.forceDepth && n > 0) ? state.forcedDepth / etchedDepth[n - 1] : 1.0;
    std::int32_t visible = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        data.points[k].depth = static_cast<float>(factor * etchedDepth[k] + depletionDepth[k]);
        if (!isHidden(data.points[k])) ++visible;
    }
    // Every depth was rewritten, so hidden points show again; count rather than assume,
    // since the .tn scale block and its rows must agree.
    data.visibleCount = visible;
    return true;
}

void ProfileSession::buildRegionTableText() {
    regionTableText = tarvonel::buildRegionTableText(state.regions, rawFile.header.material);
}

} // namespace tarvonel
