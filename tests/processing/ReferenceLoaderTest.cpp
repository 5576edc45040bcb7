/*
 * Tests loadReferenceProfile. A raw file is recognised by its content, not its name, and is
 * processed as an opened session would process it with the given INI, giving |N| for each point. A
 * raw file that cannot be used leaves the reference unchanged and reports a "Reference Error"
 * naming the file. A file that is not raw is read as depth,N text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "processing/HeadlessView.h"
#include "processing/ReferenceLoader.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

constexpr double kW = 2 * 3.141592653589793 * 3000;

// Five records at 3 kHz whose imaginary admittance is ω·1e-9 rising 10% per record.
std::string fivePoints(const std::string& header) {
    std::string bytes = header;
    for (int i = 0; i < 5; ++i) {
        V23Record r;
        r.etchCharge = 1000000u * (i + 1);
        r.omega = static_cast<float>(kW);
        const double c = 1e-9 * (1 + 0.1 * i);
        r.admittance = {1e-6, static_cast<double>(static_cast<float>(kW)) * c};
        r.admittanceSlope = {0, static_cast<double>(static_cast<float>(kW)) * -2e-10};
        bytes += recordBytes(r);
    }
    return bytes;
}

} // namespace

// Another .raw file is the profile its own Reset computes with the INI given, |N| of
// every point; whatever the file is called.
TEST(ReferenceLoader, RawFileIsReprocessedWithItsHeaderRegion) {
    const std::string ini = writeTemp("reference.ini", standardIni());
    const std::string path = writeTemp("neighbour.dat", fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15")));

    RecordingSink sink;
    // A session opened on the same file with the same INI gives the values the reference must
    // match.
    ProfileSession expected(ini, sink);
    HeadlessView view(expected);
    ASSERT_TRUE(expected.openRawFile(path, view));

    ReferenceProfile reference;
    ASSERT_TRUE(loadReferenceProfile(path, ini, reference, sink));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(reference.name, "neighbour.dat");
    ASSERT_EQ(reference.points.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reference.points[i].depth, expected.data.points[i].depth);
        // Exact equality: the reference comes from the same computation, and only the sign is
        // dropped.
        EXPECT_EQ(reference.points[i].concentration, std::fabs(expected.data.points[i].concentration));
        EXPECT_GT(reference.points[i].concentration, 0);
    }
}

TEST(ReferenceLoader, FaultsOfARawFileNameIt) {
    const std::string ini = writeTemp("reference.ini", standardIni());
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        std::string iniText;
        std::string message;
    };
    const Case cases[] = {
        {"a version we do not read", "v9.raw", headerBytes("ETCH.RAW 9\n"), standardIni(),
         "Can't use as a reference: v9.raw (Version not supported)"},
        {"no records", "empty.raw", v3Header(), standardIni(), "Can't use as a reference: empty.raw"},
        {"a material the INI lacks", "inp.raw", fivePoints(v3Header("GaSb 0")), standardIni(),
         "Can't use as a reference: inp.raw (GaSb is not in list, \nEdit Halvenor.ini)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        ReferenceProfile reference;
        // Preset so that a failure can be seen to leave the reference untouched.
        reference.name = "untouched";
        EXPECT_FALSE(loadReferenceProfile(writeTemp(c.name, c.bytes), writeTemp("case.ini", c.iniText), reference, sink));
        EXPECT_EQ(reference.name, "untouched");
        // Only the last message is checked; others may come before it.
        ASSERT_FALSE(sink.messages.empty());
        EXPECT_EQ(sink.messages.back().caption, "Reference Error");
        EXPECT_EQ(sink.messages.back().text, c.message);
    }
}

TEST(ReferenceLoader, OtherFilesAreReadAsText) {
    RecordingSink sink;
    ReferenceProfile reference;
    // A text file makes no use of the INI, so its path need not exist.
    ASSERT_TRUE(loadReferenceProfile(writeTemp("sims.raw", "depth,N\n0.5,1e17\n"), "none.ini", reference, sink));
    EXPECT_EQ(reference.name, "sims.raw");
    ASSERT_EQ(reference.points.size(), 1u);
    EXPECT_EQ(reference.points[0].concentration, 1e17);
}
