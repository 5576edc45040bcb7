// The recipe document: what is written reads back unchanged, and every kind of fault
// is refused with where it lies.

#include <gtest/gtest.h>

#include "data/Recipe.h"

using namespace tarvonel;

namespace {

// Two regions that use every field: the first series with EAC on, the second three-term with a
// composition needing all its digits and an illuminated area of one third. The recipe also has a
// forced depth, a resistance, two hidden points and one comment.
Recipe sampleRecipe() {
    Recipe r;
    r.regions.push_back({40, Series, true, "GaAs", "AlAs", 0.3, 0.12, 0.1, {}});
    // Digits beyond the bar's nine characters, and Windows-1252 bytes in a name.
    r.regions.push_back({101, ThreeTerm, false, "InP", "Ga\xB5", 0.123456789012345, 0.2, 1.0 / 3, {}});
    r.forcedDepth = 2.5;
    r.resistance = 150.9;
    r.hidden = {7, 12};
    r.comments.push_back({"layer \xB5 1", 0.75, 1.5e17});
    return r;
}

// A valid document with one part replaced.
std::string documentWith(const std::string& from, const std::string& to) {
    // Built from the written sample, so every case starts from a document that parseRecipe
    // accepts. Only the first match is replaced, and a miss is reported and leaves the text
    // unchanged.
    std::string text = recipeJson(sampleRecipe());
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(Recipe, WrittenDocumentReadsBackUnchanged) {
    const Recipe written = sampleRecipe();
    const std::string text = recipeJson(written);
    Recipe read;
    std::string error;
    ASSERT_TRUE(parseRecipe(text, read, error)) << error;
    // The read recipe must equal the written one and must write back to the same text, so a round
    // trip changes nothing.
    EXPECT_EQ(read, written);
    EXPECT_EQ(recipeJson(read), text);
    // UTF-8 in the file, the code page inside.
    EXPECT_NE(text.find("\"Ga\xC2\xB5\""), std::string::npos);
    EXPECT_NE(text.find("\"format\": \"tarvonel-recipe\""), std::string::npos);
}

TEST(Recipe, OptionalPartsMayBeLeftOut) {
    Recipe read;
    std::string error;
    // Only format, version and regions are given. forcedDepth and resistance must read as empty,
    // and hidden and comments as empty lists.
    ASSERT_TRUE(parseRecipe(R"({"format":"tarvonel-recipe","version":1,"regions":[
        {"end":5,"model":"parallel","eac":false,"mat1":"GaAs","mat2":"GaAs","x":0,"wet":0.2,"ill":0.15}]})",
                            read, error))
        << error;
    EXPECT_FALSE(read.forcedDepth);
    EXPECT_FALSE(read.resistance);
    EXPECT_TRUE(read.hidden.empty());
    EXPECT_TRUE(read.comments.empty());
    // null stands for "calculate" and "the file's own" too.
    ASSERT_TRUE(parseRecipe(documentWith("\"forcedDepth\": 2.5", "\"forcedDepth\": null"), read, error)) << error;
    EXPECT_FALSE(read.forcedDepth);
}

