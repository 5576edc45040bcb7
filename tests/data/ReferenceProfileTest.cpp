/*
 * Tests the reader that turns a text table into a reference profile of depth and concentration
 * pairs. Each case goes through the local read helper, which wraps the text in a string stream,
 * calls readReferenceText with a file name and keeps the result flag, the profile and every
 * message the sink recorded. pairsOf flattens the profile for comparison. Accepted tables must
 * leave the sink empty, and rejected ones must leave exactly one message naming the file and line.
 * A round-trip case writes results with writeResult and reads them back, and a last case checks
 * the name taken from a path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "data/ReferenceProfile.h"
#include "data/ResultWriter.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Bundles everything one read produces so a case can check the flag, the points and the messages
// together.
struct Read {
    bool ok = false;
    ReferenceProfile profile;
    RecordingSink sink;
};

// Binary mode passes the text to the reader byte for byte, CR LF included. The default name
// ref.csv is the name every fault message below quotes.
Read read(const std::string& text, const std::string& name = "ref.csv") {
    Read r;
    std::istringstream in(text, std::ios::binary);
    r.ok = readReferenceText(in, name, r.profile, r.sink);
    return r;
}

// Turns points into plain pairs so a whole profile compares with EXPECT_EQ against a literal list,
// and a mismatch prints every value.
std::vector<std::pair<double, double>> pairsOf(const ReferenceProfile& p) {
    std::vector<std::pair<double, double>> out;
    for (const ReferencePoint& q : p.points) out.emplace_back(q.depth, q.concentration);
    return out;
}

using Pairs = std::vector<std::pair<double, double>>;

} // namespace

// Each case is a layout the reader must accept without a message. Separators may be commas,
// semicolons, tabs or runs of blanks. Titles and trailing text lines are passed over, text after #
// is dropped, only the first two numbers of a row count, and concentrations are kept as
// magnitudes, so "+0.1,-1e17" yields (0.1, 1e17).
TEST(ReferenceProfile, TablesAsSimsServicesAndSpreadsheetsWriteThem) {
    struct Case {
        const char* what;
        std::string text;
        Pairs expected;
    };
    // In the .tn case, every header line holding numbers is passed over, including the four-number
    // row after the blank line; only the last two rows become points, and -2e+018 is kept as 2e18.
    const Case cases[] = {
        {"commas", "0.1,1e17\n0.2,2e17\n", {{0.1, 1e17}, {0.2, 2e17}}},
        {"semicolons and CR LF", "0.1;1E+17\r\n0.2;2.5e16\r\n", {{0.1, 1e17}, {0.2, 2.5e16}}},
        {"tabs", "0.1\t1e17\n0.2\t\t2e17\n", {{0.1, 1e17}, {0.2, 2e17}}},
        {"runs of blanks", "  0.1    1e17  \n 0.2 2e17", {{0.1, 1e17}, {0.2, 2e17}}},
        {"titles, column names and units skipped",
         "SIMS depth profile, wafer 7\nDepth,Zn\num,atoms/cm3\n0.1,1e17\n\n0.2,2e17\nEnd of data\n",
         {{0.1, 1e17}, {0.2, 2e17}}},
        // A title may hold a number before the table starts.
        {"a number in a title", "Run 12 of the day\n0.1 1e17\n", {{0.1, 1e17}}},
        {"# comments, whole lines and after a row", "# exported by hand\n0.1,1e17 # first\n#0.5,9e19\n0.2,2e17\n",
         {{0.1, 1e17}, {0.2, 2e17}}},
        {"the first two numbers of more columns, text columns passed over",
         "layer A,0.1,1e17,3.5\nlayer B,0.2,2e17,3.6\n", {{0.1, 1e17}, {0.2, 2e17}}},
        {"signs: |N| is kept, a leading + read", "+0.1,-1e17\n0.2,+2e17\n", {{0.1, 1e17}, {0.2, 2e17}}},
        // A .tn file of a log-N mode: header texts full of numbers are passed over.
        {"a log-N .tn file",
         "ETCH 4\r\n12 05\r\n1 2\r\n3 4\r\n5 6\r\n7 8\r\n9 10\r\n11 12\r\n0.19 0.12\r\nGaAs GaAs 0\r\n0 3.4 14 19\r\n"
         "\r\n1 1e+015 2e+018 0.2\r\n0.1 -2e+018\r\n0.2 1e+015\r\n",
         {{0.1, 2e18}, {0.2, 1e15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = read(c.text);
        // ASSERT stops a failing case and prints the first message, so a rejected layout shows its
        // reason instead of a list of mismatched pairs.
        ASSERT_TRUE(r.ok) << (r.sink.messages.empty() ? "" : r.sink.messages[0].text);
        // Success alone is not enough: an accepted table that still produced a message fails here.
        EXPECT_TRUE(r.sink.messages.empty());
        EXPECT_EQ(r.profile.name, "ref.csv");
        EXPECT_EQ(pairsOf(r.profile), c.expected);
    }
}

TEST(ReferenceProfile, FaultsNameTheFileAndTheLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string caption;
        std::string message;  // the whole text
    };
    const Case cases[] = {
        {"empty file", "", "Reference Error", "No rows of depth and concentration in ref.csv"},
        {"titles only", "Depth,Conc\num,cm-3\n", "Reference Error", "No rows of depth and concentration in ref.csv"},
        {"one value in a row", "0.1,1e17\n0.2\n", "Reference Error",
         "A depth and a concentration expected in ref.csv, line 2"},
        {"a cut number", "a title\n0.1,1e17\n0.2,2e1x\n", "Reference Error",
         "A depth and a concentration expected in ref.csv, line 3"},
        {"not finite", "0.1,1e17\n0.2,nan\n", "Reference Error",
         "A depth or concentration that is not a finite number in ref.csv, line 2"},
        {"out of double range", "0.1,1e17\n0.2,1e400\n", "Reference Error",
         "A depth and a concentration expected in ref.csv, line 2"},
        {"a .tn file of another mode", "Ietch 4\r\nx\r\n", "Reference Error",
         "A .tn file saved outside the log-N modes holds no concentrations: ref.csv, line 1 (Ietch)"},
        {"a .tn row that is no number", "ETCH 4\n\n\n\n\n\n\n\n0 0\nGaAs\n0 1 14 19\n\n0 1 1 1\n0.1 1e17\nx y\n",
         "Reference Error", "A depth and a concentration expected in ref.csv, line 15"},
        {"a .tn file cut in its header", "ETCH 4\r\na\r\nb\r\n", "Reference Error",
         "No rows of depth and concentration in ref.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = read(c.text);
        r.profile.name = "kept";
        EXPECT_FALSE(r.ok);
        // Exactly one message: a reader that reports a fault twice, or fails silently, fails this
        // check.
        ASSERT_EQ(r.sink.messages.size(), 1u);
        EXPECT_EQ(r.sink.messages[0].caption, c.caption);
        EXPECT_EQ(r.sink.messages[0].text, c.message);
    }
}

// A file that cannot be opened is a File Error rather than a Reference Error, and the message
// quotes the path exactly as passed, not only its last part.
TEST(ReferenceProfile, AFileThatCannotBeOpenedIsNamed) {
    ReferenceProfile p;
    RecordingSink sink;
    const std::string path = (tempDir() / "no-such-reference.csv").string();
    EXPECT_FALSE(readReferenceFile(path, p, sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, "File Error");
    EXPECT_EQ(sink.messages[0].text, "Can't open reference profile " + path);
}

// Our own CSV export and .tn file read back as the profile they were written from,
// whatever numbers the header texts hold; hidden points are not in them.
TEST(ReferenceProfile, OurOwnResultsReadBack) {
    // The header lines hold numbers in blank, comma and semicolon styles, so the read-back must
    // pass over all of them.
    const std::string header = "ETCH.RAW 4\n2026 12 07\n1 2\n3,4\n5;6\n7 8\n9 10\n11 12\nGaAs\n0\n";
    RawFile file;
    ASSERT_TRUE(file.open(writeTemp("numbers.raw", headerBytes(header, 0.2, 0.1, true) + std::string(72 * 4, '\0'))));
    AppState state;
    RecordingSink sink;
    ASSERT_TRUE(file.readHeader(state, sink));
    Region r;
    // A single region whose endPoint, 3, is the last of the four point indices.
    r.endPoint = 3;
    std::strcpy(r.material1, "GaAs");
    std::strcpy(r.material2, "GaAs");
    state.regions.append(r);
    DataSet data;
    // visibleCount is set by hand to 3, matching the one point hidden at index 2 below.
    data.pointCount = 4;
    data.visibleCount = 3;
    data.points.reset(new ProfilePoint[4]());
    // The hidden point, which has depth -1, must vanish from both outputs. Negative concentrations
    // come back as magnitudes, and 0.1234 is written to three significant digits, so it reads back
    // as 0.123.
    const float depths[] = {0.05f, 0.1234f, -1.0f, 2.5f};
    const float ns[] = {3.4e17f, -1.25e16f, 5e15f, -7e14f};
    for (int i = 0; i < 4; ++i) {
        data.points[i].depth = depths[i];
        data.points[i].concentration = ns[i];
    }
    hidePoint(data.points[2]);
    const Pairs expected = {{0.05, 3.4e17}, {0.123, 1.25e16}, {2.5, 7e14}};  // 3 significant digits

    // Both kinds are parsed by the same reader, so a layout change in either writer that the
    // reader cannot follow fails here.
    for (ResultKind kind : {ResultKind::Csv, ResultKind::Tn}) {
        SCOPED_TRACE(kind == ResultKind::Csv ? "csv" : "tn");
        std::ostringstream out(std::ios::binary);
        writeResult(out, kind, PlotMode::LogNRegions, file, state, data, ScaleLine{});
        const Read back = read(out.str(), "own");
        ASSERT_TRUE(back.ok) << (back.sink.messages.empty() ? "" : back.sink.messages[0].text);
        const Pairs got = pairsOf(back.profile);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The expected values are the decimals as written, not the float inputs widened to
            // double: "3.4e+017" reads back as exactly 3.4e17, whereas 3.4e17f widened differs in
            // its low digits.
            EXPECT_DOUBLE_EQ(got[i].first, expected[i].first);
            EXPECT_DOUBLE_EQ(got[i].second, expected[i].second);
        }
    }
}

// Only the text after the last slash is kept, spaces included; a name without a slash comes back
// whole.
TEST(ReferenceProfile, NameIsTheLastPartOfThePath) {
    EXPECT_EQ(referenceName("/data/sims/wafer 7.csv"), "wafer 7.csv");
    EXPECT_EQ(referenceName("plain.tn"), "plain.tn");
}
