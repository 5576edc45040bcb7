#pragma once
// A reprocessing recipe: what a user did to a file, kept apart from the file so it can
// be applied to the next ones. Written and read as a small JSON document: the regions
// with the same keys as the profile JSON, the forced depth, the electrolyte
// resistance, the hidden points (1-based) and the comments in data units.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Region.h"

namespace tarvonel {

inline constexpr const char* kRecipeFormat = "tarvonel-recipe";
inline constexpr int kRecipeVersion = 1;

struct RecipeRegion {
    std::int32_t end = 1;  // 1-based last point; not used when endDepth is given
    ModelKind model = Parallel;
    bool eac = false;
    std::string mat1, mat2;  // Windows-1252, at most 7 characters
    double x = 0;            // composition
    double wet = 0;          // cm^2
    double ill = 0;          // cm^2
    // um: the region ends at the last visible point no deeper than this, so that a split
    // carries over to a wafer of another point count (see processing/EndDepth.h).
    std::optional<double> endDepth;
    friend bool operator==(const RecipeRegion&, const RecipeRegion&) = default;
};

struct RecipeComment {
    std::string text;  // Windows-1252
    double x = 0;      // depth in um
    double y = 0;      // value on the left axis
    friend bool operator==(const RecipeComment&, const RecipeComment&) = default;
};

struct Recipe {
    std::vector<RecipeRegion> regions;  // empty: the regions are left as they are
    std::optional<double> forcedDepth;  // um; nothing: the depth is calculated
    std::optional<double> resistance;   // ohms; nothing: the file's own
    std::vector<std::int32_t> hidden;   // 1-based point numbers
    std::vector<RecipeComment> comments;
    friend bool operator==(const Recipe&, const Recipe&) = default;
};

// The document, UTF-8, keys in a fixed order, ending in a line feed. A region with an
// end depth is written with "endDepth" in the place of "end".
std::string recipeJson(const Recipe& recipe);
// Reads a document; on a fault returns false with error naming it and where it is
// ("regions[2].wet: negative area -0.1"). recipe is written only on success.
bool parseRecipe(std::string_view text, Recipe& recipe, std::string& error);

// Where the recipe of a result is kept beside it: the result's path without its
// extension, then ".recipe.json" (out.tn -> out.recipe.json). resultExtension, when
// the path ends in it, is the part taken off (".table.csv"); otherwise the last
// extension of the file name is, if it has one.
inline constexpr const char* kRecipeExtension = ".recipe.json";
std::string recipePathBeside(const std::string& resultPath, std::string_view resultExtension = {});

// Region k of the table as a recipe keeps it, and back (the material quantities are
// left to the material table).
RecipeRegion recipeRegionOf(const Region& region);

} // namespace tarvonel