TEST(Recipe, MalformedDocumentsAreRefusedNamingTheFaultAndWhere) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // the start of the message
    };
    // Each message starts with the place of the fault, with regions, hidden points and comments
    // counted from 1, then says what was expected and often what was found. Setting the second end
    // to 40, equal to the first, is refused, so point ends must rise strictly.
    const Case cases[] = {
        {"not JSON", "{\"format\": ", "not JSON: parse error at line 1, column 12"},
        {"not an object", "[1, 2]", "document: expected an object, got array"},
        {"wrong format name", documentWith("tarvonel-recipe", "other-recipe"),
         "format: expected \"tarvonel-recipe\", got \"other-recipe\""},
        {"no format", "{\"version\":1}", "format: expected \"tarvonel-recipe\", got nothing"},
        {"newer version", documentWith("\"version\": 1", "\"version\": 2"),
         "version: 2 is newer than this program reads (1)"},
        {"version as text", documentWith("\"version\": 1", "\"version\": \"1\""), "version: expected a whole number"},
        {"no regions", documentWith("\"regions\"", "\"regionz\""), "document: missing \"regions\""},
        {"empty regions", "{\"format\":\"tarvonel-recipe\",\"version\":1,\"regions\":[]}",
         "regions: expected a list of at least one region"},
        {"end as text", documentWith("\"end\": 40", "\"end\": \"40\""),
         "regions[1].end: expected a whole number, got string"},
        {"end not whole", documentWith("\"end\": 40", "\"end\": 40.5"), "regions[1].end: expected a whole number"},
        {"end zero", documentWith("\"end\": 40", "\"end\": 0"), "regions[1].end: expected a point number of at least 1"},
        {"regions out of order", documentWith("\"end\": 101", "\"end\": 40"),
         "regions[2].end: regions out of order: 40 does not lie after the previous end 40"},
        {"unknown model", documentWith("\"series\"", "\"serial\""),
         "regions[1].model: expected parallel, series or 3-term, got \"serial\""},
        {"eac as number", documentWith("\"eac\": true", "\"eac\": 1"), "regions[1].eac: expected true or false"},
        {"material as number", documentWith("\"mat1\": \"InP\"", "\"mat1\": 5"),
         "regions[2].mat1: expected a text, got number"},
        {"material too long", documentWith("\"InP\"", "\"InPhosph\""), "regions[2].mat1: longer than 7 characters"},
        {"area as text", documentWith("\"wet\": 0.12", "\"wet\": \"0.12\""),
         "regions[1].wet: expected a number, got string"},
        {"missing area", documentWith("\"wet\": 0.12,", ""), "regions[1]: missing \"wet\""},
        {"end and end depth both", documentWith("\"end\": 40", "\"end\": 40, \"endDepth\": 0.5"),
         "regions[1]: give either \"end\" or \"endDepth\", not both"},
        {"no end at all", documentWith("\"end\": 40,", ""), "regions[1]: missing \"end\" or \"endDepth\""},
        {"end depth as text", documentWith("\"end\": 40", "\"endDepth\": \"0.5\""),
         "regions[1].endDepth: expected a depth in um, got string"},
        {"negative end depth", documentWith("\"end\": 40", "\"endDepth\": -0.25"),
         "regions[1].endDepth: negative depth -0.25"},
        {"number out of range", documentWith("\"end\": 40", "\"endDepth\": 1e999"),
         "not readable: number overflow parsing '1e999'"},
        {"end depths out of order",
         [] {
             // Both regions get endDepth 1.5, the second by replacing its ten-character "end": 101
             // entry, so depths must also rise strictly.
             std::string text = documentWith("\"end\": 40", "\"endDepth\": 1.5");
             return text.replace(text.find("\"end\": 101"), 10, "\"endDepth\": 1.5");
         }(),
         "regions[2].endDepth: regions out of order: 1.5 does not lie deeper than the previous end depth 1.5"},
        {"negative wetted area", documentWith("\"wet\": 0.2", "\"wet\": -0.2"), "regions[2].wet: negative area -0.2"},
        {"negative illuminated area", documentWith("\"ill\": 0.1", "\"ill\": -1e-3"),
         "regions[1].ill: negative area -0.001"},
        {"forced depth as text", documentWith("\"forcedDepth\": 2.5", "\"forcedDepth\": \"2.5\""),
         "forcedDepth: expected a number or null"},
        {"resistance as bool", documentWith("\"resistance\": 150.9", "\"resistance\": true"),
         "resistance: expected a number or null"},
        {"hidden not a list", documentWith("\"hidden\": [", "\"hidden\": 7, \"x\": ["), "hidden: expected a list"},
        {"hidden point zero", documentWith("\"hidden\": [\n    7", "\"hidden\": [\n    0"),
         "hidden[1]: expected a point number of at least 1, got 0"},
        {"comment without text", documentWith("\"text\"", "\"txt\""), "comments[1]: missing \"text\""},
        {"comment place as text", documentWith("\"x\": 0.75", "\"x\": \"0.75\""),
         "comments[1].x: expected a number, got string"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Recipe read = sampleRecipe();
        // hidden is set to {99}, a value that no case document holds, so a refusal that had
        // already stored any part would show as a change.
        read.hidden = {99};
        const Recipe before = read;
        std::string error;
        EXPECT_FALSE(parseRecipe(k.text, read, error));
        // rfind at position 0 checks only that the message starts with the expected text. Any
        // detail after that prefix may vary.
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << error;
        EXPECT_EQ(read, before);  // nothing read on a refusal
    }
}

