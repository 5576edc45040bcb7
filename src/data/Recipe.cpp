/*
 * Reads and writes reprocessing recipes as JSON, converting text between the document's UTF-8 and
 * the Windows-1252 the tables hold. recipeJson builds the document with ordered_json so keys come
 * out in a fixed order. parseRecipe parses the text, then hands the tree to Reader, whose checks
 * each stop at the first fault with a "where: what" message. recipePathBeside derives the recipe's
 * file name from a result path, and recipeRegionOf copies one table region into recipe form.
 */
#include "data/Recipe.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/NumberFormat.h"

namespace tarvonel {

namespace {

using Json = nlohmann::ordered_json;

// The model keys of the profile JSON.
struct ModelKey {
    // Pairs each ModelKind with its JSON text; both modelKey() and Reader::region search this one
    // table, so a model added here is written and accepted alike.
    const char* key;
    ModelKind model;
};
constexpr ModelKey kModelKeys[] = {{"parallel", Parallel}, {"series", Series}, {"3-term", ThreeTerm}};

const char* modelKey(ModelKind model) {
    for (const ModelKey& m : kModelKeys)
        if (m.model == model) return m.key;
    return "parallel";  // a header may hold any number; the window treats it as Parallel
}

// UTF-8 to Windows-1252; what the code page lacks becomes '?'.
std::string utf8ToCp1252(const std::string& text) {
    // Index k holds the code point written as byte 0x80 + k; entries equal to 0xFFFD never match,
    // because the lookup below skips that value.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        std::size_t len = 1;
        // The lead byte gives the sequence length and its payload bits; a byte below 0xC0,
        // including a stray continuation byte, is taken as a code point of its own.
        if (c >= 0xF0) len = 4, cp = c & 0x07;
        else if (c >= 0xE0) len = 3, cp = c & 0x0F;
        else if (c >= 0xC0) len = 2, cp = c & 0x1F;
        // Each continuation byte adds six bits. A sequence cut short by the end of text keeps the
        // bits it has, and i may then step past size(), which ends the loop. Example: C3 A9 gives
        // (0x03 << 6) | 0x29 = 0xE9, written as the single byte 0xE9.
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        // Code points below 0x80 and from 0xA0 to 0xFF are the same byte in both encodings; 0x80
        // to 0x9F and everything above go to the table.
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char byte = '?';
        for (int k = 0; k < 32; ++k)
            if (high[k] == cp && cp != 0xFFFD) byte = static_cast<char>(0x80 + k);
        out.push_back(byte);
    }
    return out;
}

// The checks of one document. Each returns false with error set to "where: what".
class Reader {
public:
    // Holds the message of the first failed check; every check returns at once on failure, so no
    // later check overwrites it.
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    static std::string typeName(const Json& j) { return j.is_null() ? "null" : j.type_name(); }

    // Reads a required numeric member; a JSON integer is accepted and widened to double.
    bool number(const Json& obj, const std::string& where, const char* key, double& out) {
        const auto it = obj.find(key);
        if (it == obj.end()) return fail(where, std::string("missing \"") + key + "\"");
        if (!it->is_number()) return fail(where + "." + key, "expected a number, got " + typeName(*it));
        out = it->get<double>();
        return true;
    }

    // Accepts only a JSON integer from 1 to INT32_MAX, the range of a 1-based point number; 0, -3
    // and 2.0 are all refused.
    bool integer(const Json& j, const std::string& where, std::int32_t& out) {
        if (!j.is_number_integer()) return fail(where, "expected a whole number, got " + typeName(j) + " " + j.dump());
        const std::int64_t v = j.get<std::int64_t>();
        if (v < 1 || v > INT32_MAX) return fail(where, "expected a point number of at least 1, got " + j.dump());
        out = static_cast<std::int32_t>(v);
        return true;
    }

