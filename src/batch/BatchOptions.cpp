/*
 * Reads the batch tool's command line into a BatchOptions. Each option is declared once with a
 * CLI11 handler that checks its value and stores it as soon as it is parsed, and the same
 * declarations also build the help text. parseBatchOptions first runs splitArguments over argv,
 * which refuses forms CLI11 would otherwise accept and hands each option's name and value on as
 * separate words. It then reverses those words for CLI11, parses them, and finally checks
 * combinations of options that no single handler can see. parseRegionSpec splits a --region value
 * into key=value items, and each item is read through a shared RegionKey table that also lists the
 * keys in the help.
 */
#include "batch/BatchOptions.h"

#include <CLI/CLI.hpp>

#include "data/FileWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>

namespace tarvonel {

namespace {

// A word of the command line and what it stands for.
template <class T>
struct Choice {
    const char* name;
    T value;
};
// The order of each table is the order of its names in the help and in refusal messages, and
// lookups in it stop at the first match.
constexpr Choice<OutputFormat> kFormats[] = {
    {"csv", OutputFormat::Csv},   {"tn", OutputFormat::Tn},           {"json", OutputFormat::Json},
    {"info", OutputFormat::Info}, {"regions", OutputFormat::Regions}, {"recipe", OutputFormat::Recipe},
    {"summary", OutputFormat::Summary}, {"table", OutputFormat::Table},
};
constexpr Choice<SummaryFormat> kSummaryFormats[] = {{"csv", SummaryFormat::Csv}, {"json", SummaryFormat::Json}};
// --jobs accepts the range 1 to kMaxJobs inclusive; anything outside it is refused, not clamped.
constexpr int kMaxJobs = 1024;
constexpr Choice<ModelKind> kModels[] = {{"parallel", Parallel}, {"series", Series}, {"3-term", ThreeTerm}};
constexpr Choice<bool> kEacStates[] = {{"on", true}, {"off", false}};

constexpr int kMinSize = 64;  // pixels of --size
// Width and height of --size are each checked against both bounds inclusively, so 64x64 and
// 16384x16384 pass while 63x100 is refused.
constexpr int kMaxSize = 16384;

// Linear search by exact, case-sensitive name, so "CSV" yields nullopt, which each handler turns
// into a refusal that lists the valid names.
template <class T, std::size_t N>
std::optional<T> choiceFor(const Choice<T> (&table)[N], const std::string& name) {
    for (const Choice<T>& c : table)
        if (name == c.name) return c.value;
    return std::nullopt;
}

// Reverse lookup used to mark the default in the help; a value missing from the table gives an
// empty name, which marks nothing.
template <class T, std::size_t N>
std::string choiceName(const Choice<T> (&table)[N], T value) {
    for (const Choice<T>& c : table)
        if (c.value == value) return c.name;
    return {};
}

template <class T, std::size_t N>
std::vector<std::string> choiceNames(const Choice<T> (&table)[N]) {
    std::vector<std::string> names;
    for (const Choice<T>& c : table) names.emplace_back(c.name);
    return names;
}

// Every plot mode's option name, in the order of the Graph menu.
std::vector<std::string> modeNames() {
    std::vector<std::string> names;
    for (const PlotModeInfo& m : plotModes()) names.emplace_back(m.optionName);
    return names;
}

// The names with separator between them; marked gets " (default)" after it.
std::string joined(const std::vector<std::string>& names, const char* separator, const std::string& marked = {}) {
    std::string out;
    for (const std::string& name : names) {
        // The separator goes only between names, so one name gives just that name and an empty
        // list gives an empty string.
        if (!out.empty()) out += separator;
        out += name;
        if (name == marked) out += " (default)";
    }
    return out;
}

// "a, b or c", for messages.
std::string alternatives(const std::vector<std::string>& names) {
    std::string out;
    // The first name gets no prefix, the last " or " and the rest ", ": {"on","off"} gives "on or
    // off" and three names give "a, b or c".
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

// Accepts only a whole string holding a base-10 int: "12" passes, while "12x", " 12", "+12", ""
// and out-of-range values fail. A leading minus is accepted, so each caller checks its own lower
// bound.
bool parseInt(const std::string& s, int& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty();
}

// Only the characters of s are lowercased, so suffix must already be lower case; ".pdf" matches
// "OUT.PDF".
bool endsWithNoCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Uses the same whole-string rule as parseInt. "inf" and "nan" are parsed by from_chars but then
// refused by isfinite, and a value such as 1e400 fails through the range error.
bool parseDouble(const std::string& s, double& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// One key of --region: its note in the help (may be empty) and how its value is read;
// read returns why a value is refused, or nothing.
struct RegionKey {
    const char* name;
    std::string note;
    // Each read sets only its own field of spec, so keys that are not given keep whatever the
    // RegionSpec already held. parseRegionSpec prefixes a returned refusal with "--region: ".
    std::string (*read)(const std::string& value, RegionSpec& spec);
};

// Built on the first call and shared afterwards. The notes of model and eac come from the choice
// tables, which gives e.g. "parallel|series|3-term".
const std::vector<RegionKey>& regionKeys() {
    static const std::vector<RegionKey> keys = {
        {"end", "1-based last point; the last region always ends at the last point",
         [](const std::string& v, RegionSpec& s) -> std::string {
             int end = 0;
             if (!parseInt(v, end) || end < 1) return "end must be a point number of at least 1, got '" + v + "'";
             s.end = end;
             return {};
         }},
        {"enddepth", "in um instead of end: the last visible point no deeper than this",
         [](const std::string& v, RegionSpec& s) -> std::string {
             double depth = 0;
             if (!parseDouble(v, depth) || depth < 0)
                 return "enddepth must be a depth in um of at least 0, got '" + v + "'";
             s.endDepth = depth;
             return {};
         }},
        {"model", joined(choiceNames(kModels), "|"),
         [](const std::string& v, RegionSpec& s) -> std::string {
             const auto chosen = choiceFor(kModels, v);
             if (!chosen) return "model must be " + alternatives(choiceNames(kModels)) + ", got '" + v + "'";
             s.model = chosen;
             return {};
         }},
        {"eac", joined(choiceNames(kEacStates), "|"),
         [](const std::string& v, RegionSpec& s) -> std::string {
             const auto chosen = choiceFor(kEacStates, v);
             if (!chosen) return "eac must be " + alternatives(choiceNames(kEacStates)) + ", got '" + v + "'";
             s.eac = chosen;
             return {};
         }},
        {"mat1", "", [](const std::string& v, RegionSpec& s) -> std::string { s.mat1 = v; return {}; }},
        {"mat2", "", [](const std::string& v, RegionSpec& s) -> std::string { s.mat2 = v; return {}; }},
        {"x", "", [](const std::string& v, RegionSpec& s) -> std::string { s.x = v; return {}; }},
        {"wet", "", [](const std::string& v, RegionSpec& s) -> std::string { s.wet = v; return {}; }},
        {"ill", "", [](const std::string& v, RegionSpec& s) -> std::string { s.ill = v; return {}; }},
    };
    return keys;
}

// "end (note), model (note), ..., ill" for the help, or the bare names for a message.
std::string regionKeyList(bool withNotes) {
    std::string out;
    for (const RegionKey& key : regionKeys()) {
        if (!out.empty()) out += ", ";
        out += key.name;
        // Keys with an empty note are listed bare even in the help.
        if (withNotes && !key.note.empty()) out += " (" + key.note + ")";
    }
    return out;
}

constexpr std::size_t kNameColumn = 24;  // where the help texts start
constexpr std::size_t kTextWidth = 64;   // longest line of a help text

// Breaks text at spaces into lines of at most kTextWidth characters.
std::string wrapped(const std::string& text) {
    std::string out, line;
    std::size_t start = 0;
    // Each pass takes the text up to the next space as one word. A word longer than kTextWidth
    // stays whole on a line of its own, and each extra space in a run of spaces adds an empty word
    // and so one more space. E.g. a 60-character line plus a 5-character word gives 66 > 64, so
    // the word starts a new line.
    while (start < text.size()) {
        std::size_t space = text.find(' ', start);
        if (space == std::string::npos) space = text.size();
        const std::string word = text.substr(start, space - start);
        start = space + 1;
        if (!line.empty() && line.size() + 1 + word.size() > kTextWidth) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line gets no trailing newline, so the caller decides what follows it.
    return out + line;
}

// The help as the tool has always printed it: "-o, --output PATH", options with only a
// long name indented under the long names, no group headings, the exit statuses last.
class UsageFormatter : public CLI::Formatter {
public:
    // Sets the column where help texts start, so option names shorter than kNameColumn are padded
    // out to it.
    UsageFormatter() { column_width(kNameColumn); }

    // Shows the first short and the first long name; options without a short name get four spaces
    // in place of "-x, " so that the long names line up. Every non-positional option therefore
    // needs a long name.
    std::string make_option_name(const CLI::Option* opt, bool positional) const override {
        if (positional) return opt->get_name(true, false);
        const auto& shortNames = opt->get_snames();
        return (shortNames.empty() ? "    " : "-" + shortNames.front() + ", ") + "--" + opt->get_lnames().front();
    }

    // Builds the whole help itself: the usage line with the positional INPUT..., the description,
    // each non-positional option in declaration order, then the footer. The format mode is
    // ignored, which is why no group headings appear.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override {
        std::string out = "Usage: " + name + " [OPTIONS]";
        for (const CLI::Option* opt : app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
            out += " " + make_option_name(opt, true);
        out += "\n" + app->get_description() + "\n\n";
        for (const CLI::Option* opt : app->get_options([](const CLI::Option* o) { return o->nonpositional(); }))
            out += make_option(opt, false);
        return out + "\n" + app->get_footer() + "\n";
    }
};

// Every option of the tool, with its help and its check, storing into o. Values are
// checked and stored as they come, so the last of a repeated option counts and --region
// and --hide keep the order of the command line.
void declareOptions(CLI::App& app, BatchOptions& o) {
    // A default-constructed BatchOptions supplies the defaults named in the help, so the help
    // shows the defaults and not values already stored in o.
    const BatchOptions defaults;
    app.name("tarvonel-batch");
    app.description("Reprocesses profiler .raw files (or the .raw files of folders) and writes the profiles.");
    app.footer("Exit status: 0 done; 1 an input refused or an output not written (its message is on\n"
               "standard error), and with --strict any warning; 2 usage error.");
    app.formatter(std::make_shared<UsageFormatter>());
    app.set_help_flag();  // -h is a plain flag below: main prints the help and the version

    // An option with a value; take stores it, or returns why it is refused.
    auto value = [&app](const std::string& names, const char* valueName, const std::string& help,
                        std::function<std::string(const std::string&)> take) {
        // A non-empty string from take is thrown as a ValidationError; app.parse reports it as a
        // ParseError, and parseBatchOptions returns that as its message.
        auto check = [take](const std::string& v) {
            if (std::string error = take(v); !error.empty()) throw CLI::ValidationError(error);
        };
        app.add_option_function<std::string>(names, check, help)->type_name(valueName)->trigger_on_parse();
    };
    // The returned lambda stores any string, empty included, through a reference to field, so o
    // must outlive the parse.
    auto text = [](std::string& field) {
        return [&field](const std::string& v) {
            field = v;
            return std::string();
        };
    };

    value("-o,--output", "PATH", "write here instead of standard output (- is standard output)",
          text(o.output));
    value("--output-dir", "DIR", "with many inputs: one result per input in DIR, named after it", text(o.outputDir));
    app.add_flag("--recursive", o.recursive, "folders given as INPUT: also the .raw files of their subfolders");
    value("--jobs", "N", "files processed at once (default: one per core)", [&o](const std::string& v) -> std::string {
        int n = 0;
        if (!parseInt(v, n) || n < 1 || n > kMaxJobs)
            return "--jobs needs a number from 1 to " + std::to_string(kMaxJobs) + ", got '" + v + "'";
        o.jobs = n;
        return {};
    });
    value("-f,--format", "FMT", wrapped(joined(choiceNames(kFormats), " | ", choiceName(kFormats, defaults.format))),
          [&o](const std::string& v) -> std::string {
              auto format = choiceFor(kFormats, v);
              if (!format) return "unknown format '" + v + "' (" + joined(choiceNames(kFormats), ", ") + ")";
              o.format = *format;
              return {};
          });
    value("--summary-format", "FMT",
          "table of -f summary: " +
              joined(choiceNames(kSummaryFormats), " | ", choiceName(kSummaryFormats, defaults.summaryFormat)),
          [&o](const std::string& v) -> std::string {
              auto format = choiceFor(kSummaryFormats, v);
              if (!format)
                  return "unknown summary format '" + v + "' (" + joined(choiceNames(kSummaryFormats), ", ") + ")";
              o.summaryFormat = *format;
              return {};
          });
    value("-m,--mode", "MODE",
          wrapped("plot mode of a tn file or a table: " + joined(modeNames(), ", ", plotModeInfo(defaults.mode).optionName)),
          [&o](const std::string& v) -> std::string {
              auto mode = plotModeFromOptionName(v);
              if (!mode) return "unknown plot mode '" + v + "' (" + joined(modeNames(), ", ") + ")";
              o.mode = *mode;
              return {};
          });
    value("--ini", "PATH", "the INI file (default: " + defaults.iniPath + " in the current directory)",
          text(o.iniPath));
    value("--recipe", "PATH",
          wrapped("apply a recipe (JSON) first; --region, --hide, --force-depth and --resistance replace its parts"),
          text(o.recipePath));
    value("--region", "SPEC",
          "replaces the region table; repeated once per region, in order.\n" +
              wrapped("SPEC = comma-separated key=value, keys: " + regionKeyList(true) +
                      "; omitted keys keep the header region's values"),
          [&o](const std::string& v) {
              RegionSpec spec;
              std::string error;
              // Each --region is parsed into a fresh spec; a refused spec is not appended, and its
              // error is returned to the check in value.
              if (parseRegionSpec(v, spec, error)) o.regions.push_back(spec);
              return error;
          });
    value("--force-depth", "UM", "force the total etched depth", [&o](const std::string& v) -> std::string {
        double d = 0;
        // Zero is refused here along with negative values, unlike enddepth, which allows 0.
        if (!parseDouble(v, d) || d <= 0) return "--force-depth needs a positive depth in um, got '" + v + "'";
        o.forceDepth = d;
        return {};
    });
    value("--resistance", "OHMS", "electrolyte resistance of the 3-Term model (versions 2 and 3)",
          [&o](const std::string& v) -> std::string {
              double r = 0;
              // Any finite number is accepted, including zero and negative values.
              if (!parseDouble(v, r)) return "--resistance needs a number of ohms, got '" + v + "'";
              o.resistance = r;
              return {};
          });
    value("--hide", "N", "hide point N (1-based), repeatable; applied after the recompute",
          [&o](const std::string& v) -> std::string {
              int n = 0;
              if (!parseInt(v, n) || n < 1) return "--hide needs a point number of at least 1, got '" + v + "'";
              // Duplicate points are kept, appended in command-line order.
              o.hide.push_back(n);
              return {};
          });
    app.add_flag("--save-recipe", o.saveRecipe,
                 "write the recipe of each result beside it: OUT.recipe.json\n"
                 "beside -o OUT.ext, NAME.recipe.json in --output-dir");
    value("--render", "PATH",
          "draw the graph to PATH (.png, .svg or .pdf); with many inputs\nonly its extension counts: --render .png",
          text(o.renderPath));
    value("--size", "WxH",
          "client size of the drawn graph (default " + std::to_string(defaults.renderWidth) + "x" +
              std::to_string(defaults.renderHeight) + ")",
          [&o](const std::string& v) -> std::string {
              // The value is split at the first 'x', so "800x600" gives w=800 and h=600. "800X600"
              // has no 'x' and is refused, and "800x600x2" fails because "600x2" is not a whole
              // number.
              const auto x = v.find('x');
              int w = 0, h = 0;
              if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
                  w < kMinSize || h < kMinSize || w > kMaxSize || h > kMaxSize)
                  return "--size needs WIDTHxHEIGHT between " + std::to_string(kMinSize) + " and " +
                         std::to_string(kMaxSize) + " pixels, got '" + v + "'";
              o.renderWidth = w;
              o.renderHeight = h;
              return {};
          });
    app.add_flag("--gridlines", o.gridlines, "draw gridlines");
    app.add_flag("--fit", o.fit, "fit every axis of the mode to the data (Graph > Fit to Data)");
    app.add_flag("--page", o.page,
                 "with --render to a .pdf or .svg: the printed page layout\n"
                 "(A4, margins of 2 cm, title and region table)");
    value("--reference", "PATH",
          "with --render: a reference profile drawn behind the profile in the\n"
          "log-N modes, repeatable (a CSV or text table of depth in um and N,\n"
          "a .tn file of a log-N mode, or another .raw file)",
          [&o](const std::string& v) -> std::string {
              // Only an empty path is refused here; the handler does not check whether the file
              // exists.
              if (v.empty()) return "--reference needs a file";
              o.references.push_back(v);
              return {};
          });
    app.add_flag("--strict", o.strict, "exit with status 1 after any warning (a result that is not\n"
                                       "finite, an area below 0.001 cm2, an unusable INI entry)");
    app.add_flag("-h,--help", o.help, "show this help");
    app.add_flag("--version", o.version, "show the version");
    // Every word from splitArguments that is not an option name or an option's value is collected
    // here in command-line order.
    app.add_option("INPUT...", o.inputs);
}

// On its own CLI11 would also read "-ofile" as "-o file", bundle short flags, take "-5"
// for INPUT and "--" for the end of the options; the tool has always refused these. So
// every argument in an option's place must be a declared name, alone or as --name=value,
// and CLI11 gets name and value as two arguments (which also keeps "--output=" an empty
// value rather than taking the next argument). Returns why an argument is refused, with
// args holding those before it.
std::string splitArguments(const CLI::App& app, int argc, char** argv, std::vector<std::string>& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and any word that does not start with '-' pass through as positional words.
        // "-5" starts with '-', so it is looked up as an option and refused.
        if (arg == "-" || arg.empty() || arg[0] != '-') {
            if (!arg.empty()) args.push_back(arg);  // an empty INPUT is no INPUT
            continue;
        }
        // Only "--" names can carry "=value". "--output=a=b" splits at its first '=' into
        // "--output" and "a=b", while "-o=x" is looked up whole as the name "-o=x".
        const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        const CLI::Option* option = app.get_option_no_throw(name);
        if (!option) return "unknown option " + name;
        // An option that takes no value is a flag.
        if (option->get_items_expected_max() == 0) {
            args.push_back(name);  // a flag; "=value" after it has always been ignored
        } else if (eq != std::string::npos) {
            args.insert(args.end(), {name, arg.substr(eq + 1)});
        } else if (i + 1 < argc) {
            // The next word is taken as the value even when it starts with '-', so "--output
            // --jobs" stores "--jobs" as the path.
            args.insert(args.end(), {name, argv[++i]});
        } else {
            // args keeps the words before this one, and parseBatchOptions still parses them.
            return "option " + name + " needs a value";
        }
    }
    return {};
}

} // namespace

// Empty items from ",," or a trailing comma are skipped, and each item is split at its first '=',
// so "mat1=a=b" sets mat1 to "a=b". A key given twice is read twice and the later value wins. The
// first refused item stops the parse and leaves spec partly filled. Empty text returns true with
// nothing set.
bool parseRegionSpec(const std::string& text, RegionSpec& spec, std::string& error) {
    std::size_t start = 0;
    // The condition uses <= so that the item after the last comma is still read. For
    // "end=3,model=series" (18 characters) the items are "end=3" and "model=series", then start
    // becomes 19 and the loop ends.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string::npos) {
            error = "--region: expected key=value, got '" + item + "'";
            return false;
        }
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        const auto& keys = regionKeys();
        auto found = std::find_if(keys.begin(), keys.end(), [&](const RegionKey& k) { return key == k.name; });
        if (found == keys.end()) {
            error = "--region: unknown key '" + key + "' (" + regionKeyList(false) + ")";
            return false;
        }
        if (std::string refused = found->read(value, spec); !refused.empty()) {
            error = "--region: " + refused;
            return false;
        }
    }
    // Giving both end and enddepth is refused only after every item has been read, so an earlier
    // bad item is reported first.
    if (spec.end && spec.endDepth) {
        error = "--region: give either end= or enddepth=, not both";
        return false;
    }
    return true;
}

