#pragma once
// The .raw file as the profiler writes it: a 256-byte header, mostly text, then packed
// little-endian point records, 72 bytes in version 4 and 52 bytes in versions 2 and 3.

#include <cstddef>
#include <string>
#include <vector>

#include "rawsim/Simulator.h"

namespace rawsim {

constexpr std::size_t kHeaderSize = 256;
constexpr std::size_t kAreasOffset = 240;  // version 4: wetted and illuminated area
constexpr std::size_t kRecordSizeV4 = 72;
constexpr std::size_t kRecordSizeV23 = 52;

std::size_t recordSize(FormatVersion format);

// The material text of a version-4 header: one name, or "name1 +x.xxx name2".
std::string materialText(const SimParameters& params);

// Exactly kHeaderSize bytes into `bytes`, or false with the reason in `error` when a
// text does not fit its field or the header would overrun its space.
bool buildHeader(const SimParameters& params, std::string& bytes, std::string& error);

void appendRecord(std::string& bytes, FormatVersion format, const SimPoint& point);

bool writeRawFile(const std::string& path, const SimParameters& params,
                  const std::vector<SimPoint>& points, std::string& error);

// depth, etched depth, depletion width, N at the edge: what the program should find.
bool writeTruthCsv(const std::string& path, const std::vector<SimPoint>& points,
                   std::string& error);

} // namespace rawsim