    // The length limit applies after conversion, where each character is one byte. With cut the
    // text is truncated to maxChars; without it an overlong text is an error.
    bool text(const Json& obj, const std::string& where, const char* key, std::string& out, std::size_t maxChars,
              bool cut) {
        const auto it = obj.find(key);
        if (it == obj.end()) return fail(where, std::string("missing \"") + key + "\"");
        if (!it->is_string()) return fail(where + "." + key, "expected a text, got " + typeName(*it));
        out = utf8ToCp1252(it->get<std::string>());
        if (out.size() > maxChars) {
            if (!cut) return fail(where + "." + key, "longer than " + std::to_string(maxChars) + " characters");
            out.resize(maxChars);
        }
        return true;
    }

    bool region(const Json& j, const std::string& where, RecipeRegion& r) {
        if (!j.is_object()) return fail(where, "expected an object, got " + typeName(j));
        // The end as a point number or as a depth, never both.
        const auto end = j.find("end");
        const auto endDepth = j.find("endDepth");
        if (end != j.end() && endDepth != j.end())
            return fail(where, "give either \"end\" or \"endDepth\", not both");
        // When endDepth is given, r.end keeps its default and is not read.
        if (endDepth != j.end()) {
            if (!endDepth->is_number())
                return fail(where + ".endDepth", "expected a depth in um, got " + typeName(*endDepth));
            const double depth = endDepth->get<double>();
            if (!std::isfinite(depth)) return fail(where + ".endDepth", "not a finite depth: " + endDepth->dump());
            if (depth < 0) return fail(where + ".endDepth", "negative depth " + endDepth->dump());
            r.endDepth = depth;
        } else {
            if (end == j.end()) return fail(where, "missing \"end\" or \"endDepth\"");
            if (!integer(*end, where + ".end", r.end)) return false;
        }
        const auto model = j.find("model");
        if (model == j.end()) return fail(where, "missing \"model\"");
        if (!model->is_string()) return fail(where + ".model", "expected a text, got " + typeName(*model));
        bool known = false;
        // The keys of kModelKeys are distinct, so at most one entry matches.
        for (const ModelKey& m : kModelKeys)
            if (*model == m.key) r.model = m.model, known = true;
        if (!known) return fail(where + ".model", "expected parallel, series or 3-term, got " + model->dump());
        const auto eac = j.find("eac");
        if (eac == j.end()) return fail(where, "missing \"eac\"");
        if (!eac->is_boolean()) return fail(where + ".eac", "expected true or false, got " + typeName(*eac));
        r.eac = eac->get<bool>();
        // One byte of the table's name field is left for its terminator.
        constexpr std::size_t kNameChars = sizeof(Region{}.material1) - 1;
        if (!text(j, where, "mat1", r.mat1, kNameChars, false) || !text(j, where, "mat2", r.mat2, kNameChars, false))
            return false;
        if (!number(j, where, "x", r.x) || !number(j, where, "wet", r.wet) || !number(j, where, "ill", r.ill))
            return false;
        // The keys are known present here, because number() has just found them.
        if (r.wet < 0) return fail(where + ".wet", "negative area " + j["wet"].dump());
        if (r.ill < 0) return fail(where + ".ill", "negative area " + j["ill"].dump());
        return true;
    }

    // Checks the header, then each region in order, then the optional members. out may already
    // hold some regions when a later check fails, so parseRecipe passes a fresh Recipe.
    bool recipe(const Json& root, Recipe& out) {
        if (!root.is_object()) return fail("document", "expected an object, got " + typeName(root));
        const auto format = root.find("format");
        if (format == root.end() || !format->is_string() || *format != kRecipeFormat)
            return fail("format", std::string("expected \"") + kRecipeFormat + "\", got " +
                                      (format == root.end() ? std::string("nothing") : format->dump()));
        const auto version = root.find("version");
        // Versions from 1 to kRecipeVersion are read; a missing, fractional or non-positive
        // version is refused before the newer-version check.
        if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1)
            return fail("version", "expected a whole number of at least 1, got " +
                                       (version == root.end() ? std::string("nothing") : version->dump()));
        if (version->get<std::int64_t>() > kRecipeVersion)
            return fail("version", version->dump() + " is newer than this program reads (" +
                                       std::to_string(kRecipeVersion) + ")");

