// tarvonel-batch: reprocesses a .raw file headlessly with the same session code as the
// window, and writes the profile as CSV, .tn, JSON, the Information text or the region
// table.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <iostream>
#include <optional>
#include <mutex>

#include "batch/BatchOptions.h"
#include "batch/Campaign.h"
#include "batch/JsonWriter.h"
#include "data/FileWriter.h"
#include "data/Messages.h"
#include "data/NumberFormat.h"
#include "data/PointTable.h"
#include "data/ResultWriter.h"
#include "processing/AutoScale.h"
#include "processing/ProfileSession.h"
#include "processing/HeadlessView.h"
#include "processing/EndDepth.h"
#include "processing/RecipeApply.h"
#include "processing/ProfileSummary.h"
#include "processing/ReferenceLoader.h"

#ifdef TARVONEL_HAVE_RENDER
#include "batch/RenderModule.h"
#endif

using namespace tarvonel;

namespace {

// Messages go to standard error (or a file's buffer in a campaign) as "CAPTION: text".
class StderrSink : public MessageSink {
public:
    explicit StderrSink(std::ostream& out) : out_(out) {}
    void show(const std::string& text, const std::string& caption, MessageIcon) override {
        std::string t = text;
        for (char& c : t)
            if (c == '\n' || c == '\r') c = ' ';
        // Some captions end in a colon of their own ("Wrong filetype:").
        const bool colon = !caption.empty() && caption.back() == ':';
        out_ << cp1252ToTerminal(caption) << (colon ? " " : ": ") << cp1252ToTerminal(t) << '\n';
        ++count;
    }
    int count = 0;

private:
    std::ostream& out_;
};

// The axes of a .tn file as Auto Scale left them.
ScaleLine scaleOf(const HeadlessView& view) {
    return ScaleLine{view.range.depthMin, view.range.depthMax, view.range.minExponent, view.range.maxExponent};
}

// Replaces the region table from --region options, each region starting from the
// header's and going through the same bar rules (material lists, area limits) as the
// window. endDepths gets the end depth of each region (nothing where it ends at a
// point); ends given as points must ascend among themselves. Returns false when a
// value is refused.
bool applyRegionSpecs(const BatchOptions& o, ProfileSession& s, HeadlessView& view,
                      std::vector<std::optional<double>>& endDepths, std::string& usageError) {
    const std::int32_t n = s.data.pointCount;
    const Region header = s.state.regions[0];
    std::vector<Region> regions;
    endDepths.clear();
    std::int32_t previousEnd = -1;
    std::optional<double> previousDepth;
    for (std::size_t k = 0; k < o.regions.size(); ++k) {
        const RegionSpec& spec = o.regions[k];
        const bool last = k + 1 == o.regions.size();
        Region r = header;
        endDepths.push_back(last ? std::nullopt : spec.endDepth);
        if (last) {
            r.endPoint = n - 1;
        } else if (spec.endDepth) {
            // Where it ends is known on the profile; until then it holds no points.
            if (previousDepth && *spec.endDepth <= *previousDepth) {
                usageError = "--region " + std::to_string(k + 1) + ": enddepth=" + formatGeneral(*spec.endDepth, 9) +
                             " must lie deeper than the previous region's enddepth";
                return false;
            }
            previousDepth = spec.endDepth;
            r.endPoint = std::max(previousEnd, std::int32_t{0});
        } else {
            if (!spec.end) {
                usageError = "--region " + std::to_string(k + 1) + ": every region but the last needs end= or enddepth=";
                return false;
            }
            r.endPoint = *spec.end - 1;
            if (r.endPoint <= previousEnd || r.endPoint >= n - 1) {
                usageError = "--region " + std::to_string(k + 1) + ": end=" + std::to_string(*spec.end) +
                             " must lie after the previous region's end and before the last point (" +
                             std::to_string(n) + ")";
                return false;
            }
            previousEnd = r.endPoint;
        }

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
    return writeFileReplacing(path.empty() ? kStandardOutputPath : path, write, sink);
}

// The recipe of --recipe, fitted to the file, without the parts the command line
// replaces. False when it cannot be read.
bool readBatchRecipe(const BatchOptions& o, ProfileSession& session, std::optional<Recipe>& recipe) {
    if (o.recipePath.empty()) return true;
    Recipe r;
    if (!readRecipeFile(o.recipePath, r, session.sink())) return false;
    if (!o.regions.empty()) r.regions.clear();
    if (!o.hide.empty()) r.hidden.clear();
    if (const std::string note = fitRecipe(r, session.data.pointCount); !note.empty())
        report(session.sink(), Msg::RecipeFitted, note);
    recipe = std::move(r);
    return true;
}

// The recipe, then regions, forced depth and resistance of the command line (then one
// recompute, as Reprocess does), then the hidden points. Returns the exit status: 0 to
// go on.
int applyOptions(const BatchOptions& o, ProfileSession& session, HeadlessView& view, const std::optional<Recipe>& recipe,
                 std::ostream& errors) {
    // One per region of the table when any region ends at a depth.
    std::vector<std::optional<double>> endDepths;
    if (recipe) {
        std::vector<Region> regions;
        if (!recipe->regions.empty()) {
            if (!recipeRegions(*recipe, view.bar, session.materials, session.sink(), regions)) return 1;
            setRegions(session, regions);
            view.bar.loadRegion(session.state.regions[session.state.currentRegion], session.data, session.sink());
            if (hasEndDepths(*recipe)) endDepths = recipeEndDepths(*recipe);
        }
        session.state.forceDepth = recipe->forcedDepth.has_value();
        if (recipe->forcedDepth) session.state.forcedDepth = *recipe->forcedDepth;
        if (recipe->resistance) session.state.electrolyteResistance = *recipe->resistance;
    }
    std::string error;
    if (!o.regions.empty()) {
        if (!applyRegionSpecs(o, session, view, endDepths, error)) {
            if (error.empty()) return 1;
            errors << "tarvonel-batch: " << error << '\n';
            return 2;
        }
        if (std::none_of(endDepths.begin(), endDepths.end(), [](const auto& d) { return d.has_value(); }))
            endDepths.clear();
    }
    if (o.forceDepth) {
        session.state.forceDepth = true;
        session.state.forcedDepth = *o.forceDepth;
    }
    if (o.resistance) session.state.electrolyteResistance = *o.resistance;
    auto hideBeyondFile = [&]() {
        for (int n : o.hide)
            if (n > session.data.pointCount) {
                errors << "tarvonel-batch: --hide " << n << ": the file has " << session.data.pointCount << " points\n";
                return true;
            }
        return false;
    };
    if (!endDepths.empty()) {
        // Hidden points do not count where a region ends at a depth: hide them first.
        if (hideBeyondFile()) return 2;
        if (recipe) hidePoints(session.data, recipe->hidden);
        hidePoints(session.data, std::vector<std::int32_t>(o.hide.begin(), o.hide.end()));
        if (!resolveEndDepths(session, endDepths).ok) return 1;
        if (o.forceDepth && !session.state.forceDepth) return 1;
        view.autoScale();
    } else if (recipe || !o.regions.empty() || o.forceDepth || o.resistance) {
        session.buildRegionTableText();
        if (!session.recomputeProfile()) return 1;
        if (o.forceDepth && !session.state.forceDepth) return 1;  // refused, with its message
        view.autoScale();
    }
    if (hideBeyondFile()) return 2;
    for (int n : o.hide) {
        ProfilePoint& p = session.data.points[n - 1];
        if (!isHidden(p)) {
            if (!(std::isfinite(p.depth) && std::isfinite(p.concentration))) --session.data.nonFiniteCount;
            hidePoint(p);
            --session.data.visibleCount;
        }
    }
    if (recipe) hidePoints(session.data, recipe->hidden);
    return 0;
}

// The recipe of what the run did to the file: -f recipe writes it, --save-recipe
// writes it beside the result.
Recipe recipeOfRun(const ProfileSession& session, const std::optional<Recipe>& recipe) {
    Recipe produced = recipeOfSession(session);
    // No graph here: the comments a recipe brought pass through unchanged.
    if (recipe) produced.comments = recipe->comments;
    return produced;
}

// With --save-recipe, the recipe beside the result just written. Returns the exit status.
int saveRecipeBeside(const BatchOptions& o, const ProfileSession& session, const std::optional<Recipe>& recipe,
                     MessageSink& sink) {
    if (!o.saveRecipe) return 0;
    const std::string& result = o.renderPath.empty() ? o.output : o.renderPath;
    const std::string json = recipeJson(recipeOfRun(session, recipe));
    return writeOutput(recipePathBeside(result, resultExtension(o)), [&](std::ostream& out) { out << json; }, sink)
               ? 0
               : 1;
}

// The graph as the window shows it, or with --page the printed page under title.
// references: drawn behind the profile, also on the empty graph.
int renderGraph(const BatchOptions& o, ProfileSession* session, const std::string& title,
                const ReferenceSet& references, std::ostream& errors) {
#ifdef TARVONEL_HAVE_RENDER
    // The toolkit's drawing is not known to be safe from several threads at once.
    static std::mutex drawing;
    const std::lock_guard<std::mutex> lock(drawing);
    RenderRequest request;
    request.references = &references;
    request.path = o.renderPath;
    request.width = o.renderWidth;
    request.height = o.renderHeight;
    request.mode = o.mode;
    request.gridlines = o.gridlines;
    request.fit = o.fit;
    std::string error;
    const RenderModule* module = loadRenderModule(error);
    if (!module || !module->render(request, session, o.page ? &title : nullptr, error)) {
        errors << "tarvonel-batch: " << error << '\n';
        return 1;
    }
    return 0;
#else
    (void)o;
    (void)session;
    (void)title;
    (void)references;
    errors << "tarvonel-batch: this build has no renderer (built without Qt)\n";
    return 2;
#endif
}

// One file (or, without INPUT, the empty graph); messages go to sink.
int runOneFile(const BatchOptions& o, StderrSink& sink, std::ostream& errors, ProfileSummary* summary) {
    ProfileSession session(o.iniPath, sink);
    for (const std::string& path : o.references) {
        ReferenceProfile reference;
        if (!loadReferenceProfile(path, o.iniPath, reference, sink)) return 1;
        session.references.profiles.push_back(std::move(reference));
    }
    // The empty graph with its hint, under the title of a window with no file.
    if (o.input.empty()) return renderGraph(o, nullptr, "Reprocessing [empty]", session.references, errors);

    HeadlessView view(session);
    if (!session.openRawFile(o.input, view)) return 1;
    std::optional<Recipe> recipe;
    if (!readBatchRecipe(o, session, recipe)) return 1;
    if (int status = applyOptions(o, session, view, recipe, errors); status != 0) return status;
    // Said once, about the profile as it is written.
    if (const std::string warning = session.nonFiniteWarning(); !warning.empty())
        report(sink, Msg::PointsNotFinite, warning);
    if (!o.renderPath.empty()) {
        if (const int status = renderGraph(o, &session, view.title, session.references, errors); status != 0)
            return status;
        return saveRecipeBeside(o, session, recipe, sink);
    }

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
        write = [&](std::ostream& out) { out << cp1252ToTerminal(session.rawFile.informationText()); };
        break;
    case OutputFormat::Regions:
        write = [&](std::ostream& out) { out << cp1252ToTerminal(session.regionTableText); };
        break;
    case OutputFormat::Recipe:
        write = [&](std::ostream& out) { out << recipeJson(recipeOfRun(session, recipe)); };
        break;
    case OutputFormat::Table:
        // The measured values of a mode are read from the records only when it is chosen.
        if (!isLogNMode(o.mode)) session.rawFile.fillPlotValues(o.mode, session.data);
        write = [&](std::ostream& out) { writePointTable(out, o.mode, session.state.regions, session.data); };
        break;
    case OutputFormat::Summary:
        // A campaign collects the files' figures into one table of its own.
        if (summary) {
            *summary = summarizeProfile(session.data, session.state.regions);
            return 0;
        }
        write = [&](std::ostream& out) {
            const std::vector<FileSummary> files{{o.input, summarizeProfile(session.data, session.state.regions)}};
            if (o.summaryFormat == SummaryFormat::Json) writeSummaryJson(out, files);
            else writeSummaryCsv(out, files);
        };
        break;
    }
    if (!writeOutput(o.output, write, sink)) return 1;
    return saveRecipeBeside(o, session, recipe, sink);
}

} // namespace

void tarvonel::tellMessage(std::ostream& errors, Msg id, std::string_view arg) {
    StderrSink sink(errors);
    report(sink, id, arg);
}

int tarvonel::runFile(const BatchOptions& o, std::ostream& errors, ProfileSummary* summary) {
    StderrSink sink(errors);
    const int status = runOneFile(o, sink, errors, summary);
    // Every message that did not stop the work is a warning.
    if (status == 0 && o.strict && sink.count > 0) return 1;
    return status;
}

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
    if (isCampaign(o)) return runCampaign(o);
    return runFile(o, std::cerr, nullptr);
}
