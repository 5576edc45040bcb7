// tarvonel-batch: reprocesses a .raw file headlessly with the same session code as the
// window, and writes the profile as CSV, .tn, JSON, the Information text or the region
// table.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <iostream>

#include "batch/BatchOptions.h"
#include "batch/JsonWriter.h"
#include "data/FileWriter.h"
#include "data/Messages.h"
#include "data/NumberFormat.h"
#include "data/ResultWriter.h"
#include "processing/AutoScale.h"
#include "processing/ProfileSession.h"
#include "processing/HeadlessView.h"

#ifdef TARVONEL_HAVE_RENDER
#include "platform/Render.h"
#endif

using namespace tarvonel;

namespace {

// Messages go to standard error as "CAPTION: text".
class StderrSink : public MessageSink {
public:
    void show(const std::string& text, const std::string& caption, MessageIcon) override {
        std::string t = text;
        for (char& c : t)
            if (c == '\n' || c == '\r') c = ' ';
        // Some captions end in a colon of their own ("Wrong filetype:").
        const bool colon = !caption.empty() && caption.back() == ':';
        std::cerr << cp1252ToUtf8(caption) << (colon ? " " : ": ") << cp1252ToUtf8(t) << '\n';
        ++count;
    }
    int count = 0;
};

// The axes of a .tn file as Auto Scale left them.
ScaleLine scaleOf(const HeadlessView& view) {
    return ScaleLine{view.range.depthMin, view.range.depthMax, view.range.minExponent, view.range.maxExponent};
}

// Replaces the region table from --region options, each region starting from the
// header's and going through the same bar rules (material lists, area limits) as the
// window. Returns false when a value is refused.
bool applyRegionSpecs(const BatchOptions& o, ProfileSession& s, HeadlessView& view, std::string& usageError) {
    const std::int32_t n = s.data.pointCount;
    const Region header = s.state.regions[0];
    std::vector<Region> regions;
    std::int32_t previousEnd = -1;
    for (std::size_t k = 0; k < o.regions.size(); ++k) {
        const RegionSpec& spec = o.regions[k];
        const bool last = k + 1 == o.regions.size();
        Region r = header;
        if (last) {
            r.endPoint = n - 1;
        } else {
            if (!spec.end) {
                usageError = "--region " + std::to_string(k + 1) + ": every region but the last needs end=";
                return false;
            }
            r.endPoint = *spec.end - 1;
            if (r.endPoint <= previousEnd || r.endPoint >= n - 1) {
                usageError = "--region " + std::to_string(k + 1) + ": end=" + std::to_string(*spec.end) +
                             " must lie after the previous region's end and before the last point (" +
                             std::to_string(n) + ")";
                return false;
            }
        }
        previousEnd = r.endPoint;

        RegionBarModel& bar = view.bar;
        if (!bar.loadRegion(r, s.data, s.sink())) return false;
        s.data.pointCount = n;  // loadRegion clears it only on failure
        auto select = [&](const std::optional<std::string>& name, int& selection) {
            if (!name) return true;
            int index = bar.findPrefix(name->c_str());
            if (index < 0) {
                report(s.sink(), Msg::MaterialNotInList, *name);
                return false;
            }
            selection = index;
            return true;
        };
        if (!select(spec.mat1, bar.selection1) || !select(spec.mat2, bar.selection2)) return false;
        if (spec.x) bar.compositionText = *spec.x;
        if (spec.wet) bar.wettedText = *spec.wet;
        if (spec.ill) bar.illuminatedText = *spec.ill;
        if (spec.eac) bar.eacChecked = *spec.eac;
        if (spec.model) bar.modelChecked = *spec.model;
        if (!bar.storeRegion(r, s.materials, s.sink())) return false;
        regions.push_back(r);
    }
    s.state.regions.clear();
    for (const Region& r : regions) s.state.regions.append(r);
    s.state.currentRegion = 0;
    view.bar.loadRegion(s.state.regions[0], s.data, s.sink());
    return true;
}

// Standard output ("" or "-"), or a file through the program's file writer.
bool writeOutput(const std::string& path, const std::function<void(std::ostream&)>& write, MessageSink& sink) {
    std::string reason;
    if (writeFileSafely(path.empty() ? kStandardOutputPath : path, write, reason)) return true;
    report(sink, Msg::CantWriteFile, reason);
    return false;
}

// Regions, forced depth and resistance (then one recompute, as Reprocess does), then
// the hidden points. Returns the exit status: 0 to go on.
int applyOptions(const BatchOptions& o, ProfileSession& session, HeadlessView& view) {
    std::string error;
    if (!o.regions.empty() && !applyRegionSpecs(o, session, view, error)) {
        if (error.empty()) return 1;
        std::cerr << "tarvonel-batch: " << error << '\n';
        return 2;
    }
    if (o.forceDepth) {
        session.state.forceDepth = true;
        session.state.forcedDepth = *o.forceDepth;
    }
    if (o.resistance) session.state.electrolyteResistance = *o.resistance;
    if (!o.regions.empty() || o.forceDepth || o.resistance) {
        session.buildRegionTableText();
        if (!session.recomputeProfile()) return 1;
        if (o.forceDepth && !session.state.forceDepth) return 1;  // refused, with its message
        view.autoScale();
    }
    for (int n : o.hide) {
        if (n > session.data.pointCount) {
            std::cerr << "tarvonel-batch: --hide " << n << ": the file has " << session.data.pointCount << " points\n";
            return 2;
        }
        ProfilePoint& p = session.data.points[n - 1];
        if (!isHidden(p)) {
            if (!(std::isfinite(p.depth) && std::isfinite(p.concentration))) --session.data.nonFiniteCount;
            p.depth = kHiddenDepth;
            --session.data.visibleCount;
        }
    }
    return 0;
}

// The graph as the window shows it, or with --page the printed page under title.
int renderGraph(const BatchOptions& o, ProfileSession* session, const std::string& title) {
#ifdef TARVONEL_HAVE_RENDER
    RenderRequest request;
    request.path = o.renderPath;
    request.width = o.renderWidth;
    request.height = o.renderHeight;
    request.mode = o.mode;
    request.gridlines = o.gridlines;
    std::string error;
    const bool written = o.page ? renderPageToFile(request, session, title, error)
                                : renderGraphToFile(request, session, error);
    if (!written) {
        std::cerr << "tarvonel-batch: " << error << '\n';
        return 1;
    }
    return 0;
#else
    (void)o;
    (void)session;
    (void)title;
    std::cerr << "tarvonel-batch: this build has no renderer (built without Qt)\n";
    return 2;
#endif
}

// Runs the tool; the messages it printed are counted in sink.
int run(const BatchOptions& o, StderrSink& sink) {
    ProfileSession session(o.iniPath, sink);
    // The empty graph with its hint, under the title of a window with no file.
    if (o.input.empty()) return renderGraph(o, nullptr, "Reprocessing [empty]");

    HeadlessView view(session);
    if (!session.openRawFile(o.input, view)) return 1;
    if (int status = applyOptions(o, session, view); status != 0) return status;
    // Said once, about the profile as it is written.
    if (const std::string warning = session.nonFiniteWarning(); !warning.empty())
        report(sink, Msg::PointsNotFinite, warning);
    if (!o.renderPath.empty()) return renderGraph(o, &session, view.title);

    std::function<void(std::ostream&)> write;
    switch (o.format) {
    case OutputFormat::Csv:
    case OutputFormat::Tn: {
        const ResultKind kind = o.format == OutputFormat::Tn ? ResultKind::Tn : ResultKind::Csv;
        if (kind == ResultKind::Tn && !isLogNMode(o.mode)) session.rawFile.fillPlotValues(o.mode, session.data);
        write = [&, kind](std::ostream& out) {
            writeResult(out, kind, o.mode, session.rawFile, session.state, session.data, scaleOf(view));
        };
        break;
    }
    case OutputFormat::Json:
        write = [&](std::ostream& out) { writeProfileJson(out, session); };
        break;
    case OutputFormat::Info:
        write = [&](std::ostream& out) { out << cp1252ToUtf8(session.rawFile.informationText()); };
        break;
    case OutputFormat::Regions:
        write = [&](std::ostream& out) { out << cp1252ToUtf8(session.regionTableText); };
        break;
    }
    return writeOutput(o.output, write, sink) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // A write past the file size limit or into a closed pipe fails with a message
    // instead of ending the tool halfway.
    ignoreWriteSignals();
    BatchOptions o;
    std::string error;
    if (!parseBatchOptions(argc, argv, o, error)) {
        std::cerr << "tarvonel-batch: " << error << "\n\n" << batchUsage();
        return 2;
    }
    if (o.help) {
        std::cout << batchUsage();
        return 0;
    }
    if (o.version) {
        std::cout << "tarvonel-batch " << TARVONEL_VERSION << '\n';
        return 0;
    }
    StderrSink sink;
    const int status = run(o, sink);
    // Every message that did not stop the work is a warning.
    if (status == 0 && o.strict && sink.count > 0) return 1;
    return status;
}