        const auto regions = root.find("regions");
        if (regions == root.end()) return fail("document", "missing \"regions\"");
        if (!regions->is_array() || regions->empty())
            return fail("regions", "expected a list of at least one region, got " + typeName(*regions));
        // Point ends ascend among themselves, depth ends among themselves; how the two
        // kinds interleave is known only on a profile.
        std::optional<std::int32_t> lastEnd;
        std::optional<double> lastDepth;
        // Example: end 10, depth 2.5, end 20, depth 4.0 pass; ends 10 then 8 fail at the second,
        // and depth 2.5 after 2.5 fails, because an equal value is not deeper.
        for (std::size_t k = 0; k < regions->size(); ++k) {
            // Positions in messages are 1-based, so the first region is regions[1].
            const std::string where = "regions[" + std::to_string(k + 1) + "]";
            RecipeRegion r;
            if (!region((*regions)[k], where, r)) return false;
            if (r.endDepth) {
                if (lastDepth && *r.endDepth <= *lastDepth)
                    return fail(where + ".endDepth", "regions out of order: " + (*regions)[k]["endDepth"].dump() +
                                                         " does not lie deeper than the previous end depth " +
                                                         Json(*lastDepth).dump());
                lastDepth = r.endDepth;
            } else {
                if (lastEnd && r.end <= *lastEnd)
                    return fail(where + ".end", "regions out of order: " + std::to_string(r.end) +
                                                    " does not lie after the previous end " +
                                                    std::to_string(*lastEnd));
                lastEnd = r.end;
            }
            out.regions.push_back(r);
        }

        // The rest may be left out: nothing forced, the file's resistance, nothing
        // hidden, no comments.
        if (const auto it = root.find("forcedDepth"); it != root.end() && !it->is_null()) {
            if (!it->is_number()) return fail("forcedDepth", "expected a number or null, got " + typeName(*it));
            out.forcedDepth = it->get<double>();
        }
        if (const auto it = root.find("resistance"); it != root.end() && !it->is_null()) {
            if (!it->is_number()) return fail("resistance", "expected a number or null, got " + typeName(*it));
            out.resistance = it->get<double>();
        }
        // Each entry must be a point number of at least 1; order and duplicates are not checked.
        if (const auto it = root.find("hidden"); it != root.end()) {
            if (!it->is_array()) return fail("hidden", "expected a list of point numbers, got " + typeName(*it));
            for (std::size_t k = 0; k < it->size(); ++k) {
                std::int32_t n = 0;
                if (!integer((*it)[k], "hidden[" + std::to_string(k + 1) + "]", n)) return false;
                out.hidden.push_back(n);
            }
        }
        if (const auto it = root.find("comments"); it != root.end()) {
            if (!it->is_array()) return fail("comments", "expected a list of comments, got " + typeName(*it));
            for (std::size_t k = 0; k < it->size(); ++k) {
                const std::string where = "comments[" + std::to_string(k + 1) + "]";
                const Json& c = (*it)[k];
                if (!c.is_object()) return fail(where, "expected an object, got " + typeName(c));
                RecipeComment comment;
                // The graph keeps 31 characters of a comment, as it does of one typed.
                if (!text(c, where, "text", comment.text, 31, true) || !number(c, where, "x", comment.x) ||
                    !number(c, where, "y", comment.y))
                    return false;
                out.comments.push_back(comment);
            }
        }
        return true;
    }
};

} // namespace

// Turns the table's 0-based endPoint into the 1-based end (endPoint 4 gives end 5) and leaves
// endDepth empty. strnlen bounds each name by its array, so a name that fills the field without a
// terminator is still read.
RecipeRegion recipeRegionOf(const Region& region) {
    RecipeRegion r;
    r.end = region.endPoint + 1;
    r.model = region.model;
    r.eac = region.eac;
    r.mat1 = std::string(region.material1, strnlen(region.material1, sizeof region.material1));
    r.mat2 = std::string(region.material2, strnlen(region.material2, sizeof region.material2));
    r.x = region.composition;
    r.wet = region.wettedArea;
    r.ill = region.illuminatedArea;
    return r;
}