// Steps run in this order: declare, split, reverse, parse, then cross-option checks. o is filled
// while parsing, so it may be partly set when false is returned. -h and --version skip every check
// from --page on.
bool parseBatchOptions(int argc, char** argv, BatchOptions& o, std::string& error) {
    CLI::App app;
    declareOptions(app, o);
    // The arguments before a refused one are still read, so that of two faults the
    // first on the command line is reported.
    std::vector<std::string> args;
    const std::string refused = splitArguments(app, argc, argv, args);
    std::reverse(args.begin(), args.end());  // CLI11 takes them from the back
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    if (!refused.empty()) {
        error = refused;
        return false;
    }
    // The render path must end in .pdf or .svg in any letter case, so "OUT.PDF" passes and
    // "out.png" is refused.
    if (o.page && !o.help && !o.version) {
        if (o.renderPath.empty()) {
            error = "--page needs --render PATH.pdf (or .svg)";
            return false;
        }
        if (!endsWithNoCase(o.renderPath, ".pdf") && !endsWithNoCase(o.renderPath, ".svg")) {
            error = "--page writes a .pdf or .svg, not '" + o.renderPath + "'";
            return false;
        }
    }
    if (o.help || o.version) return true;
    if (!o.references.empty() && o.renderPath.empty()) {
        error = "--reference needs --render PATH";
        return false;
    }
    // With --render, a run with no INPUT is still accepted.
    if (o.inputs.empty() && o.renderPath.empty()) {
        error = "no INPUT.raw given";
        return false;
    }
    // o.input is set only when there is exactly one input; with none or several it keeps its
    // earlier value.
    if (o.inputs.size() == 1) o.input = o.inputs.front();
    if (o.format == OutputFormat::Summary && !o.outputDir.empty()) {
        error = "-f summary writes one table for the whole run: use -o PATH, not --output-dir";
        return false;
    }
    // Several inputs need --output-dir unless -f summary is chosen, since summary writes one table
    // for all of them and so may use -o or standard output.
    if (o.inputs.size() > 1 && o.format != OutputFormat::Summary) {
        if (!o.output.empty()) {
            error = "-o names one result file; with several inputs give --output-dir DIR";
            return false;
        }
        if (o.outputDir.empty()) {
            error = "several inputs need --output-dir DIR";
            return false;
        }
    }
    if (!o.outputDir.empty() && !o.output.empty()) {
        error = "give either -o PATH or --output-dir DIR";
        return false;
    }
    // The recipe goes beside a result file. With --render the drawn file is that result, so -f
    // recipe, -f summary and standard output are then allowed. Without --render, -o must name a
    // path other than kStandardOutputPath, or --output-dir must be given.
    if (o.saveRecipe) {
        if (o.format == OutputFormat::Recipe && o.renderPath.empty()) {
            error = "--save-recipe writes a recipe beside a result; -f recipe is the recipe itself";
            return false;
        }
        if (o.format == OutputFormat::Summary && o.renderPath.empty()) {
            error = "--save-recipe needs one result per input, not the -f summary table";
            return false;
        }
        if (o.inputs.empty()) {
            error = "--save-recipe needs an INPUT.raw";
            return false;
        }
        if (o.outputDir.empty() && o.renderPath.empty() && (o.output.empty() || o.output == kStandardOutputPath)) {
            error = "--save-recipe writes beside a result file: give -o PATH or --output-dir DIR, not standard output";
            return false;
        }
    }
    return true;
}

const char* batchUsage() {
    // Built once, on the first call, from a throwaway BatchOptions, because declareOptions needs
    // somewhere to store values; the returned pointer stays valid for the rest of the program.
    static const std::string usage = [] {
        BatchOptions unused;
        CLI::App app;
        declareOptions(app, unused);
        return app.help();
    }();
    return usage.c_str();
}

} // namespace tarvonel
