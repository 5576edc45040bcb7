#pragma once
// Recipes at work on the session: the recipe of what the session holds now, and a
// recipe applied as Reprocess would apply it, its regions going through the same bar
// rules (material lists, area limits) as the window's bar and --region.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/MessageSink.h"
#include "data/Recipe.h"
#include "processing/ProfileSession.h"
#include "processing/RegionBarModel.h"

namespace tarvonel {

// The regions, forced depth, resistance and hidden points of the session; the comments
// belong to the graph and are the caller's to add.
Recipe recipeOfSession(const ProfileSession& session);

// The recipe's region ends as depths (the depth of each region's last point, see
// endDepthsOf), so that the split carries over to another wafer; a region whose end no
// depth tells exactly keeps its point number. The recipe must be the session's own.
void useEndDepths(Recipe& recipe, ProfileSession& session);

// "regions 2 and 4" of a recipe written as depths that kept their point numbers, for
// the user; empty when every region but the last (which ends at the last point
// whatever it says) ends at a depth.
std::string regionsEndingAtPoints(const Recipe& recipe);

// The end depth of every region of the recipe (nothing where it ends at a point).
std::vector<std::optional<double>> recipeEndDepths(const Recipe& recipe);
bool hasEndDepths(const Recipe& recipe);

// Reads and checks a recipe file; a fault is reported as "path: fault" and false
// returned.
bool readRecipeFile(const std::string& path, Recipe& recipe, MessageSink& sink);

// Fits a recipe to a file of pointCount points: the last region ends at the last
// point, regions that would start past it and hidden points past it are left out.
// Returns what was left out, for the user; empty when nothing was.
std::string fitRecipe(Recipe& recipe, std::int32_t pointCount);

// The recipe's regions as the bar would store them. On a material missing from the
// lists or an area the bar refuses, the bar's message is shown and false returned.
bool recipeRegions(const Recipe& recipe, const RegionBarModel& bar, const MaterialTable& table, MessageSink& sink,
                   std::vector<Region>& regions);

// Replaces the region table; the current region becomes the one holding the current
// point.
void setRegions(ProfileSession& session, const std::vector<Region>& regions);

// Hides the points numbered (1-based) that the profile has and are not hidden yet.
void hidePoints(DataSet& data, const std::vector<std::int32_t>& numbers);

// A fitted recipe applied whole: regions (when it has any), forced depth, resistance,
// the recompute, then the hidden points, as a recompute shows every point again. With
// end depths the hidden points come first, since they are not counted, and the split
// is resolved as resolveEndDepths does. The caller scales and repaints. Nothing changes
// when the regions are refused.
bool applyRecipe(const Recipe& recipe, ProfileSession& session, const RegionBarModel& bar);

} // namespace tarvonel
