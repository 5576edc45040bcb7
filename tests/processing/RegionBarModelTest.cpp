/*
 * Tests RegionBarModel, the text-field form of a region. loadRegion fills the fields and list
 * selections from a Region; a material missing from the list fails and zeroes the data's point
 * count. storeRegion reads the fields back into a Region and resolves materials through a
 * MaterialTable. It refuses an area it rejects with one "Bad Parameter in Toolbar:" message.
 * leadingNumber reads a number from the start of a field of limited width.
 */
#include <gtest/gtest.h>

#include "processing/MaterialTable.h"
#include "processing/RegionBarModel.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {
Region gaasRegion() {
    Region r;
    r.model = ThreeTerm;
    std::strcpy(r.material1, "GaAs");
    std::strcpy(r.material2, "GaAs");
    r.wettedArea = 0.19625;
    r.illuminatedArea = 0.1257;
    r.composition = 0.3;
    r.eac = true;
    return r;
}
} // namespace

TEST(RegionBarModel, LoadShowsTheRegionAndSelectsByPrefix) {
    RegionBarModel bar;
    bar.materials = {"GaAsP", "GaAs", "AlAs"};
    DataSet d;
    d.pointCount = 10;
    RecordingSink sink;
    ASSERT_TRUE(bar.loadRegion(gaasRegion(), d, sink));
    // 0.19625 is shown with four decimals, and the composition with three.
    EXPECT_EQ(bar.wettedText, "0.1963");
    EXPECT_EQ(bar.illuminatedText, "0.1257");
    EXPECT_EQ(bar.compositionText, "0.300");
    EXPECT_TRUE(bar.eacChecked);
    // ThreeTerm shows as modelChecked 2.
    EXPECT_EQ(bar.modelChecked, 2);
    EXPECT_EQ(bar.selection1, 0);  // "GaAsP" is the first entry beginning with "gaas"
    EXPECT_EQ(d.pointCount, 10);
}

TEST(RegionBarModel, LoadFailsOnAMaterialNotInTheList) {
    RegionBarModel bar;
    bar.materials = {"GaAs"};
    DataSet d;
    d.pointCount = 10;
    RecordingSink sink;
    Region r = gaasRegion();
    std::strcpy(r.material2, "InP");
    EXPECT_FALSE(bar.loadRegion(r, d, sink));
    // The failed load sets the point count to 0, down from 10.
    EXPECT_EQ(d.pointCount, 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "InP is not in list, \nEdit Halvenor.ini");
    EXPECT_EQ(sink.messages[0].caption, "Database Error");
    EXPECT_EQ(bar.wettedText, "0.1963");  // the fields keep what was set
}

TEST(RegionBarModel, StoreReadsTheFieldsAndChecksTheAreas) {
    RecordingSink sink;
    MaterialTable table(writeTemp("bar.ini", standardIni()), sink);
    struct Case {
        const char* wetted;
        const char* illuminated;
        const char* message;  // nullptr: accepted
    };
    // 0.001 is accepted and 0.0009 is refused. An empty or non-numeric field reads as 0 and is
    // refused. "  0.2xyz" reads its leading 0.2 and is accepted.
    const Case cases[] = {
        {"0.001", "0.001", nullptr},
        {"0.0009", "0.1", "Wetted Area"},
        {"", "0.1", "Wetted Area"},
        {"abc", "0.1", "Wetted Area"},
        {"0.2", "0", "Illuminated Area"},
        {"  0.2xyz", "0.15", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wetted) + " / " + c.illuminated);
        sink.messages.clear();
        RegionBarModel bar;
        bar.materials = {"GaAs", "AlAs"};
        // The lists give GaAs at 0 and AlAs at 1, so material1 becomes AlAs.
        bar.selection1 = 1;
        bar.selection2 = 0;
        bar.compositionText = "30";
        bar.wettedText = c.wetted;
        bar.illuminatedText = c.illuminated;
        bar.eacChecked = true;
        bar.modelChecked = 1;
        Region r;  // eac off, model 0
        r.wettedArea = 0.5;
        r.illuminatedArea = 0.25;
        // The result must match whether a message is expected.
        bool ok = bar.storeRegion(r, table, sink);
        EXPECT_EQ(ok, c.message == nullptr);
        EXPECT_STREQ(r.material1, "AlAs");
        EXPECT_EQ(r.composition, 30.0);  // stored as typed; the mix extrapolates
        EXPECT_NE(r.permittivity, 0.0);
        if (c.message) {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0].text, c.message);
            EXPECT_EQ(sink.messages[0].caption, "Bad Parameter in Toolbar:");
            EXPECT_FALSE(r.eac);  // a refused area stops before the switches
            EXPECT_EQ(r.model, 0);
            // The refused value never reaches the region; an accepted wetted area does.
            EXPECT_EQ(r.wettedArea, std::string(c.message) == "Wetted Area" ? 0.5 : leadingNumber(c.wetted, 9));
            EXPECT_EQ(r.illuminatedArea, 0.25);
        } else {
            EXPECT_TRUE(r.eac);
            EXPECT_EQ(r.model, 1);
        }
    }
}

TEST(RegionBarModel, LeadingNumberReadsLikeAtof) {
    EXPECT_EQ(leadingNumber("0.25abc", 9), 0.25);
    EXPECT_EQ(leadingNumber(" +1e-2", 9), 0.01);
    EXPECT_EQ(leadingNumber("x1", 9), 0.0);
    // Only the first 9 characters count, so "0.1234567891" reads as "0.1234567".
    EXPECT_EQ(leadingNumber("0.1234567891", 9), 0.1234567);  // the field holds 9 characters
}
