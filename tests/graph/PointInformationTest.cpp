/*
 * Checks the multi-line text shown for one point. Depth and concentration come from the session's
 * point list. Voltage, currents, frequency and flat-band potential come from the raw record with
 * the same index, and version four files add the series resistance. Raw files of three records are
 * built in memory, written to a temporary file and opened through a ProfileSession. The middle
 * point's depth and concentration are then overwritten so that those lines have fixed values.
 * Lines end in CR LF, and an index outside the records or a closed file gives an empty string.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "graph/GraphEditor.h"
#include "graph/GraphView.h"
#include "processing/HeadlessView.h"
#include "processing/ProfileSession.h"
#include "support/RawBuilder.h"

namespace tarvonel::test {
namespace {

// This is 2π × 1000 rad/s, which is printed back as Freq = 1000 Hz.
constexpr float kOmega = 6283.18530718f;  // 1000 Hz

// Three records; the middle one carries the values the box shows.
std::string v3File(float measVoltage, float measCurrent = 0.25f, float etchCurrent = 1.5f) {
    std::string bytes = v3Header();
    for (int i = 0; i < 3; ++i) {
        V23Record r;
        // The etch charges of 100000, 200000 and 300000 differ between records; the tests read
        // index 1.
        r.etchCharge = 100000u * static_cast<std::uint32_t>(i + 1);
        r.omega = kOmega;
        r.admittance = {1e-6, 2e-4};
        r.admittanceSlope = {0, -1e-4};  // flat band at Vm - 1 V
        r.measVoltage = measVoltage;
        r.measCurrent = measCurrent;
        r.etchCurrent = etchCurrent;
        bytes += recordBytes(r);
    }
    return bytes;
}

std::string v4File(float seriesResistance) {
    std::string bytes = v4Header();
    for (int i = 0; i < 3; ++i) {
        V4Record r;
        r.etchCharge = 100000u * static_cast<std::uint32_t>(i + 1);
        r.omega = kOmega;
        r.modulationVoltage = 0.1f;
        r.admittance = {1e-6f, 2e-4f};
        r.admittanceLow = {1e-6f, 3e-4f};
        r.admittanceHigh = {1e-6f, 1e-4f};  // slope -2e-3: flat band at Vm - 0.05 V
        r.capacitance3Term = 1e-9f;
        r.seriesResistance = seriesResistance;
        r.measVoltage = -0.5f;
        r.measCurrent = 0.25f;
        r.etchCurrent = 1.5f;
        bytes += recordBytes(r);
    }
    return bytes;
}

class PointInformationTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the sink must exist before the session that reports
    // to it, and the session must exist before the bar and view that take its parts.
    RecordingSink sink;
    ProfileSession session{writeTemp("info.ini", standardIni()), sink};
    HeadlessView bar{session};
    GraphView view{session.data, session.state};

    void open(const std::string& bytes) {
        ASSERT_TRUE(session.openRawFile(writeTemp("info.raw", bytes), bar));
        // A count of 3 confirms one point per record, so index 1 is the middle record.
        ASSERT_EQ(session.data.pointCount, 3);
        session.data.points[1].depth = 1.25f;
        session.data.points[1].concentration = 1.234e16f;
    }
};

TEST_F(PointInformationTest, VersionThreeHasNoSeriesResistanceLine) {
    open(v3File(-0.5f));
    // FBP is Vm -0.5 minus 1 V, which gives -1.500.
    EXPECT_EQ(pointInformationText(session.rawFile, view, 1),
              "X = 1.250 \xB5m\r\n"
              "N = +1.234e+016 /cm\xB3\r\n"
              "Vm = -0.500 V\r\n"
              "Im = +0.250 mA/cm\xB2\r\n"
              "Ie = +1.500 mA/cm\xB2\r\n"
              "Freq = 1000 Hz\r\n"
              "FBP = -1.500 V\r\n");
}

TEST_F(PointInformationTest, VersionFourAddsTheSeriesResistance) {
    open(v4File(47.4f));
    session.data.points[1].concentration = -3.5e-2f;  // n-type, and a negative exponent
    // The exponent is printed with three digits; Rs 47.4 is rounded to whole ohms; FBP is -0.5 -
    // 0.05 = -0.550.
    EXPECT_EQ(pointInformationText(session.rawFile, view, 1),
              "X = 1.250 \xB5m\r\n"
              "N = -3.500e-002 /cm\xB3\r\n"
              "Vm = -0.500 V\r\n"
              "Im = +0.250 mA/cm\xB2\r\n"
              "Ie = +1.500 mA/cm\xB2\r\n"
              "Freq = 1000 Hz\r\n"
              "FBP = -0.550 V\r\n"
              "Rs = 47 ohms\r\n");
}

// The largest values a record can hold make a text longer than 256 bytes; it is
// written whole, not cut or run over a fixed buffer.
TEST_F(PointInformationTest, HugeRecordValuesAreWrittenWhole) {
    // FLT_MAX in fixed notation has 39 integer digits, so these three lines push the text past 256
    // bytes.
    open(v3File(FLT_MAX, -FLT_MAX, FLT_MAX));
    const std::string text = pointInformationText(session.rawFile, view, 1);
    EXPECT_GT(text.size(), 256u);
    EXPECT_NE(text.find("Vm = +340282346638528859811704183484516925440.000 V\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Im = -340282346638528859811704183484516925440.000 mA/cm\xB2\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(PointInformationTest, UnreadableRecordGivesAnEmptyBox) {
    open(v3File(-0.5f));
    // Indices -1 and 3 fall outside the three records.
    EXPECT_EQ(pointInformationText(session.rawFile, view, -1), "");
    EXPECT_EQ(pointInformationText(session.rawFile, view, 3), "");
    // Once the raw file is closed, even a valid index yields nothing.
    session.rawFile.close();
    EXPECT_EQ(pointInformationText(session.rawFile, view, 1), "");
}

} // namespace
} // namespace tarvonel::test