TEST(Recipe, LongCommentsAreCutAsTheGraphCutsThem) {
    Recipe read;
    std::string error;
    // A 40-character comment must come back as its first 31 characters.
    ASSERT_TRUE(parseRecipe(documentWith("layer \xC2\xB5 1", std::string(40, 'c')), read, error)) << error;
    EXPECT_EQ(read.comments.at(0).text, std::string(31, 'c'));
}

TEST(Recipe, BesideAResultItTakesTheResultsNameWithoutItsExtension) {
    struct Case {
        const char* result;
        const char* extension;  // the format's, or none
        const char* recipe;
    };
    // The format's extension is removed in any letter case, but only when the name ends with it.
    // Otherwise only the last extension is dropped. A dot in a directory name or a leading dot
    // does not start an extension, and .recipe.json is then appended.
    const Case cases[] = {
        {"out.tn", "", "out.recipe.json"},
        {"dir/out.csv", ".csv", "dir/out.recipe.json"},
        {"out.table.csv", ".table.csv", "out.recipe.json"},
        {"OUT.TABLE.CSV", ".table.csv", "OUT.recipe.json"},
        // Another extension than the format's: only the last one goes.
        {"out.table.csv", "", "out.table.recipe.json"},
        {"s1-2.info.txt", ".info.txt", "s1-2.recipe.json"},
        {"out", "", "out.recipe.json"},
        {"a.b/out", ".tn", "a.b/out.recipe.json"},
        // A name that is all extension, or a hidden file, keeps its name.
        {".tn", ".tn", ".tn.recipe.json"},
        {"dir/.profile", "", "dir/.profile.recipe.json"},
        // A result named like a recipe is never overwritten by its recipe.
        {"x.recipe.json", "", "x.recipe.recipe.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.result) + " / " + c.extension);
        EXPECT_EQ(recipePathBeside(c.result, c.extension), c.recipe);
    }
}

TEST(Recipe, EndsMayBeGivenAsDepthsAmongPointEnds) {
    Recipe written = sampleRecipe();
    // Inserting a copy of region 0 at index 1 gives three regions. Region 0 then ends by depth,
    // region 1 at point 2, and region 2 by depth.
    written.regions.insert(written.regions.begin() + 1, written.regions[0]);
    written.regions[0].endDepth = 0.1234567890123;  // every digit kept
    // end takes the value of a fresh RecipeRegion, so this region is written with endDepth alone.
    written.regions[0].end = RecipeRegion{}.end;
    // A point end and a depth end need not ascend together: that is known on a profile.
    written.regions[1].end = 2;
    written.regions[2].endDepth = 1.0f / 3;  // a float depth of a profile point, exactly
    written.regions[2].end = RecipeRegion{}.end;
    const std::string text = recipeJson(written);
    EXPECT_NE(text.find("\"endDepth\": 0.1234567890123,"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"end\": 1,"), std::string::npos) << "a depth end is written without a point end";
    Recipe read;
    std::string error;
    ASSERT_TRUE(parseRecipe(text, read, error)) << error;
    EXPECT_EQ(read, written);
    // The double read back must narrow to the same float that 1.0f / 3 gave.
    EXPECT_EQ(static_cast<float>(*read.regions[2].endDepth), 1.0f / 3);
    EXPECT_EQ(recipeJson(read), text);
}
