#pragma once
// The full-precision table: one row per point (hidden ones too) with its number, its
// region, depth and N as the shortest text that reads back to the very float the
// program holds, whether it is hidden, and the measured values of the plot mode.
// Comma-separated, a header row naming the columns and units, lines ending CR LF.

#include <ostream>
#include <string>

#include "data/DataSet.h"
#include "data/MessageSink.h"
#include "data/PlotMode.h"
#include "data/Region.h"

namespace tarvonel {

// The header row without its line end: point,region,depth (um),N (cm-3),hidden and
// the mode's columns.
std::string pointTableHeader(PlotMode mode);

// Writes the table into out (binary: the lines end in CR LF here). The mode's values
// are read from plotValue1/plotValue2 as they are; a caller in another mode than the
// one shown fills them first.
void writePointTable(std::ostream& out, PlotMode mode, const RegionTable& regions, const DataSet& data);

// Writes the table to path through the program's file writer; a failure is reported
// to sink as a failed save is.
bool savePointTable(const std::string& path, PlotMode mode, const RegionTable& regions, const DataSet& data,
                    MessageSink& sink);

} // namespace tarvonel
