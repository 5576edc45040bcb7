/*
 * Tests summarizeProfile and the CSV, TSV and JSON summary writers on profiles built in memory. A
 * Profile fills a DataSet point by point, hides each point whose depth is kHiddenDepth, and
 * appends one region per given end index. summarizeProfile turns the data and the regions into
 * per-region summaries and junction depths. The cases compare these against worked figures. Sheet
 * values are checked twice: once per region, and once as a total against a recount over the
 * visible points. The last test checks the exact text the writers produce, including the escaping
 * of a file name that holds a comma and quotes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "processing/ProfileSummary.h"

using namespace tarvonel;

namespace {

struct Pt {
    float depth;  // um; kHiddenDepth hides the point
    // Signed concentration. In the expected tables a negative N is "n", and a positive or zero N
    // is "p".
    float n;
};

struct Profile {
    DataSet data;
    RegionTable regions;

    // Points keep their order. Each entry of ends is a 0-based point index that becomes one
    // Region, appended in the given order. Nothing checks that the ends increase or that they
    // reach the last point.
    Profile(const std::vector<Pt>& points, const std::vector<int>& ends) {
        data.pointCount = static_cast<std::int32_t>(points.size());
        data.points = std::make_unique<ProfilePoint[]>(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            data.points[i].depth = points[i].depth;
            data.points[i].concentration = points[i].n;
            // A hidden point keeps its N, for example 5e20 in the second case. The summaries must
            // leave such points out rather than rely on a zero value.
            if (points[i].depth == kHiddenDepth) hidePoint(data.points[i]);
        }
        for (int end : ends) {
            Region r;
            r.endPoint = end;
            regions.append(r);
        }
    }
};

constexpr float H = kHiddenDepth;

// first and last are 1-based point numbers, and start and end are depths in um. type is "" when a
// region has no visible point; its mean, minN and maxN are then NaN and its sheet is 0.
struct Expected {
    int first, last;
    double start, end;
    int points;
    const char* type;
    double mean, minN, maxN, sheet;
};

} // namespace

TEST(ProfileSummary, RegionsAddUpAndLeaveHiddenPointsOut) {
    struct Case {
        const char* name;
        std::vector<Pt> points;
        std::vector<int> ends;  // 0-based last point of each region
        std::vector<Expected> regions;
        std::vector<double> junctions;
    };
    // First case traced: region 1 runs from depth 0. Its sheet is 2e17·0.1e-4 for the step 0→0.1
    // plus 2e17·0.1e-4 for 0.1→0.2. Region 2 starts at 0.2 and adds 1e17·0.1e-4, then
    // |−3e17|·0.2e-4. Its mean (1e17−3e17)/2 = −1e17 keeps the signs, while the sheet uses
    // magnitudes.
    const Case cases[] = {
        {"p on n, the junction inside the second region",
         {{0.1f, 2e17f}, {0.2f, 2e17f}, {0.3f, 1e17f}, {0.5f, -3e17f}},
         {1, 3},
         {{1, 2, 0.0, 0.2, 2, "p", 2e17, 2e17, 2e17, 2e17 * 0.1e-4 + 2e17 * 0.1e-4},
          {3, 4, 0.2, 0.5, 2, "mixed", -1e17, -3e17, 1e17, 1e17 * 0.1e-4 + 3e17 * 0.2e-4}},
         // N goes from 1e17 at 0.3 to -3e17 at 0.5: zero a quarter of the way.
         {0.35}},
        {"a hidden last point: the next region starts at the last visible one",
         {{0.1f, -1e18f}, {H, 5e20f}, {0.4f, -1e18f}},
         {1, 2},
         {{1, 2, 0.0, 0.1, 1, "n", -1e18, -1e18, -1e18, 1e18 * 0.1e-4},
          // The etched depth of the third point counts from the last visible one.
          {3, 3, 0.1, 0.4, 1, "n", -1e18, -1e18, -1e18, 1e18 * 0.3e-4}},
         {}},
        {"a region of hidden points only",
         {{0.2f, 1e16f}, {H, 1e16f}, {H, -1e16f}, {0.6f, -1e16f}},
         {0, 2, 3},
         {{1, 1, 0.0, 0.2, 1, "p", 1e16, 1e16, 1e16, 1e16 * 0.2e-4},
          {2, 3, 0.2, 0.2, 0, "", NAN, NAN, NAN, 0},
          {4, 4, 0.2, 0.6, 1, "n", -1e16, -1e16, -1e16, 1e16 * 0.4e-4}},
         // Across the hidden points, between the two visible ones.
         {0.4}},
        {"zero N is p-type: the junction lies at the zero point",
         {{0.1f, -1e17f}, {0.2f, 0.0f}, {0.3f, 1e17f}},
         {2},
         {{1, 3, 0.0, 0.3, 3, "mixed", 0, -1e17, 1e17, 1e17 * 0.1e-4 + 0 + 1e17 * 0.1e-4}},
         {0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p(c.points, c.ends);
        const ProfileSummary s = summarizeProfile(p.data, p.regions);
        // ASSERT rather than EXPECT, so that the indexing of s.regions below stays in range.
        ASSERT_EQ(s.regions.size(), c.regions.size());
        double total = 0;
        for (std::size_t k = 0; k < c.regions.size(); ++k) {
            SCOPED_TRACE("region " + std::to_string(k + 1));
            const RegionSummary& r = s.regions[k];
            const Expected& e = c.regions[k];
            // Summaries are numbered from 1 in table order.
            EXPECT_EQ(r.region, static_cast<int>(k + 1));
            EXPECT_EQ(r.firstPoint, e.first);
            EXPECT_EQ(r.lastPoint, e.last);
            EXPECT_NEAR(r.startDepth, e.start, 1e-6);
            EXPECT_NEAR(r.endDepth, e.end, 1e-6);
            EXPECT_NEAR(r.thickness, e.end - e.start, 1e-6);
            EXPECT_EQ(r.points, e.points);
            EXPECT_EQ(r.type, e.type);
            // A NaN expectation matches only NaN. Other values get a relative tolerance of 1e-6,
            // since concentrations near 1e17 make a fixed tolerance useless. The 1e-30 floor lets
            // an expected 0 (the sheet of a hidden-only region) pass only on a value next to zero.
            auto same = [](double got, double want) {
                if (std::isnan(want)) return std::isnan(got);
                return std::fabs(got - want) <= 1e-6 * std::fabs(want) + 1e-30;
            };
            EXPECT_PRED2(same, r.meanN, e.mean);
            EXPECT_PRED2(same, r.minN, e.minN);
            EXPECT_PRED2(same, r.maxN, e.maxN);
            EXPECT_PRED2(same, r.sheet, e.sheet);
            total += r.sheet;
        }
        // The regions' sheets add up to the sum over every visible point of the file.
        double whole = 0, previous = 0;
        // This is an independent recount. previous holds the last visible depth, starting at 0, so
        // a hidden point neither adds to the sum nor moves the start. In the second case the third
        // point's step is 0.4−0.1 = 0.3, which gives 1e18·0.3e-4.
        for (const Pt& pt : c.points)
            if (pt.depth != H) {
                whole += std::fabs(static_cast<double>(pt.n)) * (pt.depth - previous) * 1e-4;
                previous = pt.depth;
            }
        EXPECT_NEAR(total, whole, 1e-9 * whole);
        ASSERT_EQ(s.junctions.size(), c.junctions.size());
        // Junctions are compared in order.
        for (std::size_t j = 0; j < c.junctions.size(); ++j) EXPECT_NEAR(s.junctions[j], c.junctions[j], 1e-6);
    }
}

TEST(ProfileSummary, SpreadIsThatOfTheVisiblePoints) {
    // Visible N values are 1e17, 3e17 and 2e17. The mean is 2e17 and the deviations are −1e17,
    // +1e17 and 0, so the variance is (1+1+0)/3·1e34. The divisor is the count of visible points,
    // not the count minus one.
    Profile p({{0.1f, 1e17f}, {0.2f, 3e17f}, {H, 9e19f}, {0.4f, 2e17f}}, {3});  // the hidden one must not count
    const RegionSummary r = summarizeProfile(p.data, p.regions).regions.at(0);
    EXPECT_NEAR(r.meanN, 2e17, 1e-6 * 2e17);
    EXPECT_NEAR(r.stdN, std::sqrt(2.0 / 3.0) * 1e17, 1e-6 * 1e17);
    // Compared exactly against the float-rounded 3e17: the maximum must be the stored value
    // widened, with no arithmetic on it.
    EXPECT_EQ(r.maxN, static_cast<double>(3e17f));
    // A flat layer has no spread at all, not a rounding remainder.
    Profile flat({{0.1f, 4.7e17f}, {0.2f, 4.7e17f}, {0.3f, 4.7e17f}}, {2});
    // The check demands exactly 0.0 for equal values, although 4.7e17 is not exact in float.
    EXPECT_EQ(summarizeProfile(flat.data, flat.regions).regions.at(0).stdN, 0.0);
}

TEST(ProfileSummary, TablesForSpreadsheetsAndJson) {
    // Region 1 is point 1 plus hidden point 2; region 2 is point 3. The junction is interpolated
    // across the hidden point: 0.5 + 0.5·1.5e17/(1.5e17+2e16) = 0.941176.
    Profile p({{0.5f, -1.5e17f}, {H, 0}, {1.0f, 2e16f}}, {1, 2});
    // The name holds a comma and quotes to exercise escaping in each format.
    const std::vector<FileSummary> files{{"run 1, \"A\".raw", summarizeProfile(p.data, p.regions)}};
    std::ostringstream csv;
    writeSummaryCsv(csv, files);
    // The CSV uses CRLF line ends, quotes the name and doubles its inner quotes, and repeats the
    // file's junction list on every region row. Sheets are 1.5e17·0.5e-4 = 7.5e12 and 2e16·0.5e-4
    // = 1e12.
    EXPECT_EQ(csv.str(),
              "file,region,firstPoint,lastPoint,startDepth,endDepth,thickness,points,type,meanN,stdN,minN,maxN,sheet,"
              "junctions\r\n"
              "\"run 1, \"\"A\"\".raw\",1,1,2,0,0.5,0.5,1,n,-1.5e+017,0,-1.5e+017,-1.5e+017,7.5e+012,0.941176\r\n"
              "\"run 1, \"\"A\"\".raw\",2,3,3,0.5,1,0.5,1,p,2e+016,0,2e+016,2e+016,1e+012,0.941176\r\n");
    // The TSV writes the name as it stands, with its comma and quotes unescaped.
    EXPECT_EQ(summaryTsv(files).substr(0, 20), "file\tregion\tfirstPoi");
    EXPECT_NE(summaryTsv(files).find("\nrun 1, \"A\".raw\t1\t1\t2\t0\t0.5\t"), std::string::npos);

    // The single point is hidden, so the one region is empty. JSON writes its NaN statistics as
    // null.
    Profile empty({{H, 1e17f}}, {0});
    std::ostringstream json;
    // Files come out in the given order. JSON numbers carry nine significant digits, so float
    // rounding shows (−1.49999998e+17 for −1.5e17f), and quotes in the name are backslash-escaped.
    writeSummaryJson(json, {{"e.raw", summarizeProfile(empty.data, empty.regions)}, files[0]});
    EXPECT_EQ(json.str(),
              "{\"files\": [\n"
              "  {\"file\": \"e.raw\", \"junctions\": [], \"regions\": [\n"
              "    {\"region\": 1, \"firstPoint\": 1, \"lastPoint\": 1, \"startDepth\": 0, \"endDepth\": 0, "
              "\"thickness\": 0, \"points\": 0, \"type\": \"\", \"meanN\": null, \"stdN\": null, \"minN\": null, "
              "\"maxN\": null, \"sheet\": 0}\n"
              "  ]},\n"
              "  {\"file\": \"run 1, \\\"A\\\".raw\", \"junctions\": [0.941176468], \"regions\": [\n"
              "    {\"region\": 1, \"firstPoint\": 1, \"lastPoint\": 2, \"startDepth\": 0, \"endDepth\": 0.5, "
              "\"thickness\": 0.5, \"points\": 1, \"type\": \"n\", \"meanN\": -1.49999998e+17, \"stdN\": 0, "
              "\"minN\": -1.49999998e+17, \"maxN\": -1.49999998e+17, \"sheet\": 7.49999988e+12},\n"
              "    {\"region\": 2, \"firstPoint\": 3, \"lastPoint\": 3, \"startDepth\": 0.5, \"endDepth\": 1, "
              "\"thickness\": 0.5, \"points\": 1, \"type\": \"p\", \"meanN\": 2.00000005e+16, \"stdN\": 0, "
              "\"minN\": 2.00000005e+16, \"maxN\": 2.00000005e+16, \"sheet\": 1.00000003e+12}\n"
              "  ]}\n"
              "]}\n");
}
