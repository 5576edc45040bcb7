#include "data/ReferenceProfile.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "data/Messages.h"
#include "data/PlotMode.h"

namespace tarvonel {

namespace {

constexpr std::string_view kSeparators = ",; \t";

// The line without its CR and without a '#' comment.
std::string_view contentOf(std::string_view line) {
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

// A whole field as a number, with the '+' that spreadsheets may write in front.
bool readNumber(std::string_view field, double& value) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return false;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size();
}

// The numbers among the fields of a line, at most the first two; count is all of them.
struct Numbers {
    int count = 0;
    double first = 0, second = 0;
};

Numbers numbersOf(std::string_view line) {
    Numbers n;
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(kSeparators, at);
        if (at == std::string_view::npos) break;
        std::size_t end = line.find_first_of(kSeparators, at);
        if (end == std::string_view::npos) end = line.size();
        double v = 0;
        if (readNumber(line.substr(at, end - at), v)) {
            if (n.count == 0) n.first = v;
            if (n.count == 1) n.second = v;
            ++n.count;
        }
        at = end;
    }
    return n;
}

std::string where(const std::string& name, long line) { return name + ", line " + std::to_string(line); }

// The first word of a line and whether a lone "4" follows it: the tag line of a .tn file.
bool tnTagOf(std::string_view line, std::string_view& tag) {
    line = contentOf(line);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.substr(blank + 1) != "4") return false;
    tag = line.substr(0, blank);
    for (const PlotModeInfo& m : plotModes())
        if (tag == m.tnTag) return true;
    return false;
}

class RowReader {
public:
    RowReader(const std::string& name, MessageSink& sink) : name_(name), sink_(sink) {}

    // One row of depth and N; false (reported) when the line is at fault.
    bool add(double depth, double n, long line) {
        if (!std::isfinite(depth) || !std::isfinite(n)) {
            report(sink_, Msg::ReferenceNotFinite, where(name_, line));
            return false;
        }
        points.push_back({depth, std::fabs(n)});
        return true;
    }

    std::vector<ReferencePoint> points;

private:
    const std::string& name_;
    MessageSink& sink_;
};

} // namespace

std::string referenceName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool readReferenceText(std::istream& in, const std::string& name, ReferenceProfile& out, MessageSink& sink) {
    RowReader rows(name, sink);
    std::string line;
    long number = 0;
    auto next = [&] {
        if (!std::getline(in, line)) return false;
        ++number;
        return true;
    };
    if (!next()) {
        report(sink, Msg::ReferenceNoRows, name);
        return false;
    }

    std::string_view tag;
    const bool tn = tnTagOf(line, tag);
    if (tn && tag != plotModeInfo(PlotMode::LogNPoints).tnTag) {
        report(sink, Msg::ReferenceNotLogN, where(name, 1) + " (" + std::string(tag) + ")");
        return false;
    }
    bool rowsStarted = false;
    if (tn) {
        // Seven header texts (any of them may be empty or hold numbers), the region
        // lines and the scale line up to the empty line, then the line of extents.
        for (int k = 0; k < 7; ++k)
            if (!next()) break;
        while (next() && !contentOf(line).empty()) {}
        if (!next()) {
            report(sink, Msg::ReferenceNoRows, name);
            return false;
        }
        rowsStarted = true;
    } else if (contentOf(line) == "REPROC") {
        // The header texts of the export may hold anything up to its column names.
        while (next() && contentOf(line) != "Depth,Conc.") {}
        rowsStarted = true;
    } else {
        in.clear();
        in.seekg(0);
        number = 0;
    }

    while (next()) {
        const std::string_view text = contentOf(line);
        const Numbers n = numbersOf(text);
        if (n.count >= 2) {
            if (!rows.add(n.first, n.second, number)) return false;
            rowsStarted = true;
            continue;
        }
        // A title before the table may hold a number; a row with one value may not.
        if (n.count == 1 && rowsStarted) {
            report(sink, Msg::ReferenceBadRow, where(name, number));
            return false;
        }
        if (n.count == 0 && rowsStarted && tn && !text.empty()) {
            report(sink, Msg::ReferenceBadRow, where(name, number));
            return false;
        }
    }
    if (rows.points.empty()) {
        report(sink, Msg::ReferenceNoRows, name);
        return false;
    }
    out.name = name;
    out.points = std::move(rows.points);
    return true;
}

bool readReferenceFile(const std::string& path, ReferenceProfile& out, MessageSink& sink) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report(sink, Msg::CantOpenReference, path);
        return false;
    }
    return readReferenceText(in, referenceName(path), out, sink);
}

} // namespace tarvonel
