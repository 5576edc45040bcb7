/*
 * Drives ProfileSession end to end. Each test writes an INI and a raw file to temp, opens the file
 * through a HeadlessView, and checks the depth and concentration of every point against
 * closed-form expectations. A point's depth is its accumulated etched depth plus a depletion
 * depth. The etched part of each step is the charge step divided by the region's factor, area and
 * kFaraday. Other tests cover splitting regions, area compensation, forced total depth, hidden and
 * non-finite points, and opens that fail while the previous profile must stay. Version-4 results
 * worked out in blocks must match the point-by-point evaluator bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

#include <sys/stat.h>

#include "processing/ProfileSession.h"
#include "processing/HeadlessView.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Used as each record's omega, so the Parallel model gets capacitance c back from the imaginary
// admittance.
constexpr double kW = 2 * 3.141592653589793 * 3000;
constexpr double kFaraday = 9648670.0;
// These follow the factor MaterialTable derives for each entry: first number × fourth ÷ third.
const double kGaAsFactor = 2 * 5.317 / 144.64;
const double kAlAsFactor = 2 * 3.76 / 101.9;

// A Parallel-model point of capacitance c and slope dc.
V23Record point(std::uint32_t charge, double c, double dc) {
    V23Record r;
    r.etchCharge = charge;
    r.omega = static_cast<float>(kW);
    // The imaginary part uses omega after rounding to float, the same value stored in r.omega.
    // Dividing it back by the stored omega then gives c, not c shifted by the rounding of kW. The
    // real part, 1e-6, is a small conductance the Parallel capacitance does not use.
    r.admittance = {1e-6, static_cast<double>(static_cast<float>(kW)) * c};
    r.admittanceSlope = {0, static_cast<double>(static_cast<float>(kW)) * dc};
    return r;
}

struct Session {
    RecordingSink sink;
    ProfileSession session;
    HeadlessView view;
    explicit Session(const std::string& ini = standardIni())
        : session(writeTemp("session.ini", ini), sink), view(session) {}
    bool open(const std::string& bytes, const std::string& name = "s.raw") {
        return session.openRawFile(writeTemp(name, bytes), view);
    }
    const ProfilePoint& p(int i) const { return session.data.points[i]; }
};

// These are the expected formulas. Depletion depth falls as 1/C. Concentration takes the sign of
// dc, so the falling slope used throughout gives negative values.
double depletion(double eps, double area, double c) { return area * eps * 8.85419e-10 / c; }
double carriers(double eps, double area, double c, double dc) {
    return c * c * c * 100.0 / (dc * eps * area * area * 1.602192e-19 * 8.85419e-12);
}

// Charges step by 1e6 from start, capacitance rises from 1.0 to 1.4 nF in 0.1 nF steps, and every
// slope is -2e-10.
std::string fivePoints(const std::string& header, std::uint32_t start = 0) {
    std::string bytes = header;
    for (int i = 0; i < 5; ++i)
        bytes += recordBytes(point(start + 1000000u * (i + 1), 1e-9 * (1 + 0.1 * i), -2e-10));
    return bytes;
}

} // namespace

// After the open, the point and region readouts are one-based (5 and 1), while currentPoint and
// currentRegion stay zero-based (4 and 0). For point 0, the etched depth is 1e6 / (0.0735 × 0.2 ×
// 9648670), about 7.05. The wetted area of 0.2 is used for both the etch and the depletion.
TEST(ProfileSession, ResetComputesDepthAndConcentration) {
    Session s;
    ASSERT_TRUE(s.open(fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
    EXPECT_TRUE(s.sink.messages.empty());
    EXPECT_EQ(s.view.title, "Reprocessing [s.raw]");
    EXPECT_EQ(s.view.pointReadout, 5);
    EXPECT_EQ(s.view.regionReadout, 1);
    EXPECT_EQ(s.session.state.currentPoint, 4);
    EXPECT_EQ(s.session.state.currentRegion, 0);
    EXPECT_EQ(s.session.state.regions.count(), 1);
    EXPECT_EQ(s.session.state.regions[0].endPoint, 4);
    EXPECT_EQ(s.view.autoScales, 1);
    for (int i = 0; i < 5; ++i) {
        double c = 1e-9 * (1 + 0.1 * i);
        double etched = 1000000.0 * (i + 1) / (kGaAsFactor * 0.2 * kFaraday);
        EXPECT_NEAR(s.p(i).depth, etched + depletion(12.9, 0.2, c), 1e-5) << i;
        EXPECT_NEAR(s.p(i).concentration, carriers(12.9, 0.2, c, -2e-10), std::fabs(s.p(i).concentration) * 1e-5);
        EXPECT_LT(s.p(i).concentration, 0);  // a falling capacitance is n-type here
    }
    EXPECT_EQ(s.session.regionTableText,
              "Reg  End Mat1       +% Mat2    model  EAC  A-wet  A-ill\r\n  1    5 GaAs      0.0 GaAs    Parall Off 0.2000 0.1500\r\n");
}

// The first point counts its charge from zero. The second step is 5 − 4294967290, taken mod 2^32,
// which is 11. The expected charge is therefore 4294967290 + 11 = 4294967301.
TEST(ProfileSession, WrappedCounterStepsByTheUnsignedDifference) {
    Session s;
    std::string bytes = v3Header("GaAs 0", 0, 0, "0.2 0.15");
    bytes += recordBytes(point(4294967290u, 1e-9, -2e-10));
    bytes += recordBytes(point(5u, 1e-9, -2e-10));
    ASSERT_TRUE(s.open(bytes));
    // Near 2^32 counts the depth is ~30000 um, where a float resolves ~0.004 um; a signed
    // or floating difference would instead drop the depth by all of it.
    double divisor = kGaAsFactor * 0.2 * kFaraday;
    EXPECT_NEAR(s.p(1).depth, 4294967301.0 / divisor + depletion(12.9, 0.2, 1e-9), 0.01);
}

TEST(ProfileSession, ForcedDepthScalesTheEtchedPartOnly) {
    Session s;
    ASSERT_TRUE(s.open(fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
    std::vector<double> etched;
    for (int i = 0; i < 5; ++i) etched.push_back(1000000.0 * (i + 1) / (kGaAsFactor * 0.2 * kFaraday));
    s.session.state.forceDepth = true;
    s.session.state.forcedDepth = 10.0;
    s.session.reprocessProfile(s.view);
    // The scale makes the last etched depth equal the forced 10.0. The total is read as a float,
    // as the cast here mirrors. Depletion depths are added after scaling and are not scaled.
    double factor = 10.0 / static_cast<float>(etched[4]);
    for (int i = 0; i < 5; ++i) {
        double w = depletion(12.9, 0.2, 1e-9 * (1 + 0.1 * i));
        EXPECT_NEAR(s.p(i).depth, factor * etched[i] + w, 1e-5) << i;
    }
    EXPECT_NEAR(s.p(4).depth, 10.0 + depletion(12.9, 0.2, 1.4e-9), 1e-5);
}

TEST(ProfileSession, SplitRegionsAccumulateWithTheirOwnDivisors) {
    Session s;
    ASSERT_TRUE(s.open(fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
    Region second = s.session.state.regions[0];
    s.session.state.regions[0].endPoint = 1;
    std::strcpy(second.material1, "AlAs");
    std::strcpy(second.material2, "AlAs");
    s.session.materials.applyMaterials(second);
    s.session.state.regions.append(second);
    s.session.recomputeProfile();
    // Each charge step is divided by the factor of the region its point belongs to. Points 0–1 use
    // the GaAs divisor, and the three 1e6 steps into points 2–4 use the AlAs divisor. Depletion at
    // each point uses that region's permittivity: 12.9 for point 1 and 10.1 for point 4.
    double atBoundary = 2000000.0 / (kGaAsFactor * 0.2 * kFaraday);
    double last = atBoundary + 3000000.0 / (kAlAsFactor * 0.2 * kFaraday);
    EXPECT_NEAR(s.p(4).depth, last + depletion(10.1, 0.2, 1.4e-9), 1e-5);
    EXPECT_NEAR(s.p(1).depth, atBoundary + depletion(12.9, 0.2, 1.1e-9), 1e-5);
}

TEST(ProfileSession, CompensationOfVersions2And3) {
    Session s;
    ASSERT_TRUE(s.open(fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
    // Region 0 uncompensated (points 0-1), region 1 with EAC (2-3), region 2 without (4).
    RegionTable& t = s.session.state.regions;
    Region base = t[0];
    t[0].endPoint = 1;
    Region eac = base, after = base;
    eac.endPoint = 3;
    eac.eac = true;
    after.endPoint = 4;
    t.append(eac);
    t.append(after);
    s.session.recomputeProfile();

    // The excess is f times the capacitance and slope at point 2, the first point of the
    // compensated region. It is subtracted from both C and dC there. The step into point 2 already
    // uses the illuminated area of 0.15, while the two earlier steps used the wetted area of 0.2.
    const double f = 0.25, c2 = 1.2e-9, dc = -2e-10;
    const double excessC = f * c2, excessDc = f * dc;
    double etched = 2000000.0 / (kGaAsFactor * 0.2 * kFaraday);
    etched += 1000000.0 / (kGaAsFactor * 0.15 * kFaraday);
    EXPECT_NEAR(s.p(2).depth, etched + depletion(12.9, 0.15, c2 - excessC), 1e-5);
    EXPECT_NEAR(s.p(3).concentration, carriers(12.9, 0.15, 1.3e-9 - excessC, dc - excessDc),
                std::fabs(s.p(3).concentration) * 1e-5);
    // After the compensated region: illuminated area, but no subtraction.
    etched += 2000000.0 / (kGaAsFactor * 0.15 * kFaraday);
    // Point 4's region has no EAC, yet its step and depletion still use 0.15, with the raw
    // capacitance of 1.4e-9 left whole.
    EXPECT_NEAR(s.p(4).depth, etched + depletion(12.9, 0.15, 1.4e-9), 1e-5);
    EXPECT_NEAR(s.p(4).concentration, carriers(12.9, 0.15, 1.4e-9, dc), std::fabs(s.p(4).concentration) * 1e-5);
}

// Hidden points keep kHiddenDepth through a reprocess, while the visible ones are recomputed with
// AlAs. visibleCount is set by hand because hidePoint only marks the point.
TEST(ProfileSession, HiddenPointsStayHiddenThroughReprocessUntilReset) {
    Session s;
    ASSERT_TRUE(s.open(fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
    const float gaAsDepth = s.p(2).depth;
    hidePoint(s.session.data.points[1]);
    hidePoint(s.session.data.points[3]);
    s.session.data.visibleCount = 3;

    s.view.bar.selection1 = s.view.bar.selection2 = 1;  // AlAs: every depth changes
    s.session.reprocessProfile(s.view);
    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(isHidden(s.p(i)));
        EXPECT_EQ(s.p(i).depth, kHiddenDepth);
    }
    EXPECT_EQ(s.session.data.visibleCount, 3);
    const float alAsDepth = s.p(2).depth;
    EXPECT_NE(alAsDepth, gaAsDepth);  // the visible points were recomputed

    // Showing them again recomputes their depths with the current parameters.
    ASSERT_TRUE(s.session.recomputeShowingHidden());
    // recomputeShowingHidden brings back both points and leaves point 2's AlAs depth unchanged.
    // resetProfile later returns every point to the header's GaAs values.
    EXPECT_FALSE(isHidden(s.p(1)));
    EXPECT_GT(s.p(1).depth, 0);
    EXPECT_EQ(s.p(2).depth, alAsDepth);
    EXPECT_EQ(s.session.data.visibleCount, 5);

    // Reset reads the header again: every point shows with the header's material.
    hidePoint(s.session.data.points[1]);
    s.session.data.visibleCount = 4;
    ASSERT_TRUE(s.session.resetProfile(s.view));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(isHidden(s.p(i))) << i;
    EXPECT_EQ(s.session.data.visibleCount, 5);
    EXPECT_EQ(s.p(2).depth, gaAsDepth);
}

// nonFiniteCount and firstNonFinite are rebuilt at each recompute from visible points only, so
// with both zero-capacitance points hidden the warning text is empty.
TEST(ProfileSession, HiddenPointsThatAreNotFiniteAreNotReported) {
    // Zero capacitance leaves points 1 and 2 without a finite depth; hiding both
    // leaves nothing to warn about after the next recompute.
    Session s;
    std::string bytes = v3Header("GaAs 0", 0, 0, "0.2 0.15");
    for (int i = 0; i < 4; ++i) bytes += recordBytes(point(1000000u * (i + 1), i < 2 ? 0.0 : 1e-9, -2e-10));
    ASSERT_TRUE(s.open(bytes));
    ASSERT_EQ(s.session.data.nonFiniteCount, 2);
    hidePoint(s.session.data.points[0]);
    hidePoint(s.session.data.points[1]);
    s.session.data.visibleCount = 2;
    s.session.reprocessProfile(s.view);
    EXPECT_EQ(s.session.data.nonFiniteCount, 0);
    EXPECT_EQ(s.session.data.firstNonFinite, -1);
    EXPECT_EQ(s.session.nonFiniteWarning(), "");
}

// A wetted area of "0" gives one "Wetted Area" message and leaves the region's 0.2 in place. The
// bar's materials are still stored and the recompute still runs. The second autoScale is this
// reprocess; the first was the open.
TEST(ProfileSession, ReprocessStoresTheBarAndRecomputesEvenAfterARefusedArea) {
    Session s;
    ASSERT_TRUE(s.open(fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15"))));
    float before = s.p(4).depth;
    s.view.bar.wettedText = "0";
    s.view.bar.selection1 = s.view.bar.selection2 = 1;  // AlAs
    s.session.reprocessProfile(s.view);
    ASSERT_EQ(s.sink.messages.size(), 1u);
    EXPECT_EQ(s.sink.messages[0].text, "Wetted Area");
    EXPECT_STREQ(s.session.state.regions[0].material1, "AlAs");
    // The refused area never reaches the region; the recompute runs with the rest.
    EXPECT_EQ(s.session.state.regions[0].wettedArea, 0.2);
    EXPECT_TRUE(std::isfinite(s.p(4).depth));
    EXPECT_NE(s.p(4).depth, before);
    EXPECT_EQ(s.view.autoScales, 2);
}

// A header with no records still gives one region, whose endPoint of -1 covers no points.
TEST(ProfileSession, FileWithoutRecords) {
    Session s;
    ASSERT_TRUE(s.open(v4Header()));
    EXPECT_EQ(s.session.data.pointCount, 0);
    ASSERT_EQ(s.session.state.regions.count(), 1);
    EXPECT_EQ(s.session.state.regions[0].endPoint, -1);
    EXPECT_EQ(s.view.pointReadout, 0);
}

// Each case first sets up a reprocessed profile from good.raw with AlAs. A failed open must leave
// every part of that state as it was: file, version, title, graph resets, regions, table text and
// depths. The bar must show the current region again, with the area formatted to four decimals.
TEST(ProfileSession, AFileThatCannotBeOpenedChangesNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string lastMessage;
    };
    const Case cases[] = {
        {"material not in the lists", fivePoints(v3Header("GaSb 0")), "GaSb is not in list, \nEdit Halvenor.ini"},
        {"version not supported", "ETCH.RAW 7\nx\n" + std::string(300, ' '), "Version not supported"},
        {"wrong file type", "NOT.ETCH 3\n" + std::string(300, ' '), "NOT.ETCH"},
        {"empty file", "", "Can't read header ident."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        ASSERT_TRUE(s.open(fivePoints(v3Header("GaAs 0", 0, 0, "0.2 0.15")), "good.raw"));
        s.view.bar.selection1 = s.view.bar.selection2 = 1;  // AlAs, then a Reprocess
        s.session.reprocessProfile(s.view);
        const float depth = s.p(3).depth;
        const std::string table = s.session.regionTableText;
        const std::string info = s.session.rawFile.informationText();
        const int resets = s.view.resets;

        // Only the last message is checked, as a failed open can report more than one message
        // before stopping.
        EXPECT_FALSE(s.open(c.bytes, "bad.raw"));
        ASSERT_FALSE(s.sink.messages.empty());
        EXPECT_EQ(s.sink.messages.back().text, c.lastMessage);
        EXPECT_TRUE(s.session.rawFile.isOpen());
        EXPECT_STREQ(s.session.rawFile.header.fileName, "good.raw");
        EXPECT_EQ(s.session.rawFile.informationText(), info);
        EXPECT_EQ(s.session.state.version, 3);
        EXPECT_EQ(s.view.title, "Reprocessing [good.raw]");
        EXPECT_EQ(s.view.resets, resets);  // the graph keeps its mode and scales
        ASSERT_EQ(s.session.state.regions.count(), 1);
        EXPECT_STREQ(s.session.state.regions[0].material1, "AlAs");
        EXPECT_EQ(s.session.regionTableText, table);
        ASSERT_EQ(s.session.data.pointCount, 5);
        EXPECT_EQ(s.p(3).depth, depth);
        EXPECT_EQ(s.view.bar.wettedText, "0.2000");  // the bar shows the current region again
        EXPECT_EQ(s.view.bar.selection1, 1);
        s.session.reprocessProfile(s.view);  // and still reads the previous file
        EXPECT_EQ(s.p(3).depth, depth);
    }
}

// With no earlier file, a material missing from the INI gives two messages and opens nothing. The
// regions are empty, the title shows "[empty]" and the view is invalidated at least once. Compare
// this with the single "not in list" message when a profile is already open.
TEST(ProfileSession, MaterialMissingFromTheListWithNoFileBeforeOpensNothing) {
    Session s;
    ASSERT_FALSE(s.open(fivePoints(v3Header("GaSb 0")), "bad.raw"));
    ASSERT_EQ(s.sink.messages.size(), 2u);
    EXPECT_EQ(s.sink.messages[0].text, "Can't find GaSb in Halvenor.ini");
    EXPECT_EQ(s.sink.messages[1].caption, "Database Error");
    EXPECT_EQ(s.session.data.pointCount, 0);
    EXPECT_TRUE(s.session.state.regions.empty());
    EXPECT_FALSE(s.session.rawFile.isOpen());
    EXPECT_EQ(s.view.title, "Reprocessing [empty]");
    EXPECT_GE(s.view.invalidations, 1);
}

// Each path fails before any header is read, with exactly one message under the caption "Can't
// open .raw file:". A fifo must be refused rather than opened, since opening it could block. The
// profile from the first open is then reprocessed unchanged.
TEST(ProfileSession, UnopenableFileKeepsThePreviousProfile) {
    Session s;
    ASSERT_TRUE(s.open(fivePoints(v3Header())));
    const std::string folder = (tempDir() / "folder.raw").string();
    std::filesystem::create_directories(folder);
    const std::string fifo = (tempDir() / "fifo.raw").string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/x.raw", "/nonexistent/x.raw"},
        {folder, folder + " is a folder"},
        {fifo, fifo + " is not a regular file"},  // refused, not waited on
        {"/dev/null", "/dev/null is not a regular file"},
    };
    const float depth = s.p(3).depth;
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        s.sink.messages.clear();
        EXPECT_FALSE(s.session.openRawFile(path, s.view));
        ASSERT_EQ(s.sink.messages.size(), 1u);
        EXPECT_EQ(s.sink.messages[0].text, text);
        EXPECT_EQ(s.sink.messages[0].caption, "Can't open .raw file:");
        EXPECT_TRUE(s.session.rawFile.isOpen());
        s.session.reprocessProfile(s.view);  // still reads the previous file
        EXPECT_EQ(s.p(3).depth, depth);
    }
    std::filesystem::remove(fifo);
}

// Region 0 has EAC and captures its excess at point 0. Region 1 has none but still subtracts that
// excess from point 3.
TEST(ProfileSession, Version4CompensationContinuesIntoLaterRegions) {
    Session s;
    std::string bytes = v4Header("GaAs", 0, 0.2, 0.15);
    for (int i = 0; i < 4; ++i) {
        V4Record r;
        r.etchCharge = 1000000u * (i + 1);
        r.omega = 2e4f;
        r.modulationVoltage = 0.1f;
        float c = 1e-9f * static_cast<float>(1 + i);
        r.admittance = {0, 2e4f * c};
        r.admittanceLow = {0, 2e4f * c * 1.01f};
        r.admittanceHigh = {0, 2e4f * c * 0.99f};
        bytes += recordBytes(r);
    }
    ASSERT_TRUE(s.open(bytes));
    RegionTable& t = s.session.state.regions;
    Region second = t[0];
    t[0].endPoint = 1;
    t[0].eac = true;
    second.eac = false;
    t.append(second);
    s.session.recomputeProfile();
    // Captured at point 0 from C = 1e-9; point 3 (region without EAC) still subtracts it.
    const double c0 = static_cast<double>(2e4f * 1e-9f) / 2e4f;
    const double c3 = static_cast<double>(2e4f * (1e-9f * 4)) / 2e4f;
    double etchedRegion0 = 2000000.0 / (kGaAsFactor * 0.15 * kFaraday);
    double etched = etchedRegion0 + 2000000.0 / (kGaAsFactor * 0.2 * kFaraday);
    // Region 0's two steps are etched with the illuminated area of 0.15 and region 1's with the
    // wetted area of 0.2. Point 3's depletion divides the compensated capacitance by 0.15.
    EXPECT_NEAR(s.p(3).depth, etched + 12.9 * 8.85419e-10 / ((c3 - 0.25 * c0) / 0.15), 1e-4);
}

// A region of 3000 points, followed by an EAC region of 2000 points, gives blocks that cross the
// region change. Each concentration is compared as raw float bits, so any rounding difference
// fails.
TEST(ProfileSession, Version4BlocksGiveThePointByPointResults) {
    // Long regions run through the evaluator a block at a time; every model, across
    // block boundaries and with compensation armed mid-file, must give exactly what
    // the evaluator gives point by point.
    for (ModelKind model : {Parallel, Series, ThreeTerm}) {
        SCOPED_TRACE(model);
        Session s;
        std::string bytes = v4Header("GaAs", model, 0.2, 0.15);
        std::vector<V4Record> records;
        for (int i = 0; i < 5000; ++i) {
            V4Record r;
            r.etchCharge = 1000u * static_cast<std::uint32_t>(i + 1);
            r.omega = 2e4f;
            r.modulationVoltage = 0.1f;
            r.seriesResistance = 30.0f;
            float c = 1e-9f * (1.0f + 0.3f * std::sin(static_cast<float>(i) * 0.01f));
            r.capacitance3Term = c;
            r.admittance = {3e-6f, 2e4f * c};
            r.admittanceLow = {3e-6f, 2e4f * c * 1.003f};
            r.admittanceHigh = {3e-6f, 2e4f * c * 0.997f};
            // An infinite admittance needs the library's full complex division (its
            // reciprocal is 0, not NaN): the block that holds it must still give the
            // point-by-point bits.
            if (i == 2500) r.admittanceLow = {std::numeric_limits<float>::infinity(), 0.0f};
            records.push_back(r);
            bytes += recordBytes(r);
        }
        ASSERT_TRUE(s.open(bytes));
        RegionTable& t = s.session.state.regions;
        Region second = t[0];
        t[0].endPoint = 2999;
        second.eac = true;
        t.append(second);
        s.session.recomputeProfile();

        ModulatedAdmittanceModel m;
        m.reset();
        for (int i = 0; i < 5000; ++i) {
            // setRegion is called only where a region starts, matching the session's region
            // boundaries at points 0 and 3000.
            if (i == 0) m.setRegion(t[0]);
            if (i == 3000) m.setRegion(t[1]);
            const std::string bytes = recordBytes(records[static_cast<std::size_t>(i)]);
            m.setPoint(modulatedPointOf(decodeRecordV4(reinterpret_cast<const unsigned char*>(bytes.data()))));
            // For each point the reference calls depletionDepth before concentration, and the
            // session's results are held to the values this order gives.
            m.depletionDepth(model);
            const float n = static_cast<float>(m.concentration(model));
            ASSERT_EQ(std::bit_cast<std::uint32_t>(s.p(i).concentration), std::bit_cast<std::uint32_t>(n))
                << "point " << i << ": " << s.p(i).concentration << " against " << n;
        }
        // The second region turns on EAC partway through the file, so compensation must end up
        // active by the last point.
        EXPECT_EQ(m.compensation.state(), ExcessAreaCompensation::Active);
    }
}

TEST(ProfileSession, DepthsAreRightAcrossTheWorkingBlocks) {
    // Depths are written a block of points at a time when no total depth is forced, and
    // after the last point when one is. Points with the same capacitance and the same
    // etch step must step evenly in depth across every block boundary, hidden points
    // must stay hidden there, and a tail no region covers must stay at zero (without a
    // forced depth: with one, such a tail makes the total depth zero and is refused).
    constexpr int n = 10000;
    // The hidden indices lie on both sides of 4096 and 8192, plus 8999 just before the last
    // covered point. This puts hidden points at several possible block edges.
    const std::vector<int> hidden = {4095, 4096, 8191, 8192, 8999};
    for (int version : {3, 4}) {
        for (bool forced : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "version " << version << (forced ? ", forced" : ""));
            std::string bytes = version == 3 ? v3Header("GaAs 0", 0, 0, "0.2 0.15") : v4Header("GaAs", 0, 0.2, 0.15);
            for (int i = 0; i < n; ++i) {
                const std::uint32_t charge = 1000u * static_cast<std::uint32_t>(i + 1);
                if (version == 3) {
                    bytes += recordBytes(point(charge, 1e-9, -2e-10));
                } else {
                    V4Record r;
                    r.etchCharge = charge;
                    r.omega = 2e4f;
                    r.modulationVoltage = 0.1f;
                    r.admittance = {3e-6f, 2e-5f};
                    r.admittanceLow = {3e-6f, 2.01e-5f};
                    r.admittanceHigh = {3e-6f, 1.99e-5f};
                    bytes += recordBytes(r);
                }
            }
            // Without a forced depth, points 9001–9999 lie past the only region's end and must
            // stay at zero.
            const int lastCovered = forced ? n - 1 : 9000;
            Session s;
            ASSERT_TRUE(s.open(bytes));
            s.session.state.regions[0].endPoint = lastCovered;
            for (int k : hidden) hidePoint(s.session.data.points[k]);
            s.session.state.forceDepth = forced;
            s.session.state.forcedDepth = 7.5;
            ASSERT_TRUE(s.session.recomputeProfile());

            // The etched depth of point i is (i + 1) steps; the depletion depth is the
            // same at every point, so X = scale * (i + 1) * step + W.
            const double step = 1000.0 / (kGaAsFactor * 0.2 * kFaraday);
            // For example, step ≈ 1000 / (0.0735 × 0.2 × 9648670) ≈ 0.00705, so step × n ≈ 70.5
            // and the forced scale is about 7.5 / 70.5 ≈ 0.106. The float cast mirrors the
            // session's float total.
            const double scale = forced ? 7.5 / static_cast<float>(step * n) : 1.0;
            // Every point has the same capacitance, so the depletion depth w is read once from
            // point 0 and taken as the same everywhere.
            const double w = s.p(0).depth - scale * step;
            ASSERT_GT(w, 0.0);
            for (int i = 0; i < n; ++i) {
                if (std::find(hidden.begin(), hidden.end(), i) != hidden.end()) {
                    ASSERT_EQ(s.p(i).depth, kHiddenDepth) << "point " << i;
                } else if (i > lastCovered) {
                    ASSERT_EQ(s.p(i).depth, 0.0f) << "point " << i;
                } else {
                    // The tolerance is relative to the deepest point, so float rounding in large
                    // accumulated depths does not fail the check.
                    ASSERT_NEAR(s.p(i).depth, scale * step * (i + 1) + w, 2e-6 * (scale * step * n + w)) << "point " << i;
                }
            }
            EXPECT_EQ(s.session.data.visibleCount, n - static_cast<int>(hidden.size()));
            EXPECT_EQ(s.session.data.nonFiniteCount, 0);
        }
    }
}
