/*
 * Tests RegionTable, a growable array of Region records, along with one region's excess fraction.
 * Growth is traced by appending 20000 regions and logging each capacity change. setSize and clear
 * are judged by capacity, and insertAt and removeAt by the order of endPoint values they leave.
 */
#include <gtest/gtest.h>

#include "data/Region.h"

using namespace tarvonel;

namespace {
Region regionEnding(int end) {
    Region r;
    r.endPoint = end;
    return r;
}
} // namespace

TEST(RegionTable, GrowthStepIsAnEighthBetweenFourAndOneThousandTwentyFour) {
    RegionTable t;
    std::vector<std::pair<int, int>> growth;  // count before growing, capacity after
    int lastCapacity = 0;
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(t.append(regionEnding(i)));
        if (t.capacity() != lastCapacity) {
            growth.emplace_back(t.count() - 1, t.capacity());
            lastCapacity = t.capacity();
        }
    }
    ASSERT_GE(growth.size(), 3u);
    EXPECT_EQ(growth[0], std::make_pair(0, 4));   // at least 4
    EXPECT_EQ(growth[1], std::make_pair(4, 8));
    for (std::size_t k = 1; k < growth.size(); ++k) {
        int before = growth[k].first;
        int step = growth[k].second - growth[k - 1].second;
        // Each step adds one eighth of the count before growing, clamped to between 4 and 1024: at
        // count 80 the step is 10, at 16 it is 4, and at 9000 it is 1024.
        EXPECT_EQ(step, std::min(std::max(before / 8, 4), 1024)) << "at count " << before;
    }
    EXPECT_EQ(t[19999].endPoint, 19999);
}

TEST(RegionTable, SetSizeJumpsStraightToALargerRequestAndZeroFills) {
    RegionTable t;
    ASSERT_TRUE(t.append(regionEnding(5)));
    ASSERT_TRUE(t.setSize(100));
    EXPECT_EQ(t.capacity(), 100);
    EXPECT_EQ(t[0].endPoint, 5);
    EXPECT_EQ(t[99].endPoint, 0);
    EXPECT_EQ(t[99].wettedArea, 0.0);
    ASSERT_TRUE(t.setSize(10));
    EXPECT_EQ(t.capacity(), 100);  // never shrinks while in use
    t.clear();
    EXPECT_EQ(t.capacity(), 0);
    EXPECT_TRUE(t.empty());
}

TEST(RegionTable, InsertAndRemoveKeepOrder) {
    RegionTable t;
    for (int e : {10, 20, 30}) t.append(regionEnding(e));
    ASSERT_TRUE(t.insertAt(1, regionEnding(15)));
    // t[3] is a reference into the table itself; the expected order shows that the value 30
    // arrives intact even though the elements shift.
    ASSERT_TRUE(t.insertAt(0, t[3]));  // an element of the table itself
    std::vector<int> ends;
    for (const Region& r : t) ends.push_back(r.endPoint);
    EXPECT_EQ(ends, (std::vector<int>{30, 10, 15, 20, 30}));
    t.removeAt(1);
    t.removeAt(3);
    ends.clear();
    for (const Region& r : t) ends.push_back(r.endPoint);
    EXPECT_EQ(ends, (std::vector<int>{30, 15, 20}));
    EXPECT_FALSE(t.insertAt(7, regionEnding(1)));
}

TEST(Region, ExcessFraction) {
    Region r;
    r.wettedArea = 0.2;
    r.illuminatedArea = 0.15;
    // The expected 0.25 equals (0.2 - 0.15) / 0.2; equal areas give exactly 0.
    EXPECT_DOUBLE_EQ(r.excessFraction(), 0.25);
    r.illuminatedArea = 0.2;
    EXPECT_EQ(r.excessFraction(), 0.0);
}
