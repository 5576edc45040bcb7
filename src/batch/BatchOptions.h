#pragma once
// Command line of tarvonel-batch.

#include <optional>
#include <string>
#include <vector>

#include "data/Messages.h"
#include "data/PlotMode.h"
#include "data/Region.h"

namespace tarvonel {

enum class OutputFormat { Csv, Tn, Json, Info, Regions, Recipe, Summary, Table };
enum class SummaryFormat { Csv, Json };

// One --region: keys that were given; the others keep the header region's values.
struct RegionSpec {
    std::optional<int> end;  // 1-based last point
    std::optional<double> endDepth;  // um, in the place of end
    std::optional<ModelKind> model;
    std::optional<bool> eac;
    std::optional<std::string> mat1, mat2, x, wet, ill;
};

struct BatchOptions {
    std::string input;                // the one input of a single run
    std::vector<std::string> inputs;  // every INPUT of the command line, in order
    std::string output;  // empty or "-": standard output
    std::string outputDir;  // with many inputs: one result per input in here
    bool recursive = false;  // folders given as inputs: also their subfolders
    int jobs = 0;            // files processed at once; 0: one per core
    SummaryFormat summaryFormat = SummaryFormat::Csv;
    OutputFormat format = OutputFormat::Csv;
    PlotMode mode = PlotMode::LogNPoints;
    std::string iniPath = kIniFileName;
    std::string recipePath;  // applied before the options below, which replace its parts
    std::vector<RegionSpec> regions;
    std::optional<double> forceDepth;
    std::optional<double> resistance;
    std::vector<int> hide;
    bool saveRecipe = false;  // the recipe of each result beside it, NAME.recipe.json
    // Drawing the graph (only when built with the renderer).
    std::string renderPath;
    int renderWidth = 800;
    int renderHeight = 600;
    bool gridlines = false;
    bool fit = false;   // --render with every axis fitted to the data
    bool page = false;  // --render writes the printed page (.pdf or .svg)
    std::vector<std::string> references;  // drawn behind the profile by --render
    bool strict = false;  // any warning makes the exit status 1
    bool help = false;
    bool version = false;
};

// Parses argv; on a usage error returns false with a message in error.
bool parseBatchOptions(int argc, char** argv, BatchOptions& options, std::string& error);
bool parseRegionSpec(const std::string& text, RegionSpec& spec, std::string& error);
const char* batchUsage();

} // namespace tarvonel
