// Recipes on a session: fitting to a file of another length, the bar's rules on the
// regions, and a refused recipe that leaves everything as it was.

#include <gtest/gtest.h>

#include <cstring>

#include "processing/EndDepth.h"
#include "processing/HeadlessView.h"
#include "processing/RecipeApply.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Builds raw file bytes: a v3Header followed by count records. The etch charge grows by 1e6 per
// record, omega is for 3 kHz, and the imaginary admittance is ω·1e-9·(1+0.1i).
std::string pointsFile(int count) {
    std::string bytes = v3Header("GaAs 0", 0, 0, "0.2 0.15");
    constexpr double w = 2 * 3.141592653589793 * 3000;
    for (int i = 0; i < count; ++i) {
        V23Record r;
        r.etchCharge = 1000000u * static_cast<std::uint32_t>(i + 1);
        r.omega = static_cast<float>(w);
        // The imaginary parts use ω rounded to float, the same value stored in omega.
        r.admittance = {1e-6, static_cast<double>(static_cast<float>(w)) * 1e-9 * (1 + 0.1 * i)};
        r.admittanceSlope = {0, static_cast<double>(static_cast<float>(w)) * -2e-10};
        bytes += recordBytes(r);
    }
    return bytes;
}

// Members are built in declaration order: the session needs the sink, and the view needs the
// session, so this order must stay.
struct Session {
    RecordingSink sink;
    ProfileSession session;
    HeadlessView view;
    Session() : session(writeTemp("recipe.ini", standardIni()), sink), view(session) {}
    bool open(int count) { return session.openRawFile(writeTemp("recipe.raw", pointsFile(count)), view); }
};

RecipeRegion region(std::int32_t end, const char* mat1 = "GaAs", double wet = 0.2) {
    return {end, Series, true, mat1, "AlAs", 0.25, wet, 0.15, {}};
}

std::vector<std::int32_t> ends(const Recipe& r) {
    std::vector<std::int32_t> out;
    for (const RecipeRegion& k : r.regions) out.push_back(k.end);
    return out;
}

// Compares the counts, then the raw bytes of every point, so any change to a point shows, hidden
// marks included.
bool samePoints(const DataSet& a, const DataSet& b) {
    return a.pointCount == b.pointCount && a.visibleCount == b.visibleCount &&
           std::memcmp(a.points.get(), b.points.get(), sizeof(ProfilePoint) * static_cast<std::size_t>(a.pointCount)) == 0;
}

} // namespace

TEST(RecipeApply, FittingEndsTheLastRegionAtTheLastPointAndDropsWhatLiesPast) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> ends, hidden;
        std::int32_t points;
        std::vector<std::int32_t> fittedEnds, fittedHidden;
        const char* note;  // a part of the note, or "" for none
    };
    // Ends and hidden entries are 1-based point numbers. With 6 points, ends 4,6,10 drop region 3,
    // because it would start past point 6. Hidden point 5 of a 5-point file stays, and hidden
    // point 9 is dropped and named in the note.
    const Case cases[] = {
        {"same length", {4, 10}, {2, 10}, 10, {4, 10}, {2, 10}, ""},
        {"longer file", {4, 10}, {}, 30, {4, 30}, {}, ""},
        {"last region cut short", {4, 10}, {}, 6, {4, 6}, {}, ""},
        {"a boundary on the last point", {4, 6, 10}, {}, 6, {4, 6}, {},
         "Regions 3 of the recipe start past the last point (6)"},
        {"two regions past the end", {2, 4, 8, 10}, {}, 3, {2, 3}, {}, "Regions 3 to 4 of the recipe"},
        {"hidden points past the end", {10}, {1, 5, 9}, 5, {5}, {1, 5}, "were left out: 9."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Recipe r;
        for (std::int32_t end : k.ends) r.regions.push_back(region(end));
        r.hidden = k.hidden;
        // fitRecipe edits r in place and returns a note that is empty when nothing was dropped.
        // The note is checked only by substring.
        const std::string note = fitRecipe(r, k.points);
        EXPECT_EQ(ends(r), k.fittedEnds);
        EXPECT_EQ(r.hidden, k.fittedHidden);
        if (*k.note) EXPECT_NE(note.find(k.note), std::string::npos) << note;
        else EXPECT_EQ(note, "");
    }
}

TEST(RecipeApply, TheSessionsRecipeGivesTheSameProfileOnAnotherSession) {
    Session a;
    ASSERT_TRUE(a.open(12));
    Recipe r;
    r.regions = {region(5), {12, ThreeTerm, false, "InP", "InP", 0, 0.3, 0.25, {}}};
    r.forcedDepth = 4.0;
    r.resistance = 80;
    r.hidden = {3, 9};
    // The file has exactly 12 points, so fitting leaves the recipe as it is.
    ASSERT_TRUE(fitRecipe(r, 12).empty());
    ASSERT_TRUE(applyRecipe(r, a.session, a.view.bar));
    // 12 points with points 3 and 9 hidden leave 10 visible. Hidden numbers are 1-based, so point
    // 3 is index 2.
    EXPECT_EQ(a.session.data.visibleCount, 10);
    EXPECT_TRUE(isHidden(a.session.data.points[2]));
    EXPECT_EQ(a.session.state.regions.count(), 2);
    EXPECT_STREQ(a.session.state.regions[1].material1, "InP");
    EXPECT_TRUE(a.session.state.forceDepth);

    // What the session holds now is the recipe it was given.
    const Recipe written = recipeOfSession(a.session);
    EXPECT_EQ(written.regions, r.regions);
    EXPECT_EQ(written.forcedDepth, r.forcedDepth);
    EXPECT_EQ(written.resistance, r.resistance);
    EXPECT_EQ(written.hidden, r.hidden);

    // A second session opened on the same file content must reproduce the points byte for byte and
    // the same region table text.
    Session b;
    ASSERT_TRUE(b.open(12));
    ASSERT_TRUE(applyRecipe(written, b.session, b.view.bar));
    EXPECT_TRUE(samePoints(a.session.data, b.session.data));
    EXPECT_EQ(a.session.regionTableText, b.session.regionTableText);
    EXPECT_TRUE(a.sink.messages.empty());
    EXPECT_TRUE(b.sink.messages.empty());
}

