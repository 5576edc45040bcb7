#pragma once
// The .tn result file, the CSV export and the region table text.

#include <functional>
#include <ostream>
#include <string>

#include "data/AppState.h"
#include "data/DataSet.h"
#include "data/MessageSink.h"
#include "data/PlotMode.h"
#include "data/RawFile.h"

namespace tarvonel {

enum class ResultKind { Tn = 1, Csv = 2 };

// The axes as the graph shows them; written by the log-N modes of a .tn file.
struct ScaleLine {
    double depthMin = 0;
    double depthMax = 2;
    int minExponent = 14;
    int maxExponent = 19;
};

// The seven lines of the header texts that open a result: in the CSV export the two
// IDs are labelled and quoted.
void writeHeaderLines(std::ostream& out, const RawHeader& h, ResultKind kind);

// Writes the whole result into out (which should be binary: lines end in CR LF here).
void writeResult(std::ostream& out, ResultKind kind, PlotMode mode, const RawFile& file,
                 const AppState& state, const DataSet& data, const ScaleLine& scale);

// Writes through `write` to path as writeFileSafely does (FileWriter.h), so a failed
// write never destroys an earlier file. Reports "Can't write file: PATH: reason"
// under "File Error".
bool writeFileReplacing(const std::string& path, const std::function<void(std::ostream&)>& write,
                        MessageSink& sink);

// Writes the result to path through writeFileReplacing.
bool saveResultFile(const std::string& path, ResultKind kind, PlotMode mode, const RawFile& file,
                    const AppState& state, const DataSet& data, const ScaleLine& scale,
                    MessageSink& sink);

// The name a typed file name gets: in the log-N modes a name without extension gets
// ".tn" or ".csv"; other modes keep the name as typed.
std::string resultFileName(const std::string& typed, ResultKind kind, PlotMode mode);

// The region table text: a head line and one line per region (number, last point,
// materials and composition in per cent, model, EAC, areas), columns aligned for a
// fixed-pitch font, lines ending CR LF.
std::string buildRegionTableText(const RegionTable& regions);

} // namespace tarvonel
