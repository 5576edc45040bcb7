#pragma once
// Reference profiles: another profile drawn behind the current one for comparison (a
// SIMS depth profile, yesterday's run, the growth recipe). Each is a plain list of
// depth and |N| with its name; SIMS gives no carrier type, so none is kept.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "data/MessageSink.h"

namespace tarvonel {

struct ReferencePoint {
    double depth = 0;          // um
    double concentration = 0;  // |N| per cm^3
};

struct ReferenceProfile {
    std::string name;  // the file name, without its folder: the legend shows it
    std::vector<ReferencePoint> points;
};

// The references of a session: they outlive the .raw file that is open.
struct ReferenceSet {
    std::vector<ReferenceProfile> profiles;
    bool shown = true;
};

// The last part of a path, after its last '/'.
std::string referenceName(std::string_view path);

// Reads a reference from text that is not a .raw file, telling the kinds apart by the
// first line:
// - "ETCH 4": a .tn result written in a log-N mode; its rows follow the header block.
//   The tag of any other plot mode is refused: its rows hold no concentration.
// - "REPROC": our CSV export; its rows follow the "Depth,Conc." line.
// - anything else: a table whose lines with two or more numbers (fields separated by
//   commas, semicolons, tabs or blanks) give depth in um and N per cm^3 as their first
//   two numbers. Lines without a number (titles, column names, units) and everything
//   after a '#' are skipped; a line with a single number after the first row is refused.
// name goes into the messages, which name the line at fault. False when nothing is
// read; out is then unchanged.
bool readReferenceText(std::istream& in, const std::string& name, ReferenceProfile& out, MessageSink& sink);

// The same from a file.
bool readReferenceFile(const std::string& path, ReferenceProfile& out, MessageSink& sink);

} // namespace tarvonel
