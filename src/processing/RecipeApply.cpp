/*
 * Carries a recipe (regions, forced depth, electrolyte resistance and hidden point numbers)
 * between a ProfileSession and recipe documents. recipeOfSession captures a session,
 * readRecipeFile parses a document, and fitRecipe trims a recipe to a file's point count before
 * applyRecipe installs it. applyRecipe builds each Region through a copy of the region bar, then
 * either resolves end depths or recomputes and hides points. Point numbers in a recipe are
 * 1-based, while Region.endPoint and data.points indices are 0-based.
 */
#include "processing/RecipeApply.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "data/Messages.h"
#include "processing/EndDepth.h"

namespace tarvonel {

namespace {

// The shortest text that reads back as v.
std::string shortestText(double v) {
    char buf[64];
    // Without a precision to_chars writes the shortest form that reads back as the same double.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// "3" for a single number, "3 to 5" for a range.
std::string numberList(std::int32_t first, std::int32_t last) {
    return first == last ? std::to_string(first) : std::to_string(first) + " to " + std::to_string(last);
}

} // namespace

Recipe recipeOfSession(const ProfileSession& session) {
    Recipe recipe;
    for (const Region& r : session.state.regions) recipe.regions.push_back(recipeRegionOf(r));
    if (session.state.forceDepth) recipe.forcedDepth = session.state.forcedDepth;
    recipe.resistance = session.state.electrolyteResistance;
    for (std::int32_t i = 0; i < session.data.pointCount; ++i)
        if (isHidden(session.data.points[i])) recipe.hidden.push_back(i + 1);
    return recipe;
}

void useEndDepths(Recipe& recipe, ProfileSession& session) {
    const std::vector<std::optional<double>> depths = endDepthsOf(session);
    for (std::size_t k = 0; k < recipe.regions.size() && k < depths.size(); ++k) {
        RecipeRegion& r = recipe.regions[k];
        r.endDepth = depths[k];
        // A region given a depth gets the default end back, so the recipe matches one read from a
        // document with endDepth; regions beyond the depths returned keep their values.
        if (r.endDepth) r.end = RecipeRegion{}.end;  // as a document with endDepth reads back
    }
}

// Example: regions 1, 2 and 3 of four without endDepth give "regions 1, 2 and 3"; none gives an
// empty string.
std::string regionsEndingAtPoints(const Recipe& recipe) {
    std::vector<std::int32_t> numbers;
    // The last region ends at the last point however it is written.
    for (std::size_t k = 0; k + 1 < recipe.regions.size(); ++k)
        if (!recipe.regions[k].endDepth) numbers.push_back(static_cast<std::int32_t>(k + 1));
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        out += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
    return out.empty() ? out : (numbers.size() == 1 ? "region " : "regions ") + out;
}

std::vector<std::optional<double>> recipeEndDepths(const Recipe& recipe) {
    std::vector<std::optional<double>> depths;
    for (const RecipeRegion& r : recipe.regions) depths.push_back(r.endDepth);
    return depths;
}

bool hasEndDepths(const Recipe& recipe) {
    for (const RecipeRegion& r : recipe.regions)
        if (r.endDepth) return true;
    return false;
}

bool readRecipeFile(const std::string& path, Recipe& recipe, MessageSink& sink) {
    // Read in binary so parseRecipe gets the bytes unchanged; both failures report RecipeRefused
    // with the path in front.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report(sink, Msg::RecipeRefused, path + ": can't be opened");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseRecipe(text.str(), recipe, error)) {
        report(sink, Msg::RecipeRefused, path + ": " + error);
        return false;
    }
    return true;
}

std::string fitRecipe(Recipe& recipe, std::int32_t pointCount) {
    std::string note;
    std::vector<RecipeRegion>& regions = recipe.regions;
    if (!regions.empty()) {
        std::size_t kept = 1;  // region k starts after the end of region k - 1
        // Where a region given by depth ends is known only on the profile.
        while (kept < regions.size() && (regions[kept - 1].endDepth || regions[kept - 1].end < pointCount)) ++kept;
        if (kept < regions.size())
            note += "Regions " + numberList(static_cast<std::int32_t>(kept) + 1, static_cast<std::int32_t>(regions.size())) +
                    " of the recipe start past the last point (" + std::to_string(pointCount) + ") and were left out.";
        regions.resize(kept);
        // The last kept region always reaches the last point, whatever end the recipe gave it.
        regions.back().end = pointCount;
    }
    std::string past;
    std::vector<std::int32_t> hidden;
    for (std::int32_t n : recipe.hidden) {
        // Numbers of zero or below are kept here and skipped later by hidePoints.
        if (n <= pointCount) {
            hidden.push_back(n);
        } else {
            past += (past.empty() ? "" : ", ") + std::to_string(n);
        }
    }
    if (!past.empty()) {
        if (!note.empty()) note += '\n';
        note += "Hidden points past the last point (" + std::to_string(pointCount) + ") were left out: " + past + ".";
    }
    recipe.hidden = std::move(hidden);
    return note;
}

bool recipeRegions(const Recipe& recipe, const RegionBarModel& model, const MaterialTable& table, MessageSink& sink,
                   std::vector<Region>& regions) {
    // Every material first, so that a missing one leaves no half-built table behind.
    for (const RecipeRegion& r : recipe.regions)
        for (const std::string* name : {&r.mat1, &r.mat2})
            if (model.findPrefix(name->c_str()) < 0) {
                report(sink, Msg::MaterialNotInList, *name);
                return false;
            }
    // Works on a copy so the caller's bar is not changed, and regions is replaced only when every
    // region has been stored.
    RegionBarModel bar = model;
    std::vector<Region> built;
    for (const RecipeRegion& r : recipe.regions) {
        bar.selection1 = bar.findPrefix(r.mat1.c_str());
        bar.selection2 = bar.findPrefix(r.mat2.c_str());
        bar.compositionText = shortestText(r.x);
        bar.wettedText = shortestText(r.wet);
        bar.illuminatedText = shortestText(r.ill);
        bar.eacChecked = r.eac;
        bar.modelChecked = r.model;
        Region region;
        // The recipe's 1-based end becomes a 0-based index.
        region.endPoint = r.end - 1;
        if (!bar.storeRegion(region, table, sink)) return false;
        // The bar's fields hold nine characters; the recipe keeps every digit.
        region.composition = r.x;
        region.wettedArea = r.wet;
        region.illuminatedArea = r.ill;
        // Runs again on the exact values written just above.
        table.applyMaterials(region);
        built.push_back(region);
    }
    regions = std::move(built);
    return true;
}

void setRegions(ProfileSession& session, const std::vector<Region>& regions) {
    RegionTable& table = session.state.regions;
    table.clear();
    for (const Region& r : regions) table.append(r);
    std::int32_t current = 0;
    while (current + 1 < table.count() && table[current].endPoint < session.state.currentPoint) ++current;
    session.state.currentRegion = current;
}

void hidePoints(DataSet& data, const std::vector<std::int32_t>& numbers) {
    for (std::int32_t n : numbers) {
        // Out-of-range numbers are skipped, and an already hidden point is not counted twice, so
        // visibleCount stays in step.
        if (n < 1 || n > data.pointCount) continue;
        ProfilePoint& p = data.points[n - 1];
        if (!isHidden(p)) {
            hidePoint(p);
            --data.visibleCount;
        }
    }
}

bool applyRecipe(const Recipe& recipe, ProfileSession& session, const RegionBarModel& bar) {
    std::vector<Region> regions;
    // A recipe without regions keeps the session's region table.
    if (!recipe.regions.empty() && !recipeRegions(recipe, bar, session.materials, session.sink(), regions))
        return false;
    if (!regions.empty()) setRegions(session, regions);
    session.state.forceDepth = recipe.forcedDepth.has_value();
    if (recipe.forcedDepth) session.state.forcedDepth = *recipe.forcedDepth;
    if (recipe.resistance) session.state.electrolyteResistance = *recipe.resistance;
    session.buildRegionTableText();
    // The recipe's hidden points replace those of the session.
    if (!regions.empty() && hasEndDepths(recipe)) {
        for (std::int32_t k = 0; k < session.data.pointCount; ++k) session.data.points[k].hidden = false;
        hidePoints(session.data, recipe.hidden);
        return resolveEndDepths(session, recipeEndDepths(recipe)).ok;
    }
    // On failure the regions and settings above are already installed in the session.
    if (!session.recomputeShowingHidden()) return false;
    // Hidden after the recompute, which has already given every point its depth.
    hidePoints(session.data, recipe.hidden);
    return true;
}

} // namespace tarvonel
