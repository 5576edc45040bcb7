/*
 * Exercises MaterialTable, which reads the SEMICONDUCTORS section of an INI file. It lists the
 * entry names and parses each entry into four numbers, giving a permittivity and a dissolution
 * factor. Problems are reported through a RecordingSink, and each test checks both the text and
 * the caption of every message. Lookups that fail come back as not found with zero values. Region
 * values are mixed linearly by composition. An edit to the file shows at the next lookup, even
 * when its size and modification time are unchanged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "processing/MaterialTable.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

// An entry is listed only if it starts with a letter and holds an "=". "AlAs=1" is still listed
// although it has one number, so listing does not parse values.
TEST(MaterialTable, ListSkipsEntriesThatDoNotStartWithALetter) {
    EXPECT_EQ(MaterialTable::namesOf({"GaAs=2 12.9 144.6 5.3", "9X=1 2 3 4", "AlAs=1", " x=1", ";c=1", "NoValue"}),
              (std::vector<std::string>{"GaAs", "AlAs"}));
}

// Each case gets a fresh table and sink. An INI that cannot be read gives an empty list and
// exactly one message, captioned "Tarvonel", that names the path. A fifo and "/dev/zero" both must
// be refused before any read, since reading either would block or never end.
TEST(MaterialTable, AnIniThatCannotBeReadSaysWhyAndNamesIt) {
    const std::string folder = (tempDir() / "ini-folder").string();
    std::filesystem::create_directories(folder);
    const std::string fifo = (tempDir() / "ini-fifo").string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = writeTemp("large.ini", "[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\n");
    std::filesystem::resize_file(large, kIniSizeLimit + 1);  // sparse: costs no disk
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {writeTemp("nosection.ini", "[COLORS]\nNpoint=1\n"), "Can't find SEMCONDUCTORS section in Halvenor.ini"},
        {"/nonexistent.ini", "Can't find the INI file /nonexistent.ini"},
        {folder, "The INI file " + folder + " is a folder"},
        {fifo, "The INI file " + fifo + " is not a regular file"},  // and no hang on it
        {"/dev/zero", "The INI file /dev/zero is not a regular file"},
        {large, "The INI file " + large + " is larger than 16 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingSink sink;
        MaterialTable t(c.path, sink);
        EXPECT_TRUE(t.listMaterials().empty());
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, c.text);
        EXPECT_EQ(sink.messages[0].caption, "Tarvonel");
    }
    std::filesystem::remove(fifo);
}

TEST(MaterialTable, ByteOrderMarkAndLoneCarriageReturnsAreRead) {
    for (const std::string& text : {std::string("\xEF\xBB\xBF[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\nInP=2 12.4 145.79 4.81\n"),
                                     std::string("[SEMICONDUCTORS]\rGaAs=2 12.9 144.64 5.317\rInP=2 12.4 145.79 4.81\r")}) {
        RecordingSink sink;
        MaterialTable t(writeTemp("bom.ini", text), sink);
        EXPECT_EQ(t.listMaterials(), (std::vector<std::string>{"GaAs", "InP"}));
        EXPECT_EQ(t.findMaterial("InP").permittivity, 12.4);
        EXPECT_TRUE(sink.messages.empty());
    }
}

// The limit is inclusive. The GaAs value runs past 39 characters and is refused with an ERROR
// message and a zero dissolution factor. The InP value is exactly 39 characters and is accepted
// with no message.
TEST(MaterialTable, AnEntryLongerThanTheLimitIsRefusedNotCut) {
    // Cut at 39 characters, the density 53.176e-1 would read as 53.176.
    RecordingSink sink;
    MaterialTable t(writeTemp("long.ini", "[SEMICONDUCTORS]\nGaAs=6 12.9000 144.64500000000000000 53.176e-1\n"
                                          "InP=2 12.4 145.79 4.81000000000000000000000\n"),
                    sink);
    const Material m = t.findMaterial("GaAs");
    EXPECT_FALSE(m.found);
    EXPECT_EQ(m.dissolutionFactor, 0.0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "The entry GaAs in Halvenor.ini is longer than 39 characters");
    EXPECT_EQ(sink.messages[0].caption, "ERROR");
    sink.messages.clear();
    EXPECT_TRUE(t.findMaterial("InP").found);  // exactly 39 characters
    EXPECT_TRUE(sink.messages.empty());
}

TEST(MaterialTable, LookupParsesFourNumbersAndDerivesTheFactor) {
    RecordingSink sink;
    MaterialTable t(writeTemp("m.ini", standardIni()), sink);
    EXPECT_EQ(t.listMaterials(), (std::vector<std::string>{"GaAs", "AlAs", "InP", "Si"}));
    Material m = t.findMaterial("gaas");
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.permittivity, 12.9);
    // The factor is the first number times the fourth divided by the third: 2 × 5.317 / 144.64 ≈
    // 0.0735. The lookup of "gaas" also shows that material names are matched without regard to
    // case.
    EXPECT_EQ(m.dissolutionFactor, 2 * 5.317 / 144.64);
    EXPECT_TRUE(sink.messages.empty());
}

// Each case appends one entry for Xx after a valid GaAs line. An empty value reads as missing,
// three numbers are too few, and an over-long value is refused. Each failure gives one ERROR
// message and a zero dissolution factor on the region.
TEST(MaterialTable, FailedLookupsReportAndYieldZeros) {
    struct Case {
        const char* entry;
        const char* message;
    };
    const Case cases[] = {
        {"", "Can't find Xx in Halvenor.ini"},
        {"Xx=\n", "Can't find Xx in Halvenor.ini"},
        {"Xx=2 12.9 144.6\n", "The entry of Xx in Halvenor.ini needs four numbers"},
        // Past 39 characters: refused whole, never read as a cut number.
        {"Xx=2.0000000000 12.900000000 144.64000000 5.317\n", "The entry Xx in Halvenor.ini is longer than 39 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        RecordingSink sink;
        MaterialTable t(writeTemp("fail.ini", std::string("[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\n") + c.entry), sink);
        Region r;
        std::strcpy(r.material1, "Xx");
        r.permittivity = 99;
        t.applyMaterials(r);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, c.message);
        EXPECT_EQ(sink.messages[0].caption, "ERROR");
        EXPECT_EQ(r.dissolutionFactor, 0.0);
    }
}

// The table is shared across cases and its messages are cleared each time. The expected value is x
// × second + (1 − x) × first. At x = 1 a missing first material still costs a lookup and a
// message, but its zero weight leaves 10.1.
TEST(MaterialTable, CompositionMixesLinearly) {
    RecordingSink sink;
    MaterialTable t(writeTemp("mix.ini", standardIni()), sink);
    struct Case {
        const char* m1;
        const char* m2;
        double x;
        double permittivity;
        int messages;
    };
    const Case cases[] = {
        {"GaAs", "Nope", 0.0, 12.9, 0},           // second material never looked up
        {"GaAs", "AlAs", 0.25, 12.2, 0},          // 10.1 * 0.25 + 0.75 * 12.9
        {"GaAs", "AlAs", 1.0, 10.1, 0},
        {"Nope", "AlAs", 1.0, 10.1, 1},           // the first is still looked up
        {"AlAs", "AlAs", 0.5, 10.1, 0},
        {"GaAs", "AlAs", 30.0, 10.1 * 30 + (1 - 30) * 12.9, 0},  // no range check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m1) + "/" + c.m2);
        sink.messages.clear();
        Region r;
        std::strcpy(r.material1, c.m1);
        std::strcpy(r.material2, c.m2);
        r.composition = c.x;
        t.applyMaterials(r);
        EXPECT_NEAR(r.permittivity, c.permittivity, 1e-12);
        EXPECT_EQ(static_cast<int>(sink.messages.size()), c.messages);
    }
}

// 13.1 replaces 12.9 with the same number of characters, so the file size stays the same. In the
// old case the modification time is also put back, so the change can only be seen by reading the
// content again.
TEST(MaterialTable, EditsShowAtTheNextLookup) {
    // Just written, and written long ago then rewritten with the same size and its old
    // modification time put back: both must be read again.
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "old file" : "new file");
        RecordingSink sink;
        auto path = writeTemp("edit.ini", "[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\n");
        const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        if (old) std::filesystem::last_write_time(path, longAgo);
        MaterialTable t(path, sink);
        // The repeated lookup before the edit checks that reading twice gives the same value.
        EXPECT_EQ(t.findMaterial("GaAs").permittivity, 12.9);
        EXPECT_EQ(t.findMaterial("GaAs").permittivity, 12.9);
        { std::ofstream(path) << "[SEMICONDUCTORS]\nGaAs=2 13.1 144.64 5.317\n"; }
        if (old) std::filesystem::last_write_time(path, longAgo);
        EXPECT_EQ(t.findMaterial("GaAs").permittivity, 13.1);
    }
}
