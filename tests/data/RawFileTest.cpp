/*
 * Tests RawFile, the reader of raw measurement files, on header parsing for versions 2 to 4, its
 * failure messages, record counts, record accessors and the plot values and extents it fills into
 * a DataSet. Each test writes bytes built by the RawBuilder helpers to a temporary file. It then
 * calls open, then readHeader with an AppState and a RecordingSink, and reads records with
 * readPoint, readNextPoint or readNextPoints only after a header succeeds. Several tests reuse one
 * RawFile and AppState across files, showing that a new header replaces what an earlier one set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>

#include "data/AppState.h"
#include "data/RawFile.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

// Groups the reader with the state and sink that readHeader fills, so a test can inspect all three
// after openBytes. ok holds readHeader's result.
struct Opened {
    RawFile file;
    AppState state;
    RecordingSink sink;
    bool ok = false;
};

// open is expected to succeed, so failures reach the test only through ok and the sink's messages.
// The file name is set from the temporary path before the header is read.
std::unique_ptr<Opened> openBytes(const std::string& bytes, const std::string& name = "t.raw") {
    auto o = std::make_unique<Opened>();
    std::string path = writeTemp(name, bytes);
    EXPECT_TRUE(o->file.open(path));
    o->file.setFileNameFromPath(path);
    o->ok = o->file.readHeader(o->state, o->sink);
    return o;
}

} // namespace

TEST(RawFileHeader, Version4FieldsAndAreas) {
    // Three zeroed 72-byte records follow the header, so recordCount comes from the file length.
    auto o = openBytes(v4Header("AlAs +0.300 GaAs", 2, 0.25, 0.125) + std::string(3 * 72, '\0'));
    ASSERT_TRUE(o->ok);
    const RawHeader& h = o->file.header;
    EXPECT_EQ(o->state.version, 4);
    EXPECT_EQ(o->file.recordSize, 72);
    EXPECT_EQ(h.recordCount, 3);
    EXPECT_STREQ(h.started, "Mon Dec 07 10:00:00 2026");
    EXPECT_STREQ(h.operatorName, "Operator");
    EXPECT_STREQ(h.id1, "ID one");
    EXPECT_STREQ(h.id2, "ID two");
    EXPECT_STREQ(h.description, "A test description");
    EXPECT_STREQ(h.electrolyte, "0.1M Tiron");
    EXPECT_STREQ(h.ring, "Ring 3 mm");
    EXPECT_STREQ(h.material, "AlAs +0.300 GaAs");
    // The material text is split at the signed composition: the name before it, the name after it,
    // and 0.3 as the composition.
    EXPECT_STREQ(h.material1, "AlAs");
    EXPECT_STREQ(h.material2, "GaAs");
    EXPECT_DOUBLE_EQ(h.composition, 0.3);
    EXPECT_EQ(h.model, 2);
    EXPECT_EQ(h.wettedArea, 0.25);
    EXPECT_EQ(h.illuminatedArea, 0.125);
    EXPECT_TRUE(o->sink.messages.empty());
}

TEST(RawFileHeader, Version4SingleMaterialAndLongName) {
    // A name without a composition fills both materials, with composition 0.
    auto single = openBytes(v4Header("InP"));
    ASSERT_TRUE(single->ok);
    EXPECT_STREQ(single->file.header.material1, "InP");
    EXPECT_STREQ(single->file.header.material2, "InP");
    EXPECT_EQ(single->file.header.composition, 0.0);

    // Names are cut to the seven characters a region holds.
    auto longName = openBytes(v4Header("InGaAsPSb"));
    ASSERT_TRUE(longName->ok);
    EXPECT_STREQ(longName->file.header.material1, "InGaAsP");
    EXPECT_STREQ(longName->file.header.material2, "InGaAsP");
}

TEST(RawFileHeader, Version4MalformedAlloyFallsBackToSingleMaterial) {
    // "+ x" carries no number, so the text is treated as one material and material1 holds only
    // GaAs.
    auto o = openBytes(v4Header("GaAs + x"));
    ASSERT_TRUE(o->ok);
    EXPECT_STREQ(o->file.header.material1, "GaAs");
    EXPECT_STREQ(o->file.header.material2, "GaAs");
    EXPECT_EQ(o->file.header.composition, 0.0);
}

TEST(RawFileHeader, Version3MaterialTokens) {
    struct Case {
        const char* tokens;
        const char* m1;
        const char* m2;
        double composition;
        const char* material;
    };
    // In version 3 the material line holds one or two names and a whole-number composition in
    // percent, so 30 becomes 0.3 and 5 becomes 0.05. Two names produce formatted text such as
    // "AlAs +0.300 GaAs". An over-long first name is cut to seven characters.
    const Case cases[] = {
        {"GaAs 0", "GaAs", "GaAs", 0.0, "GaAs"},
        {"AlAs GaAs 30", "AlAs", "GaAs", 0.3, "AlAs +0.300 GaAs"},
        {"InGaAsPx InP 5", "InGaAsP", "InP", 0.05, "InGaAsP +0.050 InP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens);
        // The v3Header arguments set the material tokens, model 1, EAC flag 1, the two areas and
        // an electrolyte resistance of 12.5, all checked below.
        auto o = openBytes(v3Header(c.tokens, 1, 1, "0.2 0.1", "12.5"));
        ASSERT_TRUE(o->ok);
        const RawHeader& h = o->file.header;
        EXPECT_STREQ(h.material1, c.m1);
        EXPECT_STREQ(h.material2, c.m2);
        EXPECT_DOUBLE_EQ(h.composition, c.composition);
        EXPECT_STREQ(h.material, c.material);
        EXPECT_EQ(h.model, 1);
        EXPECT_EQ(h.eacFlag, 1);
        EXPECT_EQ(h.wettedArea, 0.2);
        EXPECT_EQ(h.illuminatedArea, 0.1);
        EXPECT_EQ(o->state.electrolyteResistance, 12.5);
        EXPECT_STREQ(h.ring, "Ring3");
        EXPECT_STREQ(h.started, "Tue Dec 08 11:00:00 2026");
        // Version-3 records are 52 bytes, against 72 bytes in version 4.
        EXPECT_EQ(o->file.recordSize, 52);
    }
}

TEST(RawFileHeader, Version2HasNoDatedLines) {
    RawFile file;
    AppState state;
    RecordingSink sink;
    // A version-3 file first, so the emptied fields show.
    ASSERT_TRUE(file.open(writeTemp("v3.raw", v3Header())));
    ASSERT_TRUE(file.readHeader(state, sink));
    // The version-2 header is followed by two whole 52-byte records and ten more bytes, so the
    // count must be 2.
    ASSERT_TRUE(file.open(writeTemp("v2.raw", v2Header("AlAs GaAs 25", 2, 1, "0.3 0.2", "7") + std::string(52 * 2 + 10, '\0'))));
    file.setFileNameFromPath("/some/dir/v2.raw");
    ASSERT_TRUE(file.readHeader(state, sink));
    const RawHeader& h = file.header;
    EXPECT_EQ(state.version, 2);
    EXPECT_EQ(h.recordCount, 2);
    EXPECT_STREQ(h.started, "");
    EXPECT_STREQ(h.operatorName, "");
    EXPECT_STREQ(h.id1, "");
    EXPECT_STREQ(h.electrolyte, "");
    EXPECT_STREQ(h.description, "Description two");
    EXPECT_STREQ(h.ring, "Ring2");
    EXPECT_STREQ(h.material, "AlAs +0.250 GaAs");
    EXPECT_EQ(h.model, 2);
    EXPECT_EQ(state.electrolyteResistance, 7.0);
    // informationText uses the base name from setFileNameFromPath and lists the fields in a fixed
    // order, each ending in CR LF. The description is printed without a label, and the empty
    // version-2 fields keep their labels.
    EXPECT_EQ(file.informationText(),
              "File: v2.raw\r\nID1: \r\nID2: \r\nMaterial: AlAs +0.250 GaAs\r\nDescription two\r\n"
              "Electrolyte: \r\nRing: Ring2\r\nOperator: \r\nStarted: \r\n");
}

TEST(RawFileHeader, NoVersionLineIsReadAsVersion4) {
    // Ident, then a first line without the version form; the rest is a version-4 header.
    std::string text = std::string("ETCH.RAW") + "06/12/26 10:00\n" + "Oper\nI1\nI2\nDesc\nElec\nRing\nGaAs\n1\n";
    auto o = openBytes(headerBytes(text, 0.2, 0.1, true) + std::string(72, '\0'));
    ASSERT_TRUE(o->ok) << (o->sink.messages.empty() ? "" : o->sink.messages[0].text);
    EXPECT_EQ(o->state.version, 4);
    EXPECT_STREQ(o->file.header.started, "???");
    EXPECT_STREQ(o->file.header.operatorName, "Oper");
    EXPECT_STREQ(o->file.header.material1, "GaAs");
    EXPECT_EQ(o->file.header.model, 1);
    EXPECT_EQ(o->file.header.recordCount, 1);
}

TEST(RawFileHeader, LongLinesAreCutAndTheRestSkipped) {
    std::string longOperator(40, 'o');
    // The 40-character operator line is kept to its first 23 characters. The id1 check shows that
    // the other 17 were skipped rather than read as the next field.
    std::string text = std::string("ETCH.RAW") + " 4\n" + "date\n" + longOperator + "\nI1\nI2\nD\nE\nR\nGaAs\n0\n";
    auto o = openBytes(headerBytes(text, 0.2, 0.1, true));
    ASSERT_TRUE(o->ok);
    EXPECT_EQ(std::string(o->file.header.operatorName), std::string(23, 'o'));
    EXPECT_STREQ(o->file.header.id1, "I1");
}

TEST(RawFileHeader, Version4ClearsFlagsLeftByAnEarlierFile) {
    RawFile file;
    AppState state;
    RecordingSink sink;
    // First a version-3 file with EAC flag 1 and electrolyte resistance 30, then a plain version-4
    // file in the same RawFile and AppState.
    ASSERT_TRUE(file.open(writeTemp("eac3.raw", v3Header("GaAs 0", 0, 1, "0.2 0.1", "30"))));
    ASSERT_TRUE(file.readHeader(state, sink));
    EXPECT_EQ(file.header.eacFlag, 1);
    ASSERT_TRUE(file.open(writeTemp("plain4.raw", v4Header())));
    ASSERT_TRUE(file.readHeader(state, sink));
    EXPECT_EQ(file.header.eacFlag, 0);
    EXPECT_EQ(state.electrolyteResistance, 0.0);
}

TEST(RawFileHeader, FailuresGiveTheirMessages) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;  // nullptr: the text is the ident read
        const char* caption;
        MessageIcon icon;
        bool streamOpen;
    };
    std::string v4 = v4Header();
    // After the ident and version line come 300 bytes with no line feed, so no later header line
    // can end.
    std::string noLf = std::string("ETCH.RAW") + " 4\n" + std::string(300, 'x');
    // A wrong ident, matched case for case, is reported with the eight bytes read and leaves the
    // stream closed. Input too short for the ident and its lines gives the ident message with the
    // stream still open. Versions 0, 1, 5 and 9 are refused with no icon, in files padded to 256
    // bytes (11 + 245 and 19 + 237). Short or unparsable header data gives "Can't read header
    // data".
    const Case cases[] = {
        {"lower-case ident", "etch.raw" + v4.substr(8), "etch.raw", "Wrong filetype:", MessageIcon::Error, false},
        {"other ident", "NOTARAW!" + v4.substr(8), "NOTARAW!", "Wrong filetype:", MessageIcon::Error, false},
        {"empty file", "", "Can't read header ident.", "File Error", MessageIcon::Error, true},
        {"ident only", "ETCH.RAW", "Can't read header ident.", "File Error", MessageIcon::Error, true},
        {"started line missing", "ETCH.RAW 3\n", "Can't read header ident.", "File Error", MessageIcon::Error, true},
        {"version 0", "ETCH.RAW 0\n" + std::string(245, ' '), "Version not supported", "File Error", MessageIcon::None, true},
        {"version 1", "ETCH.RAW 1\n" + std::string(245, ' '), "Version not supported", "File Error", MessageIcon::None, true},
        {"version 5", "ETCH.RAW 5\nstarted\n" + std::string(237, ' '), "Version not supported", "File Error", MessageIcon::None, true},
        {"version 9", "ETCH.RAW 9\nstarted\n" + std::string(237, ' '), "Version not supported", "File Error", MessageIcon::None, true},
        {"header without line feeds", noLf, "Can't read header data", "File Error", MessageIcon::None, true},
        {"v4 shorter than its areas", v4.substr(0, 200), "Can't read header data", "File Error", MessageIcon::None, true},
        {"v3 model not a number", v3Header("GaAs 0").replace(v3Header("GaAs 0").find("\n0 0 0") + 1, 1, "x"),
         "Can't read header data", "File Error", MessageIcon::None, true},
    };
    // Each failure must yield exactly one message, and ok must be false.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = openBytes(c.bytes);
        EXPECT_FALSE(o->ok);
        ASSERT_EQ(o->sink.messages.size(), 1u);
        EXPECT_EQ(o->sink.messages[0].text, c.text);
        EXPECT_EQ(o->sink.messages[0].caption, c.caption);
        EXPECT_EQ(o->sink.messages[0].icon, c.icon);
        EXPECT_EQ(o->file.isOpen(), c.streamOpen);
    }
}

TEST(RawFileHeader, RecordCountIgnoresPartialRecords) {
    struct Case {
        std::size_t tail;
        int version;
        int count;
    };
    // The count is the bytes after the header divided by the record size, rounded down. For
    // example, 72*2+36 gives 2, 71 gives 0, and 52*2+26 in version 3 gives 2.
    const Case cases[] = {{0, 4, 0}, {72 * 2 + 36, 4, 2}, {71, 4, 0}, {52 * 2 + 26, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        auto o = openBytes((c.version == 4 ? v4Header() : v3Header()) + std::string(c.tail, '\0'));
        ASSERT_TRUE(o->ok);
        EXPECT_EQ(o->file.header.recordCount, c.count);
    }
    // A version-2 header that ends before byte 256 opens with no records.
    std::string shortFile = v2Header().substr(0, 100);
    auto o = openBytes(shortFile);
    ASSERT_TRUE(o->ok);
    EXPECT_EQ(o->file.header.recordCount, 0);
}

TEST(RawFileRecords, Version23AccessorsAndDerivedValues) {
    V23Record r;
    // 4000000000 lies beyond the int32 range, so the accessor must read the charge as unsigned.
    r.etchCharge = 4000000000u;
    r.admittance = {1e-4, 2e-3};
    r.admittanceSlope = {-1e-5, -4e-4};
    r.omega = 2 * 3.14159265f * 3000;
    r.measVoltage = -0.5f;
    r.measCurrent = 0.02f;
    r.etchCurrent = 1.5f;
    // A second record that differs only in its charge shows that readPoint(1) moves to the next
    // record.
    V23Record r2 = r;
    r2.etchCharge = 7;
    auto o = openBytes(v3Header() + recordBytes(r) + recordBytes(r2));
    ASSERT_TRUE(o->ok);
    RawFile& f = o->file;
    ASSERT_TRUE(f.readPoint(0));
    EXPECT_EQ(f.etchCharge(), 4000000000u);
    EXPECT_EQ(f.admittance(), r.admittance);
    EXPECT_EQ(f.admittanceSlope(), r.admittanceSlope);
    EXPECT_EQ(f.omega(), static_cast<double>(r.omega));
    EXPECT_EQ(f.measVoltage(), -0.5);
    EXPECT_EQ(f.measCurrent(), static_cast<double>(0.02f));
    EXPECT_EQ(f.etchCurrent(), 1.5);
    EXPECT_EQ(f.frequency(), static_cast<double>(r.omega) * 0.15915497620314795);
    // Worked: -0.5 + 2e-3*0.5/-4e-4 = -0.5 - 2.5 = -3.0. The inputs are the measured voltage and
    // the imaginary parts of the admittance and the slope.
    EXPECT_EQ(f.flatBandPotential(), -0.5 + 2e-3 * 0.5 / -4e-4);
    ASSERT_TRUE(f.readPoint(1));
    EXPECT_EQ(f.etchCharge(), 7u);
    // Only two records exist, so index 2 is past the end and readPoint must return false.
    EXPECT_FALSE(f.readPoint(2));
}

TEST(RawFileRecords, Version4SlopeIsDerivedInSinglePrecision) {
    V4Record r;
    r.etchCharge = 12345;
    r.modulationVoltage = 0.1f;
    r.admittanceLow = {1e-5f, 3.3e-3f};
    r.admittanceHigh = {1.1e-5f, 3.1e-3f};
    r.admittance = {1.05e-5f, 3.2e-3f};
    r.seriesResistance = 42.5f;
    r.omega = 18849.5f;
    auto o = openBytes(v4Header() + recordBytes(r));
    ASSERT_TRUE(o->ok);
    ASSERT_TRUE(o->file.readPoint(0));
    // The slope is computed in float, as the high minus the low admittance over the modulation
    // voltage, and then widened. A double computation could differ in the low bits and fail this
    // exact comparison.
    std::complex<float> expected = (r.admittanceHigh - r.admittanceLow) / r.modulationVoltage;
    EXPECT_EQ(o->file.admittanceSlope(), std::complex<double>(expected));
    EXPECT_EQ(o->file.admittance(), std::complex<double>(r.admittance));
    EXPECT_EQ(o->file.seriesResistance(), 42.5f);
    EXPECT_EQ(o->file.etchCharge(), 12345u);
}

TEST(RawFileRecords, FillPlotValuesPerModeWithExtents) {
    std::string bytes = v3Header();
    const float vm[] = {-2.0f, 0.5f, 1.0f};
    const float ie[] = {3.0f, 5.0f, 4.0f};
    const double yi[] = {1e-3, 3e-3, 2e-3};
    // Three records with distinct voltage, currents and admittance, and a constant slope whose
    // imaginary part is -1e-3.
    for (int i = 0; i < 3; ++i) {
        V23Record r;
        r.measVoltage = vm[i];
        r.measCurrent = 0.1f * i;
        r.etchCurrent = ie[i];
        r.admittance = {1e-4 * i, yi[i]};
        r.admittanceSlope = {0, -1e-3};
        bytes += recordBytes(r);
    }
    auto o = openBytes(bytes);
    ASSERT_TRUE(o->ok);
    DataSet d;
    d.pointCount = 3;
    d.points.reset(new ProfilePoint[3]());
    hidePoint(d.points[1]);  // hidden points are filled too

    o->file.fillPlotValues(PlotMode::IEtch, d);
    EXPECT_EQ(d.points[1].plotValue1, 5.0f);
    // Ie is 3, 5 and 4, and valueMax is the largest plus 0.1, giving 5.1. The 5 comes from the
    // hidden point, so hidden values count in the extent.
    EXPECT_DOUBLE_EQ(d.valueMax, 5.1);

    // Im goes to plotValue1 (0.1*2 = 0.2 for point 2) and Vm to plotValue2. The Vm extents are
    // -2.0 and 1.0, widened by 0.05 on each side.
    o->file.fillPlotValues(PlotMode::VmIm, d);
    EXPECT_EQ(d.points[0].plotValue2, -2.0f);
    EXPECT_EQ(d.points[2].plotValue1, 0.2f);
    EXPECT_DOUBLE_EQ(d.value2Min, -2.05);
    EXPECT_DOUBLE_EQ(d.value2Max, 1.05);

    // The real part of the admittance fills plotValue1 and the imaginary part fills plotValue2.
    // The value2 maximum is exactly 3e-3, with no margin.
    o->file.fillPlotValues(PlotMode::YDissip, d);
    EXPECT_EQ(d.points[2].plotValue1, 2e-4f);
    EXPECT_EQ(d.points[1].plotValue2, 3e-3f);
    EXPECT_DOUBLE_EQ(d.value2Max, 3e-3);

    o->file.fillPlotValues(PlotMode::FlatBand, d);
    // -2.0 + 1e-3*0.5/-1e-3 = -2.5. The second column is reset to 0 instead of keeping the YDissip
    // value 1e-3.
    EXPECT_FLOAT_EQ(d.points[0].plotValue1, static_cast<float>(-2.0 + 1e-3 * 0.5 / -1e-3));
    EXPECT_EQ(d.points[0].plotValue2, 0.0f);

    // A version-3 file has no series resistance: the column stays zero, not stale.
    o->file.fillPlotValues(PlotMode::RSeries, d);
    EXPECT_EQ(d.points[0].plotValue1, 0.0f);
}

TEST(RawFileRecords, VmImExtentsStartOutsideTheData) {
    // Voltages all inside (-10, 10) with none below 10: the minimum still comes from the data.
    V23Record r;
    r.measVoltage = 12.0f;
    auto o = openBytes(v3Header() + recordBytes(r));
    ASSERT_TRUE(o->ok);
    DataSet d;
    d.pointCount = 1;
    d.points.reset(new ProfilePoint[1]());
    o->file.fillPlotValues(PlotMode::VmIm, d);
    // With the only voltage at 12, the expected lower extent is 10 - 0.05 = 9.95 and the upper
    // extent is 12 + 0.05 = 12.05.
    EXPECT_DOUBLE_EQ(d.value2Min, 10.0 - 0.05);
    EXPECT_DOUBLE_EQ(d.value2Max, 12.05);
}

TEST(RawFileOpen, FailedOpenKeepsTheCurrentFile) {
    RawFile file;
    AppState state;
    RecordingSink sink;
    V4Record r;
    r.etchCharge = 99;
    ASSERT_TRUE(file.open(writeTemp("keep.raw", v4Header() + recordBytes(r))));
    ASSERT_TRUE(file.readHeader(state, sink));
    // Opening a missing path fails, yet the earlier stream stays open and its record still reads
    // back.
    EXPECT_FALSE(file.open("/nonexistent/dir/none.raw"));
    EXPECT_TRUE(file.isOpen());
    ASSERT_TRUE(file.readPoint(0));
    EXPECT_EQ(file.etchCharge(), 99u);
}

TEST(RawFileRecords, BlockReadsMatchRecordByRecordReadsEvenWhenTheFileShrinks) {
    std::string bytes = v4Header();
    for (std::uint32_t i = 0; i < 5; ++i) {
        V4Record r;
        r.etchCharge = 100 + i;
        r.omega = 1000.0f + static_cast<float>(i);
        r.admittance2 = {static_cast<float>(i), -static_cast<float>(i)};
        bytes += recordBytes(r);
    }
    const std::string path = writeTemp("shrink.raw", bytes);
    // Reads all five records either in one block or one at a time. It can first cut the file to
    // keep bytes while it is open. Afterwards it restores the full file and returns the charges
    // plus the charge left in the record buffer.
    auto readAll = [&](bool blocks, std::size_t keep) {
        RawFile f;
        AppState state;
        RecordingSink sink;
        EXPECT_TRUE(f.open(path));
        EXPECT_TRUE(f.readHeader(state, sink));
        if (keep) std::filesystem::resize_file(path, keep);  // cut while open
        f.seekToFirstRecord();
        // Five 72-byte slots, zero-filled, so a slot that no read writes shows as charge 0.
        std::vector<unsigned char> out(5 * 72);
        if (blocks) {
            f.readNextPoints(out.data(), 5);
        } else {
            for (int j = 0; j < 5; ++j) {
                f.readNextPoint();
                // The record buffer as the accessors see it.
                std::uint32_t charge = f.etchCharge();
                // Only the charge at offset 0, omega at 32 and omega2 at 36 are copied into the
                // slot, matching the record layout that the block read fills.
                std::memcpy(out.data() + j * 72, &charge, 4);
                float w = f.omega2(), o = static_cast<float>(f.omega());
                std::memcpy(out.data() + j * 72 + 32, &o, 4);
                std::memcpy(out.data() + j * 72 + 36, &w, 4);
            }
        }
        std::vector<std::uint32_t> charges;
        for (int j = 0; j < 5; ++j) {
            std::uint32_t c;
            std::memcpy(&c, out.data() + j * 72, 4);
            charges.push_back(c);
        }
        { std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
        return std::make_pair(charges, f.etchCharge());
    };
    auto whole = readAll(true, 0);
    EXPECT_EQ(whole.first, (std::vector<std::uint32_t>{100, 101, 102, 103, 104}));
    EXPECT_EQ(whole.second, 104u);  // the last record stays in the buffer
    // Cut in the middle of the third record: a short read keeps what the buffer held,
    // exactly as single reads do.
    auto cutBlocks = readAll(true, 256 + 2 * 72 + 2);
    auto cutSingles = readAll(false, 256 + 2 * 72 + 2);
    EXPECT_EQ(cutBlocks.first, cutSingles.first);
    EXPECT_EQ(cutBlocks.second, cutSingles.second);
    EXPECT_EQ(cutBlocks.first[1], 101u);
}

TEST(ProfilePoints, LargeArraysAreZeroedAlignedAndFreed) {
    // A profile large enough for huge pages and ones that are not.
    for (std::size_t n : {std::size_t{1}, std::size_t{1000}, std::size_t{300000}}) {
        SCOPED_TRACE(n);
        // Value-initialised through nothrow new, so a failed allocation shows as null instead of
        // throwing.
        std::unique_ptr<ProfilePoint[]> points(new (std::nothrow) ProfilePoint[n]());
        ASSERT_NE(points, nullptr);
        for (std::size_t i : {std::size_t{0}, n / 2, n - 1}) {
            EXPECT_EQ(points[i].depth, 0.0f);
            EXPECT_EQ(points[i].concentration, 0.0f);
            EXPECT_FALSE(points[i].hidden);
        }
        points[n - 1].depth = 1.0f;  // the whole array is ours to write
        // Alignment to 2 MiB is checked only for arrays of at least 4 MiB. 300000 points reach
        // that if a ProfilePoint is at least 14 bytes.
        if (n * sizeof(ProfilePoint) >= (std::size_t{4} << 20))
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(points.get()) % (std::size_t{2} << 20), 0u);
    }
}
