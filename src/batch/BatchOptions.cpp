#include "batch/BatchOptions.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstring>

namespace tarvonel {

namespace {

struct ModeName {
    PlotMode mode;
    const char* name;
};
constexpr ModeName kModeNames[] = {
    {PlotMode::LogNPoints, "log-n-points"}, {PlotMode::LogNRegions, "log-n-regions"},
    {PlotMode::IEtch, "i-etch"},           {PlotMode::VmIm, "vm-im"},
    {PlotMode::YDissip, "y-dissip"},       {PlotMode::FlatBand, "flat-band"},
    {PlotMode::RSeries, "r-series"},
};

struct FormatName {
    OutputFormat format;
    const char* name;
};
constexpr FormatName kFormatNames[] = {
    {OutputFormat::Csv, "csv"},   {OutputFormat::Tn, "tn"},           {OutputFormat::Json, "json"},
    {OutputFormat::Info, "info"}, {OutputFormat::Regions, "regions"},
};

bool parseInt(const std::string& s, int& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty();
}

bool endsWithNoCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

} // namespace

std::optional<PlotMode> plotModeFromName(const std::string& name) {
    for (const ModeName& m : kModeNames)
        if (name == m.name) return m.mode;
    return std::nullopt;
}

const char* plotModeName(PlotMode mode) {
    for (const ModeName& m : kModeNames)
        if (m.mode == mode) return m.name;
    return "?";
}

bool parseRegionSpec(const std::string& text, RegionSpec& spec, std::string& error) {
    std::size_t start = 0;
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
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        if (key == "end") {
            int end = 0;
            if (!parseInt(value, end) || end < 1) {
                error = "--region: end must be a point number of at least 1, got '" + value + "'";
                return false;
            }
            spec.end = end;
        } else if (key == "model") {
            if (value == "parallel") spec.model = 0;
            else if (value == "series") spec.model = 1;
            else if (value == "3-term") spec.model = 2;
            else {
                error = "--region: model must be parallel, series or 3-term, got '" + value + "'";
                return false;
            }
        } else if (key == "eac") {
            if (value == "on") spec.eac = true;
            else if (value == "off") spec.eac = false;
            else {
                error = "--region: eac must be on or off, got '" + value + "'";
                return false;
            }
        } else if (key == "mat1") {
            spec.mat1 = value;
        } else if (key == "mat2") {
            spec.mat2 = value;
        } else if (key == "x") {
            spec.x = value;
        } else if (key == "wet") {
            spec.wet = value;
        } else if (key == "ill") {
            spec.ill = value;
        } else {
            error = "--region: unknown key '" + key + "' (end, model, eac, mat1, mat2, x, wet, ill)";
            return false;
        }
    }
    return true;
}

bool parseBatchOptions(int argc, char** argv, BatchOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        auto next = [&](std::string& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!next(o.output)) return false;
        } else if (arg == "-f" || arg == "--format") {
            if (!next(v)) return false;
            bool found = false;
            for (const FormatName& f : kFormatNames)
                if (v == f.name) {
                    o.format = f.format;
                    found = true;
                }
            if (!found) {
                error = "unknown format '" + v + "' (csv, tn, json, info, regions)";
                return false;
            }
        } else if (arg == "-m" || arg == "--mode") {
            if (!next(v)) return false;
            auto mode = plotModeFromName(v);
            if (!mode) {
                error = "unknown plot mode '" + v +
                        "' (log-n-points, log-n-regions, i-etch, vm-im, y-dissip, flat-band, r-series)";
                return false;
            }
            o.mode = *mode;
        } else if (arg == "--ini") {
            if (!next(o.iniPath)) return false;
        } else if (arg == "--region") {
            if (!next(v)) return false;
            RegionSpec spec;
            if (!parseRegionSpec(v, spec, error)) return false;
            o.regions.push_back(spec);
        } else if (arg == "--force-depth") {
            double d = 0;
            if (!next(v)) return false;
            if (!parseDouble(v, d) || d <= 0) {
                error = "--force-depth needs a positive depth in um, got '" + v + "'";
                return false;
            }
            o.forceDepth = d;
        } else if (arg == "--resistance") {
            double r = 0;
            if (!next(v)) return false;
            if (!parseDouble(v, r)) {
                error = "--resistance needs a number of ohms, got '" + v + "'";
                return false;
            }
            o.resistance = r;
        } else if (arg == "--hide") {
            int n = 0;
            if (!next(v)) return false;
            if (!parseInt(v, n) || n < 1) {
                error = "--hide needs a point number of at least 1, got '" + v + "'";
                return false;
            }
            o.hide.push_back(n);
        } else if (arg == "--render") {
            if (!next(o.renderPath)) return false;
        } else if (arg == "--size") {
            if (!next(v)) return false;
            auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT between 64 and 16384 pixels, got '" + v + "'";
                return false;
            }
            o.renderWidth = w;
            o.renderHeight = h;
        } else if (arg == "--gridlines") {
            o.gridlines = true;
        } else if (arg == "--page") {
            o.page = true;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            error = "unknown option " + arg;
            return false;
        } else if (o.input.empty()) {
            o.input = arg;
        } else {
            error = "only one INPUT.raw may be given";
            return false;
        }
    }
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
    if (!o.help && !o.version && o.input.empty() && o.renderPath.empty()) {
        error = "no INPUT.raw given";
        return false;
    }
    return true;
}

const char* batchUsage() {
    return "Usage: tarvonel-batch [OPTIONS] INPUT.raw\n"
           "Reprocesses a profiler .raw file and writes the profile.\n"
           "\n"
           "  -o, --output PATH     write here instead of standard output\n"
           "  -f, --format FMT      csv (default) | tn | json | info | regions\n"
           "  -m, --mode MODE       plot mode of a tn file: log-n-points (default), log-n-regions,\n"
           "                        i-etch, vm-im, y-dissip, flat-band, r-series\n"
           "      --ini PATH        the INI file (default: Halvenor.ini in the current directory)\n"
           "      --region SPEC     replaces the region table; repeated once per region, in order.\n"
           "                        SPEC = comma-separated key=value, keys: end (1-based last point;\n"
           "                        the last region always ends at the last point), model\n"
           "                        (parallel|series|3-term), eac (on|off), mat1, mat2, x, wet, ill;\n"
           "                        omitted keys keep the header region's values\n"
           "      --force-depth UM  force the total etched depth\n"
           "      --resistance OHMS electrolyte resistance of the 3-Term model (versions 2 and 3)\n"
           "      --hide N          hide point N (1-based), repeatable; applied after the recompute\n"
           "      --render PATH     draw the graph to PATH (.png, .svg or .pdf)\n"
           "      --size WxH        client size of the drawn graph (default 800x600)\n"
           "      --gridlines       draw gridlines\n"
           "      --page            with --render to a .pdf or .svg: the printed page layout\n"
           "                        (A4, margins of 2 cm, title and region table)\n"
           "  -h, --help            show this help\n"
           "      --version         show the version\n"
           "\n"
           "Exit status: 0 done; 1 input refused (the message is on standard error); 2 usage error.\n";
}

} // namespace tarvonel
