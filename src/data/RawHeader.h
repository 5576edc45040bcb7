#pragma once
// The header of a .raw file: its first 256 bytes, text as the profiler wrote it and,
// in version 4, the two areas as binary doubles at the end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "data/MessageSink.h"

namespace tarvonel {

struct RawHeader {
    std::int32_t eacFlag = 0;
    std::int32_t model = 0;
    double wettedArea = 0;
    double illuminatedArea = 0;
    double composition = 0;
    std::int32_t recordCount = 0;
    char operatorName[24] = {};
    char id1[24] = {};
    char id2[24] = {};
    char electrolyte[32] = {};
    char ring[64] = {};
    char started[26] = {};
    char material[20] = {};
    char description[80] = {};
    char fileName[256] = {};
    char material1[8] = {};
    char material2[10] = {};
};

// Copies src into a text field, cut to fit.
template <std::size_t N>
void copyText(char (&dst)[N], const std::string& src) {
    std::size_t n = std::min(src.size(), N - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

struct HeaderReadResult {
    bool ok = false;
    bool otherType = false;      // the ident is not ours: not a .raw file at all
    std::optional<int> version;  // known once the ident matched, even if reading failed later
};

// Reads the header from the file's first bytes (up to 256 of them) into h: the ident,
// which gives the version, then the fields of that version. fileSize gives the record
// count; the electrolyte resistance is kept outside the header. Reports a failure
// through the sink.
HeaderReadResult readRawHeader(const unsigned char* bytes, std::size_t size, std::int64_t fileSize,
                               RawHeader& h, double& electrolyteResistance, MessageSink& sink);

} // namespace tarvonel
