// Byte layout of the simulator's .raw files, read back with memcpy at the offsets the
// profiler's format defines, independently of the program's reader.

#include <gtest/gtest.h>

#include <bit>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rawsim/RawWriter.h"
#include "rawsim/Simulator.h"
#include "tools/RawSimTestSupport.h"

using namespace rawsim;

namespace {

// Reads a T from the file bytes at a byte offset by copying rather than casting, so values at
// offsets that are not a multiple of their size (such as the doubles at 4 and 20 in 52-byte
// records) read correctly; there is no bounds check, so each test asserts the file size before
// reading.
template <class T>
T at(const std::string& bytes, std::size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Little-endian is what the format demands; the memcpy reads below assume the host agrees.
static_assert(std::endian::native == std::endian::little);

// Every layout case writes this structure: a 0.3 um layer at 4e17 over a 1.0 um layer at -2e17,
// areas 0.12 and 0.1, the three-term model, compensation on and six points; the texts and numbers
// set here are what kLayoutCases expects to find in the header text.
SimParameters layoutParameters(FormatVersion format, MaterialMix material) {
    SimParameters p;
    p.format = format;
    p.layers = {{0.3, 4e17, {}}, {1.0, -2e17, {}}};
    p.material = material;
    p.wettedArea = 0.12;
    p.illuminatedArea = 0.1;
    p.model = Model::ThreeTerm;
    p.eac = true;
    p.resistance = 25;
    p.points = 6;
    p.depthStep = 0.07;
    p.counterStart = 4294967000u;  // wraps within the six points
    p.texts = {"2024-05-14 09:30:00", "J. Doe", "wafer 17", "piece C", "p-on-n test structure",
               "0.2M EDTA", "ring B"};
    return p;
}

const MaterialMix kAlGaAs{"GaAs", "AlAs", 0.3};
const MaterialMix kGaAs{"GaAs", "GaAs", 0};

// One expected header: the format and material it is written with, and the exact bytes of its text
// area after the 8-byte magic.
struct LayoutCase {
    const char* name;
    FormatVersion format;
    MaterialMix material;
    const char* versionLine;          // bytes 8..10, or nullptr: no version line
    std::vector<std::string> lines;   // text lines that follow, in file order
};

// Version 4 and versionless files write the material as one word when both materials match and as
// "GaAs +0.300 AlAs" for the alloy, with the areas stored as doubles rather than text; versions 3
// and 2 write the areas and composition 0.3 as "0.12 0.1" and "30" in their text, and version 2
// keeps only the description, materials, areas, ring and one line of numbers.
const LayoutCase kLayoutCases[] = {
    {"v4_alloy", FormatVersion::V4, kAlGaAs, " 4\n",
     {"2024-05-14 09:30:00", "J. Doe", "wafer 17", "piece C", "p-on-n test structure", "0.2M EDTA",
      "ring B", "GaAs +0.300 AlAs", "2"}},
    {"v4_single", FormatVersion::V4, kGaAs, " 4\n",
     {"2024-05-14 09:30:00", "J. Doe", "wafer 17", "piece C", "p-on-n test structure", "0.2M EDTA",
      "ring B", "GaAs", "2"}},
    {"no_version_line", FormatVersion::None, kAlGaAs, nullptr,
     {"2024-05-14 09:30:00", "J. Doe", "wafer 17", "piece C", "p-on-n test structure", "0.2M EDTA",
      "ring B", "GaAs +0.300 AlAs", "2"}},
    {"v3_alloy", FormatVersion::V3, kAlGaAs, " 3\n",
     {"2024-05-14 09:30:00", "J. Doe", "wafer 17", "piece C", "p-on-n test structure", "0.2M EDTA",
      "ring B", "0.12 0.1 GaAs AlAs 30 2 1 25"}},
    {"v3_single", FormatVersion::V3, kGaAs, " 3\n",
     {"2024-05-14 09:30:00", "J. Doe", "wafer 17", "piece C", "p-on-n test structure", "0.2M EDTA",
      "ring B", "0.12 0.1 GaAs 0 2 1 25"}},
    {"v2_alloy", FormatVersion::V2, kAlGaAs, " 2\n",
     {"p-on-n test structure", "GaAs AlAs 30", "0.12 0.1", "ring B", "2 1 25"}},
    {"v2_single", FormatVersion::V2, kGaAs, " 2\n",
     {"p-on-n test structure", "GaAs GaAs 0", "0.12 0.1", "ring B", "2 1 25"}},
};

// Lets gtest print a failing case by its name instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RawLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RawLayout, HeaderTextAreasAndPadding) {
    const LayoutCase& c = GetParam();
    Simulator sim(layoutParameters(c.format, c.material));
    ASSERT_EQ(sim.validate(), "");
    const std::string path = test::scratchPath(std::string("layout_") + c.name + ".raw");
    std::string error;
    const auto points = sim.run();
    ASSERT_TRUE(writeRawFile(path, sim.parameters(), points, error)) << error;
    const std::string bytes = test::readAll(path);

    // Asserts the length first so that every substr and at() read below stays inside the header.
    ASSERT_GE(bytes.size(), kHeaderSize);
    EXPECT_EQ(bytes.substr(0, 8), "ETCH.RAW");
    // Start of the next expected line; without a version line the text begins right after the
    // magic.
    std::size_t pos = 8;
    if (c.versionLine) {
        EXPECT_EQ(bytes.substr(8, 3), c.versionLine);
        pos = 11;
    }
    // Each line must end in a line feed found at or after pos, and pos moves past it, so a
    // missing, extra or reordered line fails here.
    for (const std::string& line : c.lines) {
        const std::size_t lf = bytes.find('\n', pos);
        ASSERT_NE(lf, std::string::npos);
        EXPECT_EQ(bytes.substr(pos, lf - pos), line);
        pos = lf + 1;
    }

    // A versionless file is laid out like version 4: its text area ends at 240, leaving 240..255
    // for the two area doubles, while older versions use all 256 bytes for text.
    const bool v4 = c.format == FormatVersion::V4 || c.format == FormatVersion::None;
    const std::size_t textEnd = v4 ? 240 : 256;
    ASSERT_LE(pos, textEnd);
    // Everything between the last line feed and the end of the text area must be zero bytes.
    EXPECT_EQ(bytes.substr(pos, textEnd - pos), std::string(textEnd - pos, '\0'));
    if (v4) {
        EXPECT_EQ(at<double>(bytes, 240), 0.12);
        EXPECT_EQ(at<double>(bytes, 248), 0.1);
    }
    // The header is followed by one record per point and nothing else; for six points that is 256
    // + 6 * 72 = 688 bytes in version 4 and 256 + 6 * 52 = 568 bytes before it.
    EXPECT_EQ(bytes.size(), kHeaderSize + points.size() * (v4 ? 72u : 52u));
}

TEST_P(RawLayout, RecordsCarryEachFieldAtItsOffset) {
    const LayoutCase& c = GetParam();
    Simulator sim(layoutParameters(c.format, c.material));
    ASSERT_EQ(sim.validate(), "");
    const auto points = sim.run();
    const std::string path = test::scratchPath(std::string("records_") + c.name + ".raw");
    std::string error;
    ASSERT_TRUE(writeRawFile(path, sim.parameters(), points, error)) << error;
    const std::string bytes = test::readAll(path);

    const bool v4 = c.format == FormatVersion::V4 || c.format == FormatVersion::None;
    // Record size: 72 bytes in version 4 (a counter, nine 4-byte words, four complex floats), 52
    // before it (a counter, four doubles, four floats).
    const std::size_t size = v4 ? 72 : 52;
    ASSERT_EQ(bytes.size(), 256 + points.size() * size);

    // The file holds floats, so expected values are the simulator's doubles narrowed the same way;
    // EXPECT_EQ then compares exactly.
    auto f = [](double v) { return static_cast<float>(v); };
    auto cf = [](std::complex<double> v) {
        return std::complex<float>(static_cast<float>(v.real()), static_cast<float>(v.imag()));
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const SimPoint& p = points[i];
        // Byte offset of record i; in version 4 point 2 starts at 256 + 2 * 72 = 400.
        const std::size_t r = 256 + i * size;
        EXPECT_EQ(at<std::uint32_t>(bytes, r + 0), p.etchCharge);
        if (v4) {
            EXPECT_EQ(at<float>(bytes, r + 4), f(p.etchCurrent));
            EXPECT_EQ(at<float>(bytes, r + 8), f(p.measVoltage));
            EXPECT_EQ(at<float>(bytes, r + 12), f(p.measCurrent));
            EXPECT_EQ(at<float>(bytes, r + 16), f(p.modulationVoltage));
            EXPECT_EQ(at<float>(bytes, r + 20), f(p.capacitance3Term));
            // The word at 24, between the three-term capacitance and the series resistance, is
            // written as zero.
            EXPECT_EQ(at<std::uint32_t>(bytes, r + 24), 0u);
            EXPECT_EQ(at<float>(bytes, r + 28), f(p.seriesResistance));
            EXPECT_EQ(at<float>(bytes, r + 32), f(p.omega));
            EXPECT_EQ(at<float>(bytes, r + 36), f(p.omega2));
            EXPECT_EQ(at<std::complex<float>>(bytes, r + 40), cf(p.admittance));
            EXPECT_EQ(at<std::complex<float>>(bytes, r + 48), cf(p.admittanceLow));
            EXPECT_EQ(at<std::complex<float>>(bytes, r + 56), cf(p.admittanceHigh));
            EXPECT_EQ(at<std::complex<float>>(bytes, r + 64), cf(p.admittance2));
        } else {
            // The doubles sit at offsets 4 and 20, not 8-byte aligned.
            EXPECT_EQ(at<double>(bytes, r + 4), p.admittance.real());
            EXPECT_EQ(at<double>(bytes, r + 12), p.admittance.imag());
            EXPECT_EQ(at<double>(bytes, r + 20), p.admittanceSlope.real());
            EXPECT_EQ(at<double>(bytes, r + 28), p.admittanceSlope.imag());
            // Four floats follow the four doubles at 36..51, ending exactly at the 52-byte record
            // size.
            EXPECT_EQ(at<float>(bytes, r + 36), f(p.omega));
            EXPECT_EQ(at<float>(bytes, r + 40), f(p.measVoltage));
            EXPECT_EQ(at<float>(bytes, r + 44), f(p.measCurrent));
            EXPECT_EQ(at<float>(bytes, r + 48), f(p.etchCurrent));
        }
    }
}

// Names each instance after its case, for example RawLayout.HeaderTextAreasAndPadding/v4_alloy.
INSTANTIATE_TEST_SUITE_P(Versions, RawLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts that the format cannot hold are refused instead of being written cut or
// spilling into the next field.
TEST(RawLayoutLimits, RefusesTextsThatDoNotFit) {
    // Each case applies one edit to the default texts; the captureless lambdas below convert to
    // this function pointer.
    struct Case {
        const char* what;
        FormatVersion format;
        void (*edit)(HeaderTexts&);
    };
    // The sizes sit at the limits: a ring of 20 is refused in versions 3 and 2 while 19 fits
    // below, a description of 80 is refused while 79 fits; the last case keeps each field below
    // these lengths, yet its version-4 header needs 8 + 3 + 26 + 3 * 24 + 80 + 32 + 64 + 5 + 2 =
    // 292 bytes, past 240.
    const Case cases[] = {
        {"v3 ring of 20", FormatVersion::V3, [](HeaderTexts& t) { t.ring = std::string(20, 'r'); }},
        {"v2 ring of 20", FormatVersion::V2, [](HeaderTexts& t) { t.ring = std::string(20, 'r'); }},
        {"v4 ring of 64", FormatVersion::V4, [](HeaderTexts& t) { t.ring = std::string(64, 'r'); }},
        {"description of 80", FormatVersion::V3, [](HeaderTexts& t) { t.description = std::string(80, 'd'); }},
        {"operator of 24", FormatVersion::V4, [](HeaderTexts& t) { t.operatorName = std::string(24, 'o'); }},
        {"line feed in id1", FormatVersion::V4, [](HeaderTexts& t) { t.id1 = "a\nb"; }},
        {"short first line without version", FormatVersion::None, [](HeaderTexts& t) { t.started = "1.1.99"; }},
        {"v4 texts past offset 240", FormatVersion::V4, [](HeaderTexts& t) {
             t.started = std::string(25, 's');
             t.operatorName = t.id1 = t.id2 = std::string(23, 'i');
             t.description = std::string(79, 'd');
             t.electrolyte = std::string(31, 'e');
             t.ring = std::string(63, 'r');
         }},
    };
    // Every case starts again from the defaults, so only its own edit can make the header fail,
    // and a refusal must come with a message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimParameters p = layoutParameters(c.format, kGaAs);
        c.edit(p.texts);
        std::string bytes, error;
        EXPECT_FALSE(buildHeader(p, bytes, error));
        EXPECT_FALSE(error.empty());
    }

    // The largest texts each field allows still fit.
    SimParameters p = layoutParameters(FormatVersion::V3, kAlGaAs);
    p.texts.ring = std::string(19, 'r');
    p.texts.description = std::string(79, 'd');
    std::string bytes, error;
    EXPECT_TRUE(buildHeader(p, bytes, error)) << error;
    // A header built on its own is exactly kHeaderSize long, padding included.
    EXPECT_EQ(bytes.size(), kHeaderSize);
}

} // namespace
