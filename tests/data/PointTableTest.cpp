/*
 * Tests writePointTable's CSV output by writing tables into an in-memory binary stream, splitting
 * them back into rows and fields, and checking each field. Float columns are parsed with
 * std::from_chars and compared bit for bit with the stored floats, so any rounding, a lost sign of
 * zero or a changed subnormal shows. The header test pins each plot mode's column names. The last
 * test fills plot values from built version-3 and version-4 raw files through RawFile before the
 * table is written, so it covers the reader and the writer together.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "data/AppState.h"
#include "data/PointTable.h"
#include "data/RawFile.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Splits at every occurrence of the separator and keeps empty fields: "a,,b" gives {"a", "", "b"}
// and an empty string gives one empty field. The last piece runs to the end of the string.
std::vector<std::string> splitOn(const std::string& s, const std::string& separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(separator, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + separator.size();
    }
}

// The rows of a table split into fields; every line must end in CR LF.
std::vector<std::vector<std::string>> rowsOf(const std::string& table) {
    EXPECT_TRUE(table.size() >= 2 && table.compare(table.size() - 2, 2, "\r\n") == 0);
    std::vector<std::vector<std::string>> rows;
    // The final CR LF is cut before splitting, so the split yields no empty last row. A line still
    // holding a bare LF fails the check below, which catches LF-only line ends. Fields are split
    // on every comma, with no quoting.
    for (const std::string& line : splitOn(table.substr(0, table.size() - 2), "\r\n")) {
        EXPECT_EQ(line.find('\n'), std::string::npos);
        rows.push_back(splitOn(line, ","));
    }
    return rows;
}

// The float a field reads back as, the whole field consumed.
float readFloat(const std::string& text) {
    float v = 0;
    // from_chars also reads "inf", "-inf" and "nan", which the non-finite test relies on. On a
    // parse error v keeps its 0 and the expectation prints the field.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(res.ec == std::errc() && res.ptr == text.data() + text.size()) << "'" << text << "'";
    return v;
}

// Only endPoint is set. The expectations in these tests treat it as the zero-based index of the
// region's last point.
void appendRegion(RegionTable& regions, std::int32_t endPoint) {
    Region r;
    r.endPoint = endPoint;
    regions.append(r);
}

// The array is value-initialised before the copy, so pointCount and the array length always match
// the vector.
DataSet dataOf(const std::vector<ProfilePoint>& points) {
    DataSet d;
    d.pointCount = static_cast<std::int32_t>(points.size());
    d.points.reset(new ProfilePoint[points.size()]());
    for (std::size_t i = 0; i < points.size(); ++i) d.points[i] = points[i];
    return d;
}

std::string tableOf(PlotMode mode, const RegionTable& regions, const DataSet& data) {
    // Binary mode keeps the writer's CR LF unchanged on platforms that translate line ends.
    std::ostringstream out(std::ios::binary);
    writePointTable(out, mode, regions, data);
    return out.str();
}

} // namespace

TEST(PointTable, EveryValueReadsBackBitForBit) {
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    constexpr float kMinNormal = std::numeric_limits<float>::min();
    // Values where a fixed number of digits would lose bits: neighbours of round
    // numbers, the ends of the float range, subnormals, negative N, a -0.
    const std::vector<std::pair<float, float>> depthAndN = {
        {0.1f, 1e17f},
        // These need all nine digits a float can need.
        {0.100000024f, 1.00000016e17f},
        {123.456795f, -1.23456825e17f},
        {1.0f / 3.0f, -kMax},
        {kTiny, kMax},
        {kMinNormal, -kTiny},
        {std::nextafter(kMinNormal, 0.0f), 3.0e-30f},
        {16777217.0f, -0.0f},
        {2.5e-7f, -9.999999e18f},
        {7.0f, 1.0f},
    };
    std::vector<ProfilePoint> points;
    for (const auto& [depth, n] : depthAndN) {
        ProfilePoint p;
        p.depth = depth;
        p.concentration = n;
        // The plot columns reuse the awkward values. Scaling n by 1e-20 turns 1e17 into 1e-3 and
        // pushes the smallest N to or past the subnormal range. Negating depth flips each sign, so
        // -denorm_min and -0 appear there too.
        p.plotValue1 = n * 1e-20f;
        p.plotValue2 = -depth;
        points.push_back(p);
    }
    // Hidden points keep their rows: their depth reads -1 as everywhere it is read.
    hidePoint(points[2]);
    hidePoint(points[8]);
    // dataOf runs after hidePoint, so data holds the hidden points. Depth and N are compared
    // against data, and the plot columns against points.
    const DataSet data = dataOf(points);
    RegionTable regions;
    appendRegion(regions, 1);
    appendRegion(regions, 6);
    appendRegion(regions, 8);  // the last region reaches the last point all the same
    // With endPoint 1, 6 and 8 over ten points, region 1 holds indices 0-1, region 2 holds 2-6 and
    // region 3 holds 7-9. Point 9 lies beyond region 3's endPoint.
    const std::vector<int> regionOfPoint = {1, 1, 2, 2, 2, 2, 2, 3, 3, 3};

    // LogNPoints gives only the five shared columns. VmIm adds Im and Vm as columns 5 and 6.
    for (PlotMode mode : {PlotMode::LogNPoints, PlotMode::VmIm}) {
        SCOPED_TRACE(plotModeInfo(mode).optionName);
        const auto rows = rowsOf(tableOf(mode, regions, data));
        // There is one header row plus one row for each point, hidden points included.
        ASSERT_EQ(rows.size(), points.size() + 1);
        const std::size_t columns = rows[0].size();
        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i + 1));
            const std::vector<std::string>& row = rows[i + 1];
            ASSERT_EQ(row.size(), columns);
            EXPECT_EQ(row[0], std::to_string(i + 1));
            EXPECT_EQ(row[1], std::to_string(regionOfPoint[i]));
            // bit_cast compares the stored bits, so -0 against 0, or 0.1f against its one-ulp
            // neighbour, fails where == would pass or differ.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(readFloat(row[2])), std::bit_cast<std::uint32_t>(data.points[i].depth));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(readFloat(row[3])),
                      std::bit_cast<std::uint32_t>(data.points[i].concentration));
            EXPECT_EQ(row[4], isHidden(data.points[i]) ? "1" : "0");
            if (mode == PlotMode::VmIm) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(readFloat(row[5])), std::bit_cast<std::uint32_t>(points[i].plotValue1));
                EXPECT_EQ(std::bit_cast<std::uint32_t>(readFloat(row[6])), std::bit_cast<std::uint32_t>(points[i].plotValue2));
            }
        }
        // rows[3] is the third point, hidden above, so its depth field must be the literal text
        // -1.
        EXPECT_EQ(rows[3][2], "-1");
    }
    // Shortest, not merely exact: nine digits would also read back.
    EXPECT_EQ(rowsOf(tableOf(PlotMode::LogNPoints, regions, data))[1][2], "0.1");
}

// The points are zero apart from the fields set here. They are written in IEtch mode, whose sixth
// column is Ie, and the one region ends at index 3, so it covers all four points.
TEST(PointTable, ValuesThatAreNotFiniteSaySo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<ProfilePoint> points(4);
    points[0].concentration = nan;
    points[1].concentration = -nan;  // one spelling whatever the sign bit
    points[2].depth = inf;
    points[2].concentration = -inf;
    points[3].plotValue1 = inf;
    const DataSet data = dataOf(points);
    RegionTable regions;
    appendRegion(regions, 3);
    const auto rows = rowsOf(tableOf(PlotMode::IEtch, regions, data));
    ASSERT_EQ(rows.size(), 5u);
    // Quiet NaN and its negation are both expected to be written as nan, with no sign.
    EXPECT_EQ(rows[1][3], "nan");
    EXPECT_EQ(rows[2][3], "nan");
    EXPECT_EQ(rows[3][2], "inf");
    EXPECT_EQ(rows[3][3], "-inf");
    // rows[4][5] is the fourth point's Ie column, which comes from plotValue1.
    EXPECT_EQ(rows[4][5], "inf");
}

TEST(PointTable, HeaderNamesTheColumnsOfEachModeWithUnits) {
    const std::string common = "point,region,depth (um),N (cm-3),hidden";
    const std::pair<PlotMode, std::string> cases[] = {
        {PlotMode::LogNPoints, common},
        {PlotMode::LogNRegions, common},
        {PlotMode::IEtch, common + ",Ie (mA/cm2)"},
        {PlotMode::VmIm, common + ",Im (mA/cm2),Vm (V)"},
        {PlotMode::YDissip, common + ",Yreal (S),Yimag (S)"},
        {PlotMode::FlatBand, common + ",FBP (V)"},
        {PlotMode::RSeries, common + ",Rs (ohm)"},
    };
    // Ties the case list to plotModes(), so a mode added without a header case fails here.
    ASSERT_EQ(std::size(cases), plotModes().size());
    RegionTable regions;
    appendRegion(regions, 0);
    // The region's end at point 0 is never reached, since the empty DataSet gives no data rows.
    const DataSet empty;
    for (const auto& [mode, header] : cases) {
        SCOPED_TRACE(plotModeInfo(mode).optionName);
        EXPECT_EQ(pointTableHeader(mode), header);
        // A profile without points is the header row alone.
        EXPECT_EQ(tableOf(mode, regions, empty), header + "\r\n");
    }
}

// The mode's columns hold the values its graph shows, read from the records of a
// version-3 and a version-4 file.
TEST(PointTable, ModeColumnsHoldTheRecordValues) {
    constexpr int kPoints = 4;
    std::string v3 = v3Header();
    std::string v4 = v4Header();
    std::vector<V23Record> records3;
    std::vector<V4Record> records4;
    for (int i = 0; i < kPoints; ++i) {
        V23Record r;
        // Each record gets values that differ per point, so a column read from the wrong record or
        // the wrong field fails. The v3 admittance is built in double and is expected back
        // narrowed to float.
        r.etchCharge = 1000u * static_cast<std::uint32_t>(i + 1);
        r.omega = 2e4f;
        r.admittance = {1.234567e-6 * (i + 1), 2.0000001e-5 + i * 1e-7};
        r.measVoltage = -0.5f - 0.01f * static_cast<float>(i);
        r.measCurrent = 0.0123f * static_cast<float>(i + 1);
        r.etchCurrent = 1.1f + static_cast<float>(i);
        records3.push_back(r);
        v3 += recordBytes(r);
        V4Record q;
        q.etchCharge = r.etchCharge;
        q.omega = 2e4f;
        q.seriesResistance = 40.25f + static_cast<float>(i) / 3.0f;
        q.etchCurrent = 2.2f * static_cast<float>(i + 1);
        q.admittance = {1e-6f, 2e-5f};
        records4.push_back(q);
        v4 += recordBytes(q);
    }

    // Each case pairs a built file with a mode and the values that the mode's extra columns must
    // hold for point i. The LogNPoints case expects no extra columns at all.
    struct Case {
        const char* file;
        std::string bytes;
        PlotMode mode;
        std::function<std::vector<float>(int)> expected;  // the point's columns after "hidden"
    };
    const Case cases[] = {
        {"v3", v3, PlotMode::IEtch, [&](int i) { return std::vector<float>{records3[i].etchCurrent}; }},
        {"v3", v3, PlotMode::VmIm,
         [&](int i) { return std::vector<float>{records3[i].measCurrent, records3[i].measVoltage}; }},
        {"v3", v3, PlotMode::YDissip,
         [&](int i) {
             return std::vector<float>{static_cast<float>(records3[i].admittance.real()),
                                       static_cast<float>(records3[i].admittance.imag())};
         }},
        {"v3", v3, PlotMode::LogNPoints, [](int) { return std::vector<float>{}; }},
        {"v4", v4, PlotMode::RSeries, [&](int i) { return std::vector<float>{records4[i].seriesResistance}; }},
        {"v4", v4, PlotMode::IEtch, [&](int i) { return std::vector<float>{records4[i].etchCurrent}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + plotModeInfo(c.mode).optionName);
        RawFile file;
        AppState state;
        RecordingSink sink;
        ASSERT_TRUE(file.open(writeTemp(std::string("table-") + c.file + ".raw", c.bytes)));
        ASSERT_TRUE(file.readHeader(state, sink));
        // The points start zeroed, so only fillPlotValues can supply the mode's columns.
        DataSet data = dataOf(std::vector<ProfilePoint>(kPoints));
        file.fillPlotValues(c.mode, data);
        RegionTable regions;
        // One region ending at the last index covers every point.
        appendRegion(regions, kPoints - 1);
        const auto rows = rowsOf(tableOf(c.mode, regions, data));
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPoints + 1));
        for (int i = 0; i < kPoints; ++i) {
            const std::vector<float> expected = c.expected(i);
            const std::vector<std::string>& row = rows[static_cast<std::size_t>(i + 1)];
            // Each row has the five shared columns plus the mode's own, so a mode without extra
            // columns must add none.
            ASSERT_EQ(row.size(), 5 + expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(readFloat(row[5 + k])), std::bit_cast<std::uint32_t>(expected[k]))
                    << "point " << i + 1 << " column " << rows[0][5 + k];
        }
    }
}
