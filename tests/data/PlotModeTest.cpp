// The plot-mode table: every mode has its own row, and the names and command ids by
// which the menu and the batch tool find a mode lead back to it.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/PlotMode.h"

namespace tarvonel {
namespace {

TEST(PlotModeTable, EveryModeHasItsOwnRowFoundByNameAndCommand) {
    std::set<std::string> names;
    std::set<int> commands;
    ASSERT_EQ(plotModes().size(), kPlotModeCount);
    for (int value = 1; value <= static_cast<int>(kPlotModeCount); ++value) {
        const auto mode = static_cast<PlotMode>(value);
        SCOPED_TRACE(value);
        const PlotModeInfo& row = plotModeInfo(mode);
        EXPECT_EQ(row.mode, mode);
        EXPECT_EQ(plotModeFromOptionName(row.optionName), mode);
        EXPECT_EQ(plotModeFromCommand(row.commandId), mode);
        EXPECT_TRUE(names.insert(row.optionName).second) << "option name used twice";
        EXPECT_TRUE(commands.insert(row.commandId).second) << "command id used twice";
        EXPECT_TRUE(row.tnValues == 1 || row.tnValues == 2);
        // A mode that shows record values must say how to read them.
        EXPECT_EQ(row.values.point == nullptr, row.logN);
    }
}

TEST(PlotModeTable, LogNModesAreExactlyTheTwoProfileModes) {
    EXPECT_TRUE(isLogNMode(PlotMode::LogNPoints));
    EXPECT_TRUE(isLogNMode(PlotMode::LogNRegions));
    for (PlotMode m : {PlotMode::IEtch, PlotMode::VmIm, PlotMode::YDissip, PlotMode::FlatBand, PlotMode::RSeries})
        EXPECT_FALSE(isLogNMode(m)) << static_cast<int>(m);
    EXPECT_TRUE(plotModeInfo(PlotMode::RSeries).needsVersion4);
}

TEST(PlotModeTable, UnknownNamesAndCommandsFindNothing) {
    for (const char* name : {"", "log-N-points", "log-n-point", "rseries", "r-series "})
        EXPECT_FALSE(plotModeFromOptionName(name)) << name;
    for (int id : {0, 990, 998, -991})
        EXPECT_FALSE(plotModeFromCommand(id)) << id;
    // A value outside the enumeration reads as the first row, never past the table.
    EXPECT_EQ(plotModeInfo(static_cast<PlotMode>(99)).mode, PlotMode::LogNPoints);
    EXPECT_EQ(plotModeInfo(static_cast<PlotMode>(0)).mode, PlotMode::LogNPoints);
}

} // namespace
} // namespace tarvonel
