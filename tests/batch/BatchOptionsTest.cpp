/*
 * Checks the tarvonel-batch command-line parser from outside, by handing argument lists to
 * parseBatchOptions through parse, which puts the program name in front as argv[0]. An accepted
 * command line is judged by describe, which prints every BatchOptions field into one string, so a
 * value stored in the wrong field shows up as a text difference against the expected options. A
 * refused command line is judged by the fragments its error message must contain. The region-spec
 * parser, the plot-mode name lookups and the usage text are checked in the same way, and the usage
 * text is checked against the option names the parser takes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "batch/BatchOptions.h"

using namespace tarvonel;

namespace {

// The outcome of one parseBatchOptions call: ok is its return value, options is what it filled in
// and error is the message it set. The refusal test prints options when a call it expected to fail
// succeeded instead.
struct Parsed {
    bool ok = false;
    BatchOptions options;
    std::string error;
};

// Takes args by copy so it can put the program name in front and hand out non-const char pointers
// into that copy. The pointers are taken only after the insert, because inserting can move the
// strings and change their data() addresses, and they stay valid until parse returns. For {"-o",
// "x"} the parser sees argc 3 and argv {"tarvonel-batch", "-o", "x"}.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tarvonel-batch");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p;
    p.ok = parseBatchOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
    return p;
}

// Wraps each argument in single quotes and joins them with spaces, so that empty arguments and
// arguments that look like options stay visible in a SCOPED_TRACE. For example, {"", "in.raw"}
// becomes '' 'in.raw'.
std::string joinArgs(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "'" : " '") + a + "'";
    return out;
}

// Prints an optional for describe: "-" when it is empty, otherwise its value through operator<<.
// This way an unset forceDepth and a forceDepth set to 0 print differently, and the
// "--resistance=0" case can be told apart from the default.
template <class T>
std::string shown(const std::optional<T>& v) {
    if (!v) return "-";
    std::ostringstream s;
    s << *v;
    return s.str();
}

// Every field, so that an option landing in the wrong one shows as a difference.
std::string describe(const BatchOptions& o) {
    // Enums are written as their int values, and regions are written only as a count. What each
    // region holds is compared in RegionsAndHiddenPointsKeepTheirOrder and RegionSpecReadsEachKey.
    std::ostringstream s;
    s << "input=" << o.input << " inputs=";
    for (const std::string& i : o.inputs) s << i << ',';
    s << " output=" << o.output << " outputDir=" << o.outputDir << " recursive=" << o.recursive << " jobs=" << o.jobs
      << " summaryFormat=" << static_cast<int>(o.summaryFormat) << " format=" << static_cast<int>(o.format)
      << " mode=" << static_cast<int>(o.mode) << " ini=" << o.iniPath << " recipe=" << o.recipePath << " regions=" << o.regions.size()
      << " forceDepth=" << shown(o.forceDepth) << " resistance=" << shown(o.resistance) << " hide=";
    // Each number is followed by a comma, so hide {7} prints "7," and an empty list prints
    // nothing. Two integer lists of different lengths therefore always print differently.
    for (int n : o.hide) s << n << ',';
    s << " saveRecipe=" << o.saveRecipe;
    s << " render=" << o.renderPath << ' ' << o.renderWidth << 'x' << o.renderHeight << " gridlines=" << o.gridlines << " fit=" << o.fit
      << " page=" << o.page << " references=";
    for (const std::string& r : o.references) s << r << ',';
    s << " strict=" << o.strict << " help=" << o.help << " version=" << o.version;
    return s.str();
}

// Steps through PlotMode by integer value from LogNPoints to RSeries. This relies on the
// enumerators being consecutive with those two at the ends; a mode declared outside that range
// would be skipped by every loop that uses this list.
std::vector<PlotMode> allModes() {
    std::vector<PlotMode> modes;
    for (int m = static_cast<int>(PlotMode::LogNPoints); m <= static_cast<int>(PlotMode::RSeries); ++m)
        modes.push_back(static_cast<PlotMode>(m));
    return modes;
}

} // namespace

// Each case pairs a command line with a lambda that edits a default-constructed BatchOptions into
// what the parser must produce. A case therefore names only the fields it changes, and every other
// field must keep its default for the describe strings to match.
TEST(BatchOptions, EachOptionSetsItsOwnField) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(BatchOptions&)> expect;  // applied to the defaults
    };
    // The cases also fix the edge rules. An empty value after '=' is a value. The last of a
    // repeated option wins; "-f tn -f csv" expects only the default format, which is csv. Negative
    // numbers, "-" and even option names are taken as values when they follow an option that needs
    // one. Several positional arguments fill inputs instead of input.
    const Case cases[] = {
        {{"in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; }},
        {{"-o", "out.csv", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.output = "out.csv"; }},
        {{"--output=out.csv", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.output = "out.csv"; }},
        // "--output=" is an empty value; it does not take the next argument.
        {{"--output=", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; }},
        {{"in.raw", "-f", "tn"}, [](BatchOptions& e) { e.input = "in.raw"; e.format = OutputFormat::Tn; }},
        {{"--format", "json", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.format = OutputFormat::Json; }},
        {{"--format=info", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.format = OutputFormat::Info; }},
        {{"-f", "regions", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.format = OutputFormat::Regions; }},
        {{"-f", "recipe", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.format = OutputFormat::Recipe; }},
        {{"-f", "table", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.format = OutputFormat::Table; }},
        {{"--recipe", "r.json", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.recipePath = "r.json"; }},
        // A recipe beside a result file, a campaign's results or a drawing.
        {{"--save-recipe", "-o", "out.tn", "-f", "tn", "in.raw"},
         [](BatchOptions& e) { e.input = "in.raw"; e.output = "out.tn"; e.format = OutputFormat::Tn; e.saveRecipe = true; }},
        {{"-f", "table", "--output-dir", "d", "--save-recipe", "a.raw", "b.raw"},
         [](BatchOptions& e) { e.inputs = {"a.raw", "b.raw"}; e.outputDir = "d"; e.format = OutputFormat::Table; e.saveRecipe = true; }},
        {{"--render", "g.png", "--save-recipe", "in.raw"},
         [](BatchOptions& e) { e.input = "in.raw"; e.renderPath = "g.png"; e.saveRecipe = true; }},
        {{"-f", "tn", "-f", "csv", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; }},  // the last one counts
        {{"-m", "i-etch", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.mode = PlotMode::IEtch; }},
        {{"--mode=r-series", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.mode = PlotMode::RSeries; }},
        {{"--ini", "other.ini", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.iniPath = "other.ini"; }},
        {{"--force-depth", "2.5", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.forceDepth = 2.5; }},
        {{"--force-depth=1e-3", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.forceDepth = 1e-3; }},
        // A negative number is a value, not an option.
        {{"--resistance", "-5", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.resistance = -5; }},
        {{"--resistance=0", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.resistance = 0; }},
        {{"--hide", "3", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.hide = {3}; }},
        // Without INPUT, --render draws the empty graph.
        {{"--render", "g.png"}, [](BatchOptions& e) { e.renderPath = "g.png"; }},
        {{"--render", "g.png", "--size", "1200x800"},
         [](BatchOptions& e) { e.renderPath = "g.png"; e.renderWidth = 1200; e.renderHeight = 800; }},
        {{"--size=64x16384", "--render=g.png"},
         [](BatchOptions& e) { e.renderPath = "g.png"; e.renderWidth = 64; e.renderHeight = 16384; }},
        {{"--gridlines", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.gridlines = true; }},
        {{"--fit", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.fit = true; }},
        {{"--page", "--render", "p.PDF", "in.raw"},
         [](BatchOptions& e) { e.input = "in.raw"; e.renderPath = "p.PDF"; e.page = true; }},
        {{"--render", "p.svg", "--page"}, [](BatchOptions& e) { e.renderPath = "p.svg"; e.page = true; }},
        // References keep their order; with --page too, and without INPUT.
        {{"--render", "g.png", "--reference", "sims.csv", "--reference=old.tn", "in.raw"},
         [](BatchOptions& e) {
             // Both references stay in command-line order, even though one came as two arguments
             // and the other in the '=' form.
             e.input = "in.raw";
             e.renderPath = "g.png";
             e.references = {"sims.csv", "old.tn"};
         }},
        {{"--reference", "b.raw", "--render", "p.pdf", "--page"},
         [](BatchOptions& e) {
             // With no INPUT, input stays empty. The parser accepts this because --render is
             // given, and it accepts --page because the render path ends in .pdf.
             e.renderPath = "p.pdf";
             e.page = true;
             e.references = {"b.raw"};
         }},
        {{"--strict", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.strict = true; }},
        {{"-h"}, [](BatchOptions& e) { e.help = true; }},
        {{"--help"}, [](BatchOptions& e) { e.help = true; }},
        {{"--version"}, [](BatchOptions& e) { e.version = true; }},
        // Help and version need no INPUT and skip the --page check.
        {{"--page", "--help"}, [](BatchOptions& e) { e.page = true; e.help = true; }},
        // "-" is an ordinary name, for INPUT and for values alike.
        {{"-"}, [](BatchOptions& e) { e.input = "-"; }},
        {{"-o", "-", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.output = "-"; }},
        // The argument after an option is its value whatever it looks like.
        {{"-o", "--format", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.output = "--format"; }},
        {{"-o", "--", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; e.output = "--"; }},
        // An empty argument is no INPUT.
        {{"", "in.raw"}, [](BatchOptions& e) { e.input = "in.raw"; }},
        // Many inputs: a list in command-line order and no single input.
        {{"a.raw", "--output-dir", "out", "dir", "b.raw"},
         [](BatchOptions& e) { e.inputs = {"a.raw", "dir", "b.raw"}; e.outputDir = "out"; }},
        {{"--output-dir=out", "--recursive", "--jobs", "3", "dir"},
         [](BatchOptions& e) { e.input = "dir"; e.outputDir = "out"; e.recursive = true; e.jobs = 3; }},
        // One summary table for the whole run goes to -o or standard output.
        {{"-f", "summary", "a.raw", "b.raw", "-o", "s.csv"},
         [](BatchOptions& e) { e.format = OutputFormat::Summary; e.inputs = {"a.raw", "b.raw"}; e.output = "s.csv"; }},
        {{"-f", "summary", "--summary-format", "json", "a.raw", "b.raw"},
         [](BatchOptions& e) { e.format = OutputFormat::Summary; e.summaryFormat = SummaryFormat::Json; e.inputs = {"a.raw", "b.raw"}; }},
        {{"--render", ".png", "--output-dir", "o", "a.raw", "b.raw"},
         [](BatchOptions& e) { e.renderPath = ".png"; e.outputDir = "o"; e.inputs = {"a.raw", "b.raw"}; }},
    };
    for (const Case& c : cases) {
        // Names the failing case by its quoted command line, so a mismatch in a loop of many cases
        // can be traced to its arguments.
        SCOPED_TRACE(joinArgs(c.args));
        Parsed p = parse(c.args);
        // ASSERT stops the whole test at the first refused command line and prints the parser's
        // error; the cases after it are then not run.
        ASSERT_TRUE(p.ok) << p.error;
        BatchOptions expected;
        c.expect(expected);
        // One INPUT is both the single run's input and the list.
        if (!expected.input.empty() && expected.inputs.empty()) expected.inputs = {expected.input};
        // Comparing the two describe strings, rather than the fields one by one, makes gtest print
        // both full dumps on a mismatch. A value that went into a neighbouring field is then
        // visible at once.
        EXPECT_EQ(describe(p.options), describe(expected));
    }
}

// For each mode, the option name from plotModeInfo must map back to the same mode, both through
// plotModeFromOptionName and through -m on a full command line. The two closing checks show that
// the lookup is case-sensitive and refuses an empty name, with a result that tests false.
TEST(BatchOptions, EveryPlotModeNameRoundTrips) {
    for (PlotMode mode : allModes()) {
        const std::string name = plotModeInfo(mode).optionName;
        SCOPED_TRACE(name);
        EXPECT_EQ(plotModeFromOptionName(name), mode);
        Parsed p = parse({"-m", name, "in.raw"});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.mode, mode);
    }
    EXPECT_FALSE(plotModeFromOptionName("I-ETCH"));
    EXPECT_FALSE(plotModeFromOptionName(""));
}

// --region and --hide both add to a list instead of replacing it. The list keeps command-line
// order whether the option is written with a space or with '=', and even when it comes after
// INPUT.
TEST(BatchOptions, RegionsAndHiddenPointsKeepTheirOrder) {
    Parsed p = parse({"--region", "end=5,mat1=AlAs", "--hide", "7", "--region=model=series,eac=on", "--hide=2",
                      "in.raw", "--region", "x=0.3,wet=0.01,ill=0.02,mat2=GaAs,model=3-term,eac=off", "--hide", "7"});
    ASSERT_TRUE(p.ok) << p.error;
    // The 7 is kept twice, because the parser stores --hide values as given. In the tool tests a
    // repeated --hide hides its point only once.
    EXPECT_EQ(p.options.hide, (std::vector<int>{7, 2, 7}));
    ASSERT_EQ(p.options.regions.size(), 3u);
    const RegionSpec& first = p.options.regions[0];
    EXPECT_EQ(first.end, 5);
    EXPECT_EQ(first.mat1, "AlAs");
    // The first spec names only end and mat1, so every other RegionSpec field must still test
    // false.
    EXPECT_FALSE(first.model || first.eac || first.mat2 || first.x || first.wet || first.ill);
    const RegionSpec& second = p.options.regions[1];
    // Model names map to numbers: series is 1 and 3-term is 2. RegionSpecReadsEachKey adds
    // parallel as 0.
    EXPECT_EQ(second.model, 1);
    EXPECT_EQ(second.eac, true);
    EXPECT_FALSE(second.end || second.mat1);
    const RegionSpec& third = p.options.regions[2];
    // x, wet and ill compare equal to the text given, such as "0.3", rather than to numbers.
    EXPECT_EQ(third.x, "0.3");
    EXPECT_EQ(third.wet, "0.01");
    EXPECT_EQ(third.ill, "0.02");
    EXPECT_EQ(third.mat2, "GaAs");
    EXPECT_EQ(third.model, 2);
    EXPECT_EQ(third.eac, false);
}

// Drives parseRegionSpec directly on one spec string, without the command-line layer. Each case
// checks only the fields it is about, and every spec here must be accepted.
TEST(BatchOptions, RegionSpecReadsEachKey) {
    struct Case {
        const char* text;
        std::function<void(const RegionSpec&)> check;
    };
    const Case cases[] = {
        {"model=parallel", [](const RegionSpec& s) { EXPECT_EQ(s.model, 0); }},
        {"model=series", [](const RegionSpec& s) { EXPECT_EQ(s.model, 1); }},
        {"model=3-term", [](const RegionSpec& s) { EXPECT_EQ(s.model, 2); }},
        {"eac=on", [](const RegionSpec& s) { EXPECT_EQ(s.eac, true); }},
        {"eac=off", [](const RegionSpec& s) { EXPECT_EQ(s.eac, false); }},
        // Empty items are skipped; a key given twice keeps the last value.
        {",,end=2,,end=9,", [](const RegionSpec& s) { EXPECT_EQ(s.end, 9); }},
        // A text value is taken as it is, '=' and all.
        {"mat1=Al=Ga,x=", [](const RegionSpec& s) {
             // Only the first '=' separates key from value, so mat1=Al=Ga keeps "Al=Ga". x= sets x
             // to an empty string, which tests differently from leaving x unset.
             EXPECT_EQ(s.mat1, "Al=Ga");
             EXPECT_EQ(s.x, "");
         }},
        {"", [](const RegionSpec& s) { EXPECT_FALSE(s.end || s.endDepth || s.model || s.eac || s.mat1 || s.x); }},
        {"enddepth=1.30,mat2=AlAs,x=0.3", [](const RegionSpec& s) {
             // enddepth is read as a number, and end stays unset when only enddepth is given.
             // enddepth=0 is accepted here, although the refusal cases reject end=0 and also
             // reject end= and enddepth= together in either order.
             EXPECT_EQ(s.endDepth, 1.30);
             EXPECT_FALSE(s.end);
             EXPECT_EQ(s.mat2, "AlAs");
         }},
        {"enddepth=0", [](const RegionSpec& s) { EXPECT_EQ(s.endDepth, 0.0); }},
        {"enddepth=2e-1", [](const RegionSpec& s) { EXPECT_EQ(s.endDepth, 0.2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RegionSpec spec;
        std::string error;
        ASSERT_TRUE(parseRegionSpec(c.text, spec, error)) << error;
        c.check(spec);
    }
}

// Every case must be refused, and each listed fragment must appear somewhere in the error text.
// Values are quoted in the message, so '' marks an empty value. Matching fragments rather than
// whole messages lets the wording change while the option name and the offending value must stay
// in it.
TEST(BatchOptions, RefusalsNameTheOptionAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> message;  // each must be in the error
    };
    const Case cases[] = {
        {{"--bogus", "in.raw"}, {"unknown option --bogus"}},
        {{"--bogus=1", "in.raw"}, {"unknown option --bogus"}},
        // No short-option bundles, no "-o=", no prefixes, no other case.
        {{"-oout.csv", "in.raw"}, {"unknown option -oout.csv"}},
        {{"-o=out.csv", "in.raw"}, {"unknown option -o=out.csv"}},
        {{"-hh"}, {"unknown option -hh"}},
        {{"--out", "a", "in.raw"}, {"unknown option --out"}},
        {{"--Output", "a", "in.raw"}, {"unknown option --Output"}},
        {{"-output", "a", "in.raw"}, {"unknown option -output"}},
        // "--" ends nothing, and a number is no INPUT.
        {{"--", "in.raw"}, {"unknown option --"}},
        {{"in.raw", "--", "-x"}, {"unknown option --"}},
        {{"-5"}, {"unknown option -5"}},
        {{"in.raw", "-o"}, {"-o needs a value"}},
        {{"in.raw", "--force-depth"}, {"--force-depth needs a value"}},
        {{"-f", "xml", "in.raw"}, {"format", "'xml'"}},
        {{"--format=TN", "in.raw"}, {"format", "'TN'"}},
        {{"--format=", "in.raw"}, {"format", "''"}},
        {{"-m", "nope", "in.raw"}, {"plot mode", "'nope'"}},
        {{"--force-depth", "0", "in.raw"}, {"--force-depth", "'0'"}},
        {{"--force-depth", "-1", "in.raw"}, {"--force-depth", "'-1'"}},
        {{"--force-depth", "nan", "in.raw"}, {"--force-depth", "'nan'"}},
        {{"--force-depth", "inf", "in.raw"}, {"--force-depth", "'inf'"}},
        {{"--force-depth", "1e400", "in.raw"}, {"--force-depth", "'1e400'"}},
        {{"--force-depth", "2um", "in.raw"}, {"--force-depth", "'2um'"}},
        {{"--resistance", "-inf", "in.raw"}, {"--resistance", "'-inf'"}},
        {{"--resistance=nan", "in.raw"}, {"--resistance", "'nan'"}},
        {{"--resistance", "", "in.raw"}, {"--resistance", "''"}},
        {{"--hide", "0", "in.raw"}, {"--hide", "'0'"}},
        {{"--hide", "-2", "in.raw"}, {"--hide", "'-2'"}},
        {{"--hide", "2.5", "in.raw"}, {"--hide", "'2.5'"}},
        {{"--render", "g.png", "--size", "63x600"}, {"--size", "'63x600'"}},
        {{"--render", "g.png", "--size", "800x16385"}, {"--size", "'800x16385'"}},
        {{"--render", "g.png", "--size", "800X600"}, {"--size", "'800X600'"}},
        {{"--render", "g.png", "--size", "800x"}, {"--size", "'800x'"}},
        {{"--render", "g.png", "--size", "800x600x2"}, {"--size", "'800x600x2'"}},
        {{"--region", "bogus=1", "in.raw"}, {"--region", "'bogus'"}},
        {{"--region", "end", "in.raw"}, {"--region", "key=value", "'end'"}},
        {{"--region", "end=0", "in.raw"}, {"--region", "end", "'0'"}},
        {{"--region=end=2,model=Series", "in.raw"}, {"--region", "model", "'Series'"}},
        {{"--region", "eac=yes", "in.raw"}, {"--region", "eac", "'yes'"}},
        {{"--region", "end=4,enddepth=1.3", "in.raw"}, {"--region", "either end= or enddepth="}},
        {{"--region", "enddepth=1.3,end=4", "in.raw"}, {"--region", "either end= or enddepth="}},
        {{"--region", "enddepth=-0.5", "in.raw"}, {"--region", "enddepth", "'-0.5'"}},
        {{"--region", "enddepth=1.3um", "in.raw"}, {"--region", "enddepth", "'1.3um'"}},
        {{"--region", "enddepth=inf", "in.raw"}, {"--region", "enddepth", "'inf'"}},
        {{"--region", "enddepth=nan", "in.raw"}, {"--region", "enddepth", "'nan'"}},
        {{"--region", "enddepth=", "in.raw"}, {"--region", "enddepth", "''"}},
        {{"--page", "in.raw"}, {"--page", "--render"}},
        {{"--reference", "sims.csv", "in.raw"}, {"--reference", "--render"}},
        {{"--render", "g.png", "--reference=", "in.raw"}, {"--reference", "file"}},
        {{"--page", "--render", "g.png", "in.raw"}, {"--page", "'g.png'"}},
        {{"a.raw", "b.raw"}, {"several inputs need --output-dir"}},
        {{"-o", "x.csv", "a.raw", "b.raw"}, {"-o", "--output-dir"}},
        {{"-o", "x.csv", "--output-dir", "d", "a.raw"}, {"either -o", "--output-dir"}},
        {{"-f", "summary", "--output-dir", "d", "a.raw", "b.raw"}, {"summary", "-o PATH"}},
        {{"--save-recipe", "in.raw"}, {"--save-recipe", "-o PATH", "--output-dir"}},
        {{"--save-recipe", "-o", "-", "in.raw"}, {"--save-recipe", "standard output"}},
        {{"--save-recipe", "-o", "r.json", "-f", "recipe", "in.raw"}, {"--save-recipe", "-f recipe"}},
        {{"--save-recipe", "-o", "s.csv", "-f", "summary", "in.raw"}, {"--save-recipe", "summary"}},
        {{"--save-recipe", "--render", "g.png"}, {"--save-recipe", "INPUT"}},
        {{"--jobs", "0", "in.raw"}, {"--jobs", "'0'"}},
        {{"--jobs", "two", "in.raw"}, {"--jobs", "'two'"}},
        {{"--jobs", "1025", "in.raw"}, {"--jobs", "'1025'"}},
        {{"--summary-format", "xml", "in.raw"}, {"summary format", "'xml'"}},
        {{}, {"no INPUT"}},
        {{"-o", "out.csv", "--gridlines"}, {"no INPUT"}},
        // Of two faults the first on the command line is the one reported.
        {{"-f", "xml", "--bogus", "in.raw"}, {"'xml'"}},
        {{"--bogus", "-f", "xml", "in.raw"}, {"--bogus"}},
        {{"a.raw", "b.raw", "--bogus"}, {"--bogus"}},
        {{"--hide", "0", "--help"}, {"--hide", "'0'"}},
    };
    // The cases also fix numeric bounds. --size refuses a width of 63 and a height of 16385,
    // refuses an upper-case X, and accepts 64x16384. --jobs refuses 0 and 1025. --hide takes only
    // positive whole numbers. --force-depth needs a positive finite number with no unit attached.
    // When a command line has two faults, the first one is reported, even if --help follows it.
    for (const Case& c : cases) {
        SCOPED_TRACE(joinArgs(c.args));
        Parsed p = parse(c.args);
        // When the parser accepts a line it should have refused, the describe dump shows which
        // fields it filled.
        ASSERT_FALSE(p.ok) << describe(p.options);
        // Each fragment is searched for on its own, so the order of the fragments within message
        // does not matter.
        for (const std::string& part : c.message) EXPECT_NE(p.error.find(part), std::string::npos) << p.error;
    }
}

// Ties batchUsage to the parser. The text must begin with the usage line, list every output format
// inside the -f help, mark the default plot mode, and contain each listed option spelling. An
// option added to the parser but not to the help, or the other way round, fails here.
TEST(BatchOptions, UsageListsTheNamesTheParserTakes) {
    const std::string usage = batchUsage();
    EXPECT_EQ(usage.rfind("Usage: tarvonel-batch [OPTIONS] INPUT...\n", 0), 0u) << usage;
    EXPECT_NE(usage.find("csv (default) | tn | json | info | regions | recipe | summary |"), std::string::npos) << usage;
    // Every format in the help of -f, however its lines are broken.
    const std::size_t formatHelp = usage.find("-f, --format FMT");
    const std::string formats = usage.substr(formatHelp, usage.find("--summary-format", formatHelp) - formatHelp);
    for (const char* format : {"csv", "tn", "json", "info", "regions", "recipe", "summary", "table"})
        EXPECT_NE(formats.find(std::string(" ") + format), std::string::npos) << format;
    // The default mode is taken from a default-constructed BatchOptions, so this check follows
    // whatever default the struct has instead of naming one.
    EXPECT_NE(usage.find(std::string(plotModeInfo(BatchOptions().mode).optionName) + " (default)"), std::string::npos) << usage;
    for (PlotMode mode : allModes()) EXPECT_NE(usage.find(plotModeInfo(mode).optionName), std::string::npos) << plotModeInfo(mode).optionName;
    for (const char* option : {"-o, --output PATH", "-f, --format FMT", "-m, --mode MODE", "--ini PATH", "--recipe PATH", "--region SPEC",
                               "--force-depth UM", "--resistance OHMS", "--hide N", "--render PATH", "--size WxH",
                               "--gridlines", "--fit", "--page", "--output-dir DIR", "--recursive", "--jobs N",
                               "--summary-format FMT", "--save-recipe", "-h, --help", "--version", "Exit status:"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}
