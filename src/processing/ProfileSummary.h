#pragma once
// Layer figures of a computed profile, region by region: depths, thickness, mean and
// spread of N, sheet concentration, and the junctions of the file. Hidden points are
// left out of every figure.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/Region.h"

namespace tarvonel {

struct RegionSummary {
    int region = 0;      // 1-based
    int firstPoint = 0;  // 1-based, hidden points included
    int lastPoint = 0;
    double startDepth = 0;  // um: 0 for the first region, else where the region before ended
    double endDepth = 0;    // um: depth of the region's last visible point
    double thickness = 0;   // endDepth - startDepth
    int points = 0;         // visible points
    std::string type;       // "n", "p" or "mixed"; empty without visible points
    // cm^-3, signed (negative is n-type); NaN without visible points.
    double meanN = 0, stdN = 0, minN = 0, maxN = 0;
    double sheet = 0;  // cm^-2: sum of |N| times the depth etched since the visible point before
};

struct ProfileSummary {
    std::vector<double> junctions;  // um, where N changes sign between visible points
    std::vector<RegionSummary> regions;
};

ProfileSummary summarizeProfile(const DataSet& data, const RegionTable& regions);

// A change of carrier type between two points that follow each other in a list.
struct Junction {
    std::int32_t before = 0;  // index into data.points, the last point of the one type
    std::int32_t after = 0;   // the first point of the other
    double depth = 0;         // um: where N passes zero, linear in N between the two
};

// The junctions along points (indices into data.points, ascending): wherever N changes
// sign from one listed point to the next (zero counts as p-type).
std::vector<Junction> findJunctions(const DataSet& data, const std::vector<std::int32_t>& points);

// One file's summary under the name it is listed by.
struct FileSummary {
    std::string file;
    ProfileSummary summary;
};

// One row per file and region, with a header row; the file's junctions (blank-separated)
// are repeated on each of its rows. Numbers are written independently of the locale.
void writeSummaryCsv(std::ostream& out, const std::vector<FileSummary>& files);
// The same table with tabs, for pasting into a spreadsheet.
std::string summaryTsv(const std::vector<FileSummary>& files);
// {"files": [{"file", "junctions": [...], "regions": [{...}]}]}
void writeSummaryJson(std::ostream& out, const std::vector<FileSummary>& files);

} // namespace tarvonel