TEST(RecipeApply, ARefusedRecipeChangesNothing) {
    struct Case {
        const char* what;
        RecipeRegion second;
        const char* caption;
        const char* text;
    };
    // The material case fails at the INI lookup. The wetted area 0.0009 lies just below the 0.001
    // the bar accepts.
    const Case cases[] = {
        {"material missing from the INI", region(8, "GaN"), "Database Error", "GaN is not in list, \nEdit Halvenor.ini"},
        {"wetted area the bar refuses", region(8, "GaAs", 0.0009), "Bad Parameter in Toolbar:", "Wetted Area"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Session s;
        ASSERT_TRUE(s.open(8));
        // Opened on the same file and never changed, this session is the reference for "nothing
        // changed". That includes hidden point 2, which the refused recipe must not apply.
        Session untouched;
        ASSERT_TRUE(untouched.open(8));
        Recipe r;
        r.regions = {region(3), k.second};
        r.forcedDepth = 1.0;
        r.hidden = {2};
        EXPECT_FALSE(applyRecipe(r, s.session, s.view.bar));
        // A refusal reports exactly one message.
        ASSERT_EQ(s.sink.messages.size(), 1u);
        EXPECT_EQ(s.sink.messages[0].caption, k.caption);
        EXPECT_EQ(s.sink.messages[0].text, k.text);
        EXPECT_TRUE(samePoints(s.session.data, untouched.session.data));
        EXPECT_EQ(recipeOfSession(s.session), recipeOfSession(untouched.session));
    }
}

TEST(RecipeApply, EndsAsDepthsKeepAPointNumberWhereNoDepthGivesTheSplit) {
    // Small etch steps and a capacitance that jumps at point 6: the depletion depth
    // drops more than the etch goes on, so the depth steps back after point 5.
    std::string bytes = v3Header("GaAs 0", 0, 0, "0.2 0.15");
    constexpr double w = 2 * 3.141592653589793 * 3000;
    for (int i = 0; i < 10; ++i) {
        V23Record r;
        // Etch steps are 1000 per point instead of 1e6, so the etch advances little between
        // points.
        r.etchCharge = 1000u * static_cast<std::uint32_t>(i + 1);
        r.omega = static_cast<float>(w);
        // The imaginary admittance jumps fivefold from index 5 (point 6) on.
        r.admittance = {1e-6, static_cast<double>(static_cast<float>(w)) * (i < 5 ? 1e-9 : 5e-9)};
        r.admittanceSlope = {0, static_cast<double>(static_cast<float>(w)) * -2e-10};
        bytes += recordBytes(r);
    }
    struct Case {
        const char* what;
        std::vector<std::int32_t> hidden;
        std::vector<bool> byDepth;  // per region
        const char* kept;
    };
    const Case cases[] = {
        {"the depth steps back after region 1", {}, {false, true, true}, "region 1"},
        {"and region 2's last point is hidden", {8}, {false, false, true}, "regions 1 and 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        ASSERT_TRUE(s.session.openRawFile(writeTemp("stepback.raw", bytes), s.view));
        Recipe r;
        r.regions = {region(5), region(8), region(10)};
        r.hidden = c.hidden;
        ASSERT_TRUE(applyRecipe(r, s.session, s.view.bar));
        const DataSet& data = s.session.data;
        // Precondition of both cases: point 6 lies shallower than point 5.
        ASSERT_LT(data.points[5].depth, data.points[4].depth);
        // A copy taken before useEndDepths, to show afterwards that it leaves the points
        // untouched.
        const std::unique_ptr<ProfilePoint[]> before(new ProfilePoint[10]);
        std::copy(data.points.get(), data.points.get() + 10, before.get());

        Recipe written = recipeOfSession(s.session);
        // Region 1 ends at point 5, and the next point is shallower, so no depth separates them
        // and region 1 keeps its point number. In the second case point 8 is hidden, and region 2
        // keeps its number too.
        useEndDepths(written, s.session);
        for (std::size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k + 1);
            EXPECT_EQ(written.regions[k].endDepth.has_value(), c.byDepth[k]);
            if (!c.byDepth[k]) {
                EXPECT_EQ(written.regions[k].end, r.regions[k].end);
            }
        }
        // regionsEndingAtPoints names the regions that kept a point number.
        EXPECT_EQ(regionsEndingAtPoints(written), c.kept);
        EXPECT_EQ(std::memcmp(before.get(), data.points.get(), sizeof(ProfilePoint) * 10), 0);

        // Applied back, the mixed recipe gives the same split.
        Session again;
        ASSERT_TRUE(again.session.openRawFile(writeTemp("stepback.raw", bytes), again.view));
        ASSERT_TRUE(applyRecipe(written, again.session, again.view.bar));
        for (std::int32_t k = 0; k < 3; ++k) EXPECT_EQ(again.session.state.regions[k].endPoint, s.session.state.regions[k].endPoint);
        EXPECT_TRUE(samePoints(again.session.data, s.session.data));
    }
}
