#include <gtest/gtest.h>

#include <fstream>

#include "processing/MaterialTable.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

TEST(MaterialTable, ListSkipsEntriesThatDoNotStartWithALetter) {
    EXPECT_EQ(MaterialTable::namesOf({"GaAs=2 12.9 144.6 5.3", "9X=1 2 3 4", "AlAs=1", " x=1", ";c=1", "NoValue"}),
              (std::vector<std::string>{"GaAs", "AlAs"}));
}

TEST(MaterialTable, MissingSectionOrFileIsReported) {
    RecordingSink sink;
    for (const std::string& path : {writeTemp("nosection.ini", "[COLORS]\nNpoint=1\n"), std::string("/nonexistent.ini")}) {
        sink.messages.clear();
        MaterialTable t(path, sink);
        EXPECT_TRUE(t.listMaterials().empty());
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, "Can't find SEMCONDUCTORS section in Halvenor.ini");
        EXPECT_EQ(sink.messages[0].caption, "Tarvonel");
    }
}

TEST(MaterialTable, LookupParsesFourNumbersAndDerivesTheFactor) {
    RecordingSink sink;
    MaterialTable t(writeTemp("m.ini", standardIni()), sink);
    EXPECT_EQ(t.listMaterials(), (std::vector<std::string>{"GaAs", "AlAs", "InP", "Si"}));
    Material m = t.findMaterial("gaas");
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.permittivity, 12.9);
    EXPECT_EQ(m.dissolutionFactor, 2 * 5.317 / 144.64);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(MaterialTable, FailedLookupsReportAndYieldZeros) {
    struct Case {
        const char* entry;
        const char* message;
    };
    const Case cases[] = {
        {"", "Can't find Xx in Halvenor.ini"},
        {"Xx=\n", "Can't find Xx in Halvenor.ini"},
        {"Xx=2 12.9 144.6\n", "The entry of Xx in Halvenor.ini needs four numbers"},
        // 39 characters are seen: the fourth number is cut away.
        {"Xx=2.0000000000 12.900000000 144.64000000 5.317\n", "The entry of Xx in Halvenor.ini needs four numbers"},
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

TEST(MaterialTable, EditsShowAtTheNextLookup) {
    RecordingSink sink;
    auto path = writeTemp("edit.ini", "[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\n");
    MaterialTable t(path, sink);
    EXPECT_EQ(t.findMaterial("GaAs").permittivity, 12.9);
    { std::ofstream(path) << "[SEMICONDUCTORS]\nGaAs=2 13.1 144.64 5.317\n"; }
    EXPECT_EQ(t.findMaterial("GaAs").permittivity, 13.1);
}
