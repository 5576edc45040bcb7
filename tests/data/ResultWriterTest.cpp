/*
 * Tests how results are written as .tn files and CSV exports, and how a region table is rendered
 * as text. Fixture opens a raw file built from a v4 header and reads that header into the app
 * state. It then adds one Series region spanning every point and fills the points with values
 * whose formatting is easy to predict. write runs writeResult into a string with a fixed scale
 * line. lines splits the output at CR LF and fails on any text left without one. Saving is checked
 * both for replacing the target only after a complete write and for a full disk, simulated with a
 * file-size limit in a child process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "data/ResultWriter.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

struct Fixture {
    RawFile file;
    AppState state;
    DataSet data;
    RecordingSink sink;

    // The header must be read after open and before any writing, because writeHeaderLines takes
    // its texts from file.header.
    explicit Fixture(int points) {
        EXPECT_TRUE(file.open(writeTemp("writer.raw", v4Header("AlAs +0.300 GaAs") + std::string(72 * points, '\0'))));
        EXPECT_TRUE(file.readHeader(state, sink));
        Region r;
        r.model = Series;
        r.endPoint = points - 1;
        std::strcpy(r.material1, "AlAs");
        std::strcpy(r.material2, "GaAs");
        r.wettedArea = 0.1963;
        r.illuminatedArea = 0.1257;
        r.composition = 0.3;
        state.regions.append(r);
        data.pointCount = data.visibleCount = points;
        data.points.reset(new ProfilePoint[static_cast<std::size_t>(points)]());
        for (int i = 0; i < points; ++i) {
            // Point i has depth 12.3456 × (i + 1). At three significant digits, that is written as
            // 12.3 for the first point and 37 for the third (37.0368). Concentrations are -1.5e17
            // × (i + 1) and stay negative in the output.
            data.points[i].depth = 0.0123456f * static_cast<float>(i + 1) * 1000;
            data.points[i].concentration = -1.5e17f * static_cast<float>(i + 1);
            data.points[i].plotValue1 = 0.5f * static_cast<float>(i);
            data.points[i].plotValue2 = -0.25f;
        }
        // These bounds follow the count on the log-N summary row, in the order concMin, concMax,
        // depthMax: "1 3e+014 5e+018 3.27".
        data.depthMax = 3.27;
        data.concMin = 3e14;
        data.concMax = 5e18;
    }

    std::string write(ResultKind kind, PlotMode mode) {
        std::ostringstream out(std::ios::binary);
        // This scale line appears as "0 3.37 14 19" in log-N .tn files only.
        ScaleLine scale{0, 3.37, 14, 19};
        writeResult(out, kind, mode, file, state, data, scale);
        return out.str();
    }
};

// Splits only on CR LF. A final piece without CR LF is reported as a failure and dropped, so every
// test that calls this also checks line endings.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < s.size()) {
        auto end = s.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        if (end == std::string::npos) break;
        out.push_back(s.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

} // namespace

TEST(ResultWriter, HeaderLinesOfBothKinds) {
    Fixture f(1);
    std::ostringstream tn, csv;
    writeHeaderLines(tn, f.file.header, ResultKind::Tn);
    writeHeaderLines(csv, f.file.header, ResultKind::Csv);
    // The .tn form writes the header texts bare, while the CSV form prefixes the two ID lines with
    // ID1: and ID2: and puts their text in double quotes.
    EXPECT_EQ(tn.str(), "Mon Dec 07 10:00:00 2026\r\nOperator\r\nID one\r\nID two\r\nA test description\r\n0.1M Tiron\r\nRing 3 mm\r\n");
    EXPECT_EQ(csv.str(),
              "Mon Dec 07 10:00:00 2026\r\nOperator\r\nID1: \"ID one\"\r\nID2: \"ID two\"\r\nA test description\r\n0.1M "
              "Tiron\r\nRing 3 mm\r\n");
}

TEST(ResultWriter, TnFileInLogNMode) {
    Fixture f(3);
    hidePoint(f.data.points[1]);
    f.data.visibleCount = 2;
    // With point 1 hidden, only points 0 and 2 become rows (12.3 and 37). The summary row's count
    // is visibleCount - 1 = 1.
    auto l = lines(f.write(ResultKind::Tn, PlotMode::LogNPoints));
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l[0], "ETCH 4");
    EXPECT_EQ(l[1], "Mon Dec 07 10:00:00 2026");
    EXPECT_EQ(l[3], "ID one");
    EXPECT_EQ(l[7], "Ring 3 mm");
    EXPECT_EQ(l[8], "0.1963 0.1257");
    EXPECT_EQ(l[9], "AlAs GaAs 0.3");
    EXPECT_EQ(l[10], "0 3.37 14 19");
    EXPECT_EQ(l[11], "");
    EXPECT_EQ(l[12], "1 3e+014 5e+018 3.27");
    EXPECT_EQ(l[13], "12.3 -1.5e+017");
    EXPECT_EQ(l[14], "37 -4.5e+017");
}

// Outside the log-N modes, each mode has its own first-line tag and its own columns. Two points
// give 12 lines: the tag, 7 header texts, the areas, the materials and two rows, with no scale
// line, blank line or summary row.
TEST(ResultWriter, TnRowsOfEveryOtherMode) {
    struct Case {
        PlotMode mode;
        const char* tag;
        const char* firstRow;
    };
    // Rows hold the depth, then plotValue1, and in three modes also plotValue2. For point 0 these
    // are 12.3, 0 and -0.25.
    const Case cases[] = {
        {PlotMode::IEtch, "Ietch 4", "12.3 0"},
        {PlotMode::VmIm, "I&Vmeas 4", "12.3 0 -0.25"},
        {PlotMode::YDissip, "Yr&Yi 4", "12.3 0 -0.25"},
        {PlotMode::FlatBand, "FBP 4", "12.3 0 -0.25"},
        {PlotMode::RSeries, "Rs 4", "12.3 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Fixture f(2);
        auto l = lines(f.write(ResultKind::Tn, c.mode));
        ASSERT_EQ(l.size(), 12u);  // no scale block outside the log-N modes
        EXPECT_EQ(l[0], c.tag);
        EXPECT_EQ(l[10], c.firstRow);
    }
}

// REPROC, 7 header texts, two blank lines and the column head take 11 lines; the two rows make 13.
TEST(ResultWriter, CsvExport) {
    Fixture f(2);
    auto l = lines(f.write(ResultKind::Csv, PlotMode::LogNRegions));
    ASSERT_EQ(l.size(), 13u);
    EXPECT_EQ(l[0], "REPROC");
    EXPECT_EQ(l[3], "ID1: \"ID one\"");
    EXPECT_EQ(l[4], "ID2: \"ID two\"");
    EXPECT_EQ(l[8], "");
    EXPECT_EQ(l[9], "");
    EXPECT_EQ(l[10], "Depth,Conc.");
    EXPECT_EQ(l[11], "12.3,-1.5e+017");
}

// Hiding one of 120 points removes exactly one row from each form: the .tn count becomes 118, and
// the CSV keeps its 11 fixed lines plus 119 rows.
TEST(ResultWriter, HiddenPointsLeaveNoTrace) {
    Fixture f(120);
    hidePoint(f.data.points[59]);
    f.data.visibleCount = 119;
    auto l = lines(f.write(ResultKind::Tn, PlotMode::LogNPoints));
    EXPECT_EQ(l[12].substr(0, 4), "118 ");
    EXPECT_EQ(l.size(), 13u + 119u);
    auto csv = lines(f.write(ResultKind::Csv, PlotMode::LogNPoints));
    EXPECT_EQ(csv.size(), 11u + 119u);
}

TEST(ResultWriter, ADepthOfMinusOneIsAPointLikeAnyOther) {
    // Hidden is a state of its own: a recompute can give a depth of exactly -1.0.
    Fixture f(3);
    // Without hidePoint, a depth of -1 stays a row, so the count reads 2 and the CSV row is
    // "-1,-3e+017".
    f.data.points[1].depth = -1.0f;
    auto tn = lines(f.write(ResultKind::Tn, PlotMode::LogNPoints));
    ASSERT_EQ(tn.size(), 13u + 3u);
    EXPECT_EQ(tn[12].substr(0, 2), "2 ");
    EXPECT_EQ(tn[14], "-1 -3e+017");
    auto csv = lines(f.write(ResultKind::Csv, PlotMode::LogNPoints));
    ASSERT_EQ(csv.size(), 11u + 3u);
    EXPECT_EQ(csv[12], "-1,-3e+017");
}

// An extension is added only in log-N modes, and only when the last path part has none:
// dir.v2/prof gains .tn, while prof.txt is kept as it is.
TEST(ResultWriter, FileNamesGetTheExtensionOfTheirKindInLogNModesOnly) {
    EXPECT_EQ(resultFileName("prof", ResultKind::Csv, PlotMode::LogNPoints), "prof.csv");
    EXPECT_EQ(resultFileName("prof", ResultKind::Tn, PlotMode::LogNRegions), "prof.tn");
    EXPECT_EQ(resultFileName("prof.txt", ResultKind::Tn, PlotMode::LogNPoints), "prof.txt");
    EXPECT_EQ(resultFileName("dir.v2/prof", ResultKind::Tn, PlotMode::LogNPoints), "dir.v2/prof.tn");
    EXPECT_EQ(resultFileName("prof", ResultKind::Tn, PlotMode::IEtch), "prof");
}

// The old contents must be fully replaced, and no file whose name contains .tarvonel- may remain
// in the directory. A missing directory fails with one File Error message that ends with the
// system's reason.
TEST(ResultWriter, SaveReplacesOnlyAfterACompleteWrite) {
    Fixture f(5);
    auto path = (tempDir() / "saved.tn").string();
    { std::ofstream(path) << "previous contents"; }
    ScaleLine scale;
    ASSERT_TRUE(saveResultFile(path, ResultKind::Tn, PlotMode::LogNPoints, f.file, f.state, f.data, scale, f.sink));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.substr(0, 8), "ETCH 4\r\n");
    for (auto& entry : std::filesystem::directory_iterator(tempDir()))
        EXPECT_EQ(entry.path().string().find(".tarvonel-"), std::string::npos) << entry.path();

    EXPECT_FALSE(saveResultFile("/nonexistent-dir/x.tn", ResultKind::Tn, PlotMode::LogNPoints, f.file, f.state,
                                f.data, scale, f.sink));
    ASSERT_EQ(f.sink.messages.size(), 1u);
    EXPECT_EQ(f.sink.messages[0].text, "Can't write file: /nonexistent-dir/x.tn: No such file or directory");
    EXPECT_EQ(f.sink.messages[0].caption, "File Error");
}

TEST(ResultWriter, FullDiskIsAFailureAndKeepsTheOldFile) {
    // A file-size limit makes every write past 4 kB fail, as a full disk would. It runs
    // in a child process so the limit never touches the rest of the suite.
    Fixture f(50000);
    auto path = (tempDir() / "keep.csv").string();
    { std::ofstream(path) << "good old result"; }
    auto saveWithFullDisk = [&] {
            // Ignoring SIGXFSZ makes a write past the limit return an error (EFBIG, reported as
            // "File too large") instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            ScaleLine scale;
            bool saved = saveResultFile(path, ResultKind::Csv, PlotMode::LogNPoints, f.file, f.state, f.data, scale,
                                        f.sink);
            std::ifstream in(path);
            std::string text((std::istreambuf_iterator<char>(in)), {});
            bool reported = f.sink.messages.size() == 1 &&
                            f.sink.messages[0].text == "Can't write file: " + path + ": File too large";
            bool leftovers = false;
            for (auto& entry : std::filesystem::directory_iterator(tempDir()))
                leftovers |= entry.path().string().find(".tarvonel-") != std::string::npos;
            // The exit code carries four checks out of the child: the save failed, one message
            // gave the reason, the old text is intact, and no temporary name is left.
            std::exit(!saved && reported && text == "good old result" && !leftovers ? 0 : 1);
    };
    EXPECT_EXIT(saveWithFullDisk(), ::testing::ExitedWithCode(0), "");
}

namespace {

// snprintf bounded by each field's size keeps the text within the fixed char arrays and cuts a
// longer name.
Region tableRegion(ModelKind model, std::int32_t endPoint, const char* mat1, double composition, const char* mat2) {
    Region r;
    r.model = model;
    r.endPoint = endPoint;
    std::snprintf(r.material1, sizeof r.material1, "%s", mat1);
    std::snprintf(r.material2, sizeof r.material2, "%s", mat2);
    r.composition = composition;
    r.wettedArea = 0.1963;
    r.illuminatedArea = 0.1257;
    return r;
}

} // namespace

// End is shown as the stored endPoint plus one, composition as a percentage with one decimal
// (0.053 gives 5.3), the model as a six-character name, and EAC as On or Off.
TEST(RegionTableText, EachRegionShowsItsOwnMaterialsUnderAlignedHeads) {
    // A GaAs cap on an Al0.3Ga0.7As cladding: each line names the region's own
    // materials, not the file header's.
    RegionTable t;
    Region cap = tableRegion(Series, 149, "GaAs", 0, "GaAs");
    cap.eac = true;
    t.append(cap);
    t.append(tableRegion(ThreeTerm, 399, "GaAs", 0.3, "AlAs"));
    t.append(tableRegion(Parallel, 1234, "InP", 0.053, "InGaAsP"));
    EXPECT_EQ(buildRegionTableText(t), "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill\r\n"
                                       "  1  150 GaAs      0.0 GaAs    Series  On 0.1963 0.1257\r\n"
                                       "  2  400 GaAs     30.0 AlAs    3-Term Off 0.1963 0.1257\r\n"
                                       "  3 1235 InP       5.3 InGaAsP Parall Off 0.1963 0.1257\r\n");
}

TEST(RegionTableText, WideCellsWidenTheirColumnInEveryLine) {
    // Forty regions, a five-digit end and an area of 12.5 cm^2: every column still starts
    // at the same place in every line, the head's included.
    RegionTable many;
    // k % 3 cycles the model: the expected lines show k = 0 and k = 39 as Parall and k = 2 as
    // 3-Term.
    for (int k = 0; k < 40; ++k) many.append(tableRegion(static_cast<ModelKind>(k % 3), 10 * k + 9, "AlAs", 1, "GaAs"));
    many[39].endPoint = 12344;
    many[0].wettedArea = 12.5;
    auto l = lines(buildRegionTableText(many));
    ASSERT_EQ(l.size(), 41u);
    // The five-digit end widens End to five characters, and 12.5000 widens A-wet to seven.
    // Narrower cells are right-aligned beneath these heads.
    EXPECT_EQ(l[0], "Reg   End Mat1       +% Mat2    model  EAC   A-wet  A-ill");
    EXPECT_EQ(l[1], "  1    10 AlAs    100.0 GaAs    Parall Off 12.5000 0.1257");
    EXPECT_EQ(l[3], "  3    30 AlAs    100.0 GaAs    3-Term Off  0.1963 0.1257");
    EXPECT_EQ(l[40], " 40 12345 AlAs    100.0 GaAs    Parall Off  0.1963 0.1257");
}
