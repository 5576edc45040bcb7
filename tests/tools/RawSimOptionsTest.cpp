// The command line of tarvonel-rawsim.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rawsim/Options.h"

using namespace rawsim;

namespace {

// Every option once: a layer is thickness:concentration, optionally followed by one material name
// or by material1,material2,composition, and the counter start is accepted in hexadecimal.
TEST(RawSimOptions, FullCommandLine) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--version-format", "3", "--layer", "0.5:2e18", "--layer",
                              "0.25:-3.5e17:GaAs,AlAs,0.25", "--layer", "1:1e16:InP",
                              "--material", "GaAs", "--material2", "AlAs", "--composition", "0.3",
                              "--model", "3-term", "--wetted", "0.12", "--illuminated", "0.1",
                              "--eac", "--points", "11", "--depth", "2", "--resistance", "40",
                              "--counter-start", "0xFFFFFF00", "--description", "two words",
                              "-o", "x.raw", "--ini", "x.ini"},
                             o, error))
        << error;
    const SimParameters& p = o.params;
    EXPECT_EQ(p.format, FormatVersion::V3);
    // The three layers cover the three layer forms: no material, an alloy, and a single name.
    ASSERT_EQ(p.layers.size(), 3u);
    EXPECT_EQ(p.layers[0].thickness, 0.5);
    EXPECT_EQ(p.layers[0].concentration, 2e18);
    EXPECT_FALSE(p.layers[0].material.has_value());
    EXPECT_EQ(p.layers[1].concentration, -3.5e17);
    ASSERT_TRUE(p.layers[1].material.has_value());
    EXPECT_EQ(p.layers[1].material->material1, "GaAs");
    EXPECT_EQ(p.layers[1].material->material2, "AlAs");
    EXPECT_EQ(p.layers[1].material->composition, 0.25);
    ASSERT_TRUE(p.layers[2].material.has_value());
    EXPECT_EQ(p.layers[2].material->material1, "InP");
    // A single material name in a layer gives composition 0.
    EXPECT_EQ(p.layers[2].material->composition, 0);
    EXPECT_EQ(p.material.material1, "GaAs");
    EXPECT_EQ(p.material.material2, "AlAs");
    EXPECT_EQ(p.material.composition, 0.3);
    EXPECT_EQ(p.model, Model::ThreeTerm);
    EXPECT_EQ(p.wettedArea, 0.12);
    EXPECT_EQ(p.illuminatedArea, 0.1);
    EXPECT_TRUE(p.eac);
    EXPECT_EQ(p.points, 11);
    EXPECT_DOUBLE_EQ(p.depthStep, 0.2);  // the last of 11 points at 2 um
    EXPECT_EQ(p.resistance, 40);
    EXPECT_EQ(p.counterStart, 0xFFFFFF00u);
    EXPECT_EQ(p.texts.description, "two words");
    EXPECT_EQ(o.rawPath, "x.raw");
    EXPECT_EQ(o.iniPath, "x.ini");
}

// Values left out are taken from other options: the illuminated area from the wetted area, the
// second material from the first, version 4 as the format and compensation off.
TEST(RawSimOptions, DefaultsThatFollowOtherOptions) {
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--layer", "1:1e17", "--material", "InP", "--wetted", "0.2", "-o", "y.raw"},
                             o, error))
        << error;
    EXPECT_EQ(o.params.illuminatedArea, 0.2);       // no ring unless asked for
    EXPECT_EQ(o.params.material.material2, "InP");  // a single material
    EXPECT_EQ(o.params.format, FormatVersion::V4);
    EXPECT_FALSE(o.params.eac);
}

TEST(RawSimOptions, RefusesBadCommandLines) {
    // Among these, --depth and --depth-step together are refused, 4294967296 is one past the
    // largest 32-bit counter, and --composition without a second material is refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--layer", "1:1e17"},                                          // no output
        {"-o", "a.raw"},                                                // no layer
        {"--layer", "1", "-o", "a.raw"},                                // no N
        {"--layer", "1:1e17:GaAs,AlAs", "-o", "a.raw"},                 // alloy without x
        {"--layer", "1:1e17x", "-o", "a.raw"},                          // trailing junk
        {"--layer", "1:1e17", "--version-format", "5", "-o", "a.raw"},  // no such version
        {"--layer", "1:1e17", "--model", "tandem", "-o", "a.raw"},
        {"--layer", "1:1e17", "--depth", "2", "--depth-step", "0.1", "-o", "a.raw"},
        {"--layer", "1:1e17", "--composition", "0.3", "-o", "a.raw"},   // alloy of what?
        {"--layer", "1:1e17", "--counter-start", "4294967296", "-o", "a.raw"},
        {"--layer", "1:1e17", "--points", "2.5", "-o", "a.raw"},
        {"--layer", "1:1e17", "--frobnicate", "-o", "a.raw"},
        {"--layer", "1:1e17", "-o"},                                    // value missing
    };
    for (const auto& args : bad) {
        std::string line;
        // The arguments joined with spaces, so a failure shows which command line was accepted.
        for (const auto& a : args) line += a + ' ';
        SCOPED_TRACE(line);
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions(args, o, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
