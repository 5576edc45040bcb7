/*
 * Turns the tarvonel-rawsim argument list into Options. parseOptions walks the arguments and
 * matches each one against a table of named options; each option's handler parses the following
 * argument into SimParameters or an output path. Small parsers for numbers, counters, layers,
 * format and model return an empty optional on malformed text, and the handler turns that into a
 * "bad value" error. Settings that depend on each other (depth step, illuminated area, second
 * material) are settled only after every argument has been read, so the order of the options does
 * not affect them.
 */
#include "rawsim/Options.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>

namespace rawsim {

namespace {

// from_chars must consume the whole text, so "1.5um" or an empty string gives nullopt. It also
// rejects leading whitespace and a leading '+', and it reads the same way in every locale.
std::optional<double> parseDouble(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// "0x" switches to base 16 only when at least one more character follows, so "0x10" gives 16,
// while a bare "0x" is read in decimal and fails at the 'x'. Values beyond the uint32 range and
// negative values fail.
std::optional<std::uint32_t> parseCounter(const std::string& text) {
    int base = 10;
    std::size_t start = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    std::uint32_t v = 0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data() + start, end, v, base);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}

// Always returns at least one part: "a::b" gives "a", "", "b", and an empty text gives one empty
// part. With npos, the substr count runs to the end of the text.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos) return parts;
        start = pos + 1;
    }
}

// THICKNESS:N or THICKNESS:N:MATERIAL, MATERIAL being NAME or NAME1,NAME2,X.
std::optional<Layer> parseLayer(const std::string& text) {
    // "0.5:4e17" gives a layer with no material of its own. "0.5:-1e17:GaAs" gives the mix
    // GaAs,GaAs,0, and "0.5:-1e17:GaAs,AlAs,0.3" gives a 30 % alloy. Material names are not
    // checked against the built-in table here.
    auto parts = split(text, ':');
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    auto thickness = parseDouble(parts[0]);
    auto n = parseDouble(parts[1]);
    if (!thickness || !n) return std::nullopt;
    Layer layer{*thickness, *n, std::nullopt};
    if (parts.size() == 3) {
        auto mat = split(parts[2], ',');
        if (mat.size() == 1 && !mat[0].empty()) {
            layer.material = MaterialMix{mat[0], mat[0], 0};
        } else if (mat.size() == 3) {
            auto x = parseDouble(mat[2]);
            if (!x || mat[0].empty() || mat[1].empty()) return std::nullopt;
            layer.material = MaterialMix{mat[0], mat[1], *x};
        } else {
            return std::nullopt;
        }
    }
    return layer;
}

// Exact, case-sensitive matches only.
std::optional<FormatVersion> parseFormat(const std::string& text) {
    if (text == "2") return FormatVersion::V2;
    if (text == "3") return FormatVersion::V3;
    if (text == "4") return FormatVersion::V4;
    if (text == "none") return FormatVersion::None;
    return std::nullopt;
}

// The digits are the same numbers that buildHeader writes for the model (the enum's value).
std::optional<Model> parseModel(const std::string& text) {
    if (text == "parallel" || text == "0") return Model::Parallel;
    if (text == "series" || text == "1") return Model::Series;
    if (text == "3-term" || text == "three-term" || text == "2") return Model::ThreeTerm;
    return std::nullopt;
}

} // namespace