std::string recipeJson(const Recipe& recipe) {
    // ordered_json keeps members in insertion order, which gives the output its fixed key order.
    Json root;
    root["format"] = kRecipeFormat;
    root["version"] = kRecipeVersion;
    Json regions = Json::array();
    for (const RecipeRegion& r : recipe.regions) {
        Json j;
        if (r.endDepth) j["endDepth"] = *r.endDepth;
        else j["end"] = r.end;
        j["model"] = modelKey(r.model);
        j["eac"] = r.eac;
        j["mat1"] = cp1252ToUtf8(r.mat1);
        j["mat2"] = cp1252ToUtf8(r.mat2);
        j["x"] = r.x;
        j["wet"] = r.wet;
        j["ill"] = r.ill;
        regions.push_back(std::move(j));
    }
    root["regions"] = std::move(regions);
    // Empty optionals and lists are still written, as null and [], and parseRecipe reads these
    // back as absent.
    root["forcedDepth"] = recipe.forcedDepth ? Json(*recipe.forcedDepth) : Json(nullptr);
    root["resistance"] = recipe.resistance ? Json(*recipe.resistance) : Json(nullptr);
    root["hidden"] = recipe.hidden;
    Json comments = Json::array();
    for (const RecipeComment& c : recipe.comments)
        comments.push_back(Json{{"text", cp1252ToUtf8(c.text)}, {"x", c.x}, {"y", c.y}});
    root["comments"] = std::move(comments);
    return root.dump(2) + "\n";
}

bool parseRecipe(std::string_view text, Recipe& recipe, std::string& error) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." without
        // the library's tag. A number too large for a double ("1e999") is valid JSON the
        // library still refuses.
        std::string what = e.what();
        if (const auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        // A parse_error means the text is malformed; any other library exception is reported as
        // not readable.
        error = (dynamic_cast<const Json::parse_error*>(&e) ? "not JSON: " : "not readable: ") + what;
        return false;
    }
    // Reading into a fresh Recipe leaves the caller's recipe untouched when any check fails.
    Reader reader;
    Recipe read;
    if (!reader.recipe(root, read)) {
        error = reader.error;
        return false;
    }
    recipe = std::move(read);
    return true;
}

std::string recipePathBeside(const std::string& resultPath, std::string_view resultExtension) {
    // Only '/' separates folders; the file name starts after the last one.
    const std::size_t slash = resultPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t cut = resultPath.size();
    auto endsWith = [&](std::string_view ext) {
        // The name must be longer than the extension, so a file named exactly ".table.csv" keeps
        // it and falls to the dot rule, giving ".table.recipe.json". The comparison ignores ASCII
        // case, so OUT.TABLE.CSV matches ".table.csv".
        if (ext.empty() || resultPath.size() - nameStart <= ext.size()) return false;
        for (std::size_t i = 0; i < ext.size(); ++i) {
            const auto a = static_cast<unsigned char>(resultPath[resultPath.size() - ext.size() + i]);
            const auto b = static_cast<unsigned char>(ext[i]);
            if (std::tolower(a) != std::tolower(b)) return false;
        }
        return true;
    };
    if (endsWith(resultExtension)) {
        cut = resultPath.size() - resultExtension.size();
    } else {
        // A leading dot names a hidden file rather than starting an extension.
        const std::size_t dot = resultPath.find_last_of('.');
        // Example: dir/out.tn gives dir/out.recipe.json. In dir.v2/out the only dot lies before
        // nameStart, so the result is dir.v2/out.recipe.json. .hidden gives .hidden.recipe.json.
        if (dot != std::string::npos && dot > nameStart) cut = dot;
    }
    return resultPath.substr(0, cut) + kRecipeExtension;
}

} // namespace tarvonel