std::string usageText() {
    return
        "usage: tarvonel-rawsim [options] -o OUT.raw\n"
        "Writes a simulated ECV measurement of a layered doping profile.\n"
        "\n"
        "Structure\n"
        "  --layer T:N[:MAT]      layer of T um with signed N per cm^3 (negative: n-type);\n"
        "                         repeat from the surface down, the last one is endless;\n"
        "                         MAT is NAME or NAME1,NAME2,X (default: the file's material)\n"
        "  --material NAME        first material named in the header (GaAs)\n"
        "  --material2 NAME       second material of an alloy\n"
        "  --composition X        fraction of the second material, 0..1 (0)\n"
        "Measurement\n"
        "  --version-format 2|3|4|none   file layout (4); none: no version line\n"
        "  --model parallel|series|3-term   equivalent circuit and header model (parallel)\n"
        "  --wetted A             wetted area, cm^2 (0.1)\n"
        "  --illuminated A        illuminated area, cm^2 (the wetted area)\n"
        "  --eac                  unetched ring outside the illuminated area, etching over\n"
        "                         the illuminated area; flag in the header of versions 2, 3\n"
        "                         (a version-4 header has none: tick it in the program)\n"
        "  --points N             number of points (150)\n"
        "  --depth-step S         etched um between points (0.02)\n"
        "  --depth D              etched depth of the last point instead of --depth-step\n"
        "  --omega W              angular frequency, rad/s (18849.556)\n"
        "  --omega2 W             second angular frequency of version 4 (37699.112)\n"
        "  --dv V                 version-4 modulation step, V (0.1)\n"
        "  --resistance R         series / electrolyte resistance, ohms (0)\n"
        "  --dissipation D        junction G/(omega C), Parallel and 3-Term (0.02)\n"
        "  --bias V               reverse bias magnitude, V (0.5)\n"
        "  --barrier V            zero-bias potential across the junction, V (0.7)\n"
        "  --counter-start C      etch-charge counter before the first point (0)\n"
        "  --etch-current J       etch current density, mA/cm^2 (1)\n"
        "Header texts\n"
        "  --started T --operator T --id1 T --id2 T --description T --electrolyte T --ring T\n"
        "Output\n"
        "  -o OUT.raw             the measurement file\n"
        "  --ini OUT.ini          also write a Halvenor.ini with the material constants\n"
        "  --truth OUT.csv        also write the simulated depth and N of every point\n"
        "  --help                 this text\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    SimParameters& p = o.params;
    std::optional<double> totalDepth, step, illuminated;
    bool compositionGiven = false, material2Given = false;

    using Handler = std::function<bool(const std::string&)>;
    // On a parse failure the target keeps its previous value; a repeated option overwrites, so the
    // last one wins.
    auto number = [](double& target) {
        return Handler([&target](const std::string& v) {
            auto d = parseDouble(v);
            if (d) target = *d;
            return d.has_value();
        });
    };
    // Unlike number, a failed parse resets the target to nullopt. This matters because presence is
    // later tested with has_value.
    auto optionalNumber = [](std::optional<double>& target) {
        return Handler([&target](const std::string& v) {
            target = parseDouble(v);
            return target.has_value();
        });
    };
    auto text = [](std::string& target) {
        return Handler([&target](const std::string& v) {
            target = v;
            return true;
        });
    };

    // Handlers hold references to p, o and the local optionals, all of which outlive the table.
    struct ValueOption {
        const char* name;
        Handler handle;
    };
    const ValueOption valueOptions[] = {
        {"--layer", [&](const std::string& v) {
             auto layer = parseLayer(v);
             if (layer) p.layers.push_back(*layer);
             return layer.has_value();
         }},
        {"--material", text(p.material.material1)},
        {"--material2", [&](const std::string& v) {
             p.material.material2 = v;
             material2Given = true;
             return true;
         }},
        {"--composition", [&](const std::string& v) {
             compositionGiven = true;
             return number(p.material.composition)(v);
         }},
        {"--version-format", [&](const std::string& v) {
             auto f = parseFormat(v);
             if (f) p.format = *f;
             return f.has_value();
         }},
        {"--model", [&](const std::string& v) {
             auto m = parseModel(v);
             if (m) p.model = *m;
             return m.has_value();
         }},
        {"--wetted", number(p.wettedArea)},
        {"--illuminated", optionalNumber(illuminated)},
        {"--points", [&](const std::string& v) {
             auto d = parseDouble(v);
             if (!d || *d != static_cast<int>(*d)) return false;
             p.points = static_cast<int>(*d);
             return true;
         }},
        {"--depth-step", optionalNumber(step)},
        {"--depth", optionalNumber(totalDepth)},
        {"--omega", number(p.omega)},
        {"--omega2", number(p.omega2)},
        {"--dv", number(p.modulationVoltage)},
        {"--resistance", number(p.resistance)},
        {"--dissipation", number(p.dissipation)},
        {"--bias", number(p.reverseBias)},
        {"--barrier", number(p.barrier)},
        {"--counter-start", [&](const std::string& v) {
             auto c = parseCounter(v);
             if (c) p.counterStart = *c;
             return c.has_value();
         }},
        {"--etch-current", number(p.etchCurrent)},
        {"--started", text(p.texts.started)},
        {"--operator", text(p.texts.operatorName)},
        {"--id1", text(p.texts.id1)},
        {"--id2", text(p.texts.id2)},
        {"--description", text(p.texts.description)},
        {"--electrolyte", text(p.texts.electrolyte)},
        {"--ring", text(p.texts.ring)},
        {"-o", text(o.rawPath)},
        {"--ini", text(o.iniPath)},
        {"--truth", text(o.truthPath)},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns at once with help set: later arguments are ignored and none of the checks after
        // the loop run.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return true;
        }
        // The only option that takes no value.
        if (arg == "--eac") {
            p.eac = true;
            continue;
        }
        const ValueOption* found = nullptr;
        for (const ValueOption& opt : valueOptions)
            if (arg == opt.name) found = &opt;
        if (!found) {
            error = "unknown option " + arg;
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so "--bias -0.5" reads
        // -0.5 rather than an unknown option.
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (!found->handle(value)) {
            error = "bad value for " + arg + ": " + value;
            return false;
        }
    }

    // Both options would set depthStep, so giving both is refused rather than letting one silently
    // win.
    if (totalDepth && step) {
        error = "give either --depth or --depth-step, not both";
        return false;
    }
    // The last point lands at depth D: --depth 3 --points 151 gives a step of 3/150 = 0.02.
    // p.points is read after the loop, so --points may follow --depth. The two-point minimum keeps
    // the divisor above zero.
    if (totalDepth) {
        if (p.points < 2) {
            error = "--depth needs at least two points";
            return false;
        }
        p.depthStep = *totalDepth / (p.points - 1);
    }
    // With neither option given, depthStep keeps its SimParameters default.
    if (step) p.depthStep = *step;
    // Uses the wetted area as finally set, even when --wetted comes after the other options.
    p.illuminatedArea = illuminated ? *illuminated : p.wettedArea;
    // A single material is stored as material1 twice, the form MaterialMix expects for a
    // non-alloy.
    if (!material2Given) p.material.material2 = p.material.material1;
    // "--composition 0" without --material2 is allowed, because zero means no alloy.
    if (compositionGiven && p.material.composition != 0 && !material2Given) {
        error = "--composition needs --material2";
        return false;
    }
    // --ini alone is a valid run, and then no layer is required.
    if (o.rawPath.empty() && o.iniPath.empty()) {
        error = "nothing to write: give -o OUT.raw (or --ini OUT.ini)";
        return false;
    }
    if (!o.rawPath.empty() && p.layers.empty()) {
        error = "give at least one --layer";
        return false;
    }
    return true;
}

} // namespace rawsim
