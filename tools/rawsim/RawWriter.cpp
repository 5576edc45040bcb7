/*
 * Encodes a simulated measurement as a binary raw file. buildHeader lays out a fixed header of
 * kHeaderSize bytes whose text layout depends on the format version; appendRecord adds one
 * fixed-size little-endian record per point; writeRawFile assembles both in memory before it opens
 * the file. Header texts are checked against per-version length limits and for line feeds and
 * NULs, and any failure returns before the output file is touched. writeTruthCsv writes the
 * simulated depths and concentrations for comparison with what the program computes.
 */
#include "rawsim/RawWriter.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace rawsim {

namespace {

// Least significant byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Narrowed to float first, so the file holds single precision; bit_cast only compiles if float and
// uint32_t have the same size.
void putF32(std::string& out, double v) { putU32(out, std::bit_cast<std::uint32_t>(static_cast<float>(v))); }

void putF64(std::string& out, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Real part then imaginary part, eight bytes in all.
void putComplexF32(std::string& out, std::complex<double> v) {
    putF32(out, v.real());
    putF32(out, v.imag());
}

// Shortest decimal text that reads back as the same double, independent of the locale.
std::string number(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

struct Field {
    const char* name;
    const std::string* text;
    std::size_t limit;
};

// Stops at the first field that fails and names it in the error; limits count bytes.
bool checkFields(const std::vector<Field>& fields, std::string& error) {
    for (const Field& f : fields) {
        if (f.text->size() > f.limit) {
            error = std::string(f.name) + " is longer than " + std::to_string(f.limit) + " characters";
            return false;
        }
        // The explicit length 2 keeps the NUL in the search set; the bare literal would end at it.
        if (f.text->find_first_of(std::string("\n\0", 2)) != std::string::npos) {
            error = std::string(f.name) + " must not contain a line feed or a NUL";
            return false;
        }
    }
    return true;
}

// A header token: the reader splits on whitespace, so names must be single words.
bool checkName(const std::string& name, std::string& error) {
    if (name.empty() || name.size() > 7 || name.find_first_of(" \t\r\n") != std::string::npos) {
        error = "material name \"" + name + "\" must be one word of 1 to 7 characters";
        return false;
    }
    // According to the V3 case below, the reader treats a token starting with a digit as the
    // percentage, so such a name would be misread.
    if (name[0] >= '0' && name[0] <= '9') {
        error = "material name \"" + name + "\" must not start with a digit";
        return false;
    }
    return true;
}

// Rounds to a whole percent: 0.25 gives 25, and 0.004 gives 0, which V2 and V3 then write as a
// single material.
int percentOf(double composition) { return static_cast<int>(std::lround(composition * 100.0)); }

} // namespace

// Files without a version line use the V4 record, matching appendRecord.
std::size_t recordSize(FormatVersion format) {
    return format == FormatVersion::V2 || format == FormatVersion::V3 ? kRecordSizeV23 : kRecordSizeV4;
}

std::string materialText(const SimParameters& params) {
    const MaterialMix& m = params.material;
    const double x = fileComposition(params.format, m.composition);
    // Otherwise, for example, "GaAs +0.300 AlAs"; buildHeader limits this text to 19 characters.
    if (x == 0.0) return m.material1;
    char text[64];
    std::snprintf(text, sizeof text, "%s +%.3f %s", m.material1.c_str(), x, m.material2.c_str());
    return text;
}

bool buildHeader(const SimParameters& params, std::string& bytes, std::string& error) {
    const HeaderTexts& t = params.texts;
    const MaterialMix& m = params.material;
    if (!checkName(m.material1, error)) return false;
    const double x = fileComposition(params.format, m.composition);
    // material2 appears in the header only for an alloy, so only then must it be a valid token.
    if (x != 0.0 && !checkName(m.material2, error)) return false;

    std::string h = "ETCH.RAW";
    const std::string model = std::to_string(static_cast<int>(params.model));
    // Model number, EAC flag 0 or 1, and resistance; only the V2 and V3 layouts append this line.
    const std::string tail = model + ' ' + std::to_string(params.eac ? 1 : 0) + ' ' +
                             number(params.resistance) + '\n';

    switch (params.format) {
    case FormatVersion::V4:
    // The same layout as V4 minus the " 4" version line.
    case FormatVersion::None: {
        const std::string material = materialText(params);
        if (!checkFields({{"started", &t.started, 25}, {"operator", &t.operatorName, 23},
                          {"id1", &t.id1, 23}, {"id2", &t.id2, 23},
                          {"description", &t.description, 79}, {"electrolyte", &t.electrolyte, 31},
                          {"ring", &t.ring, 63}, {"material text", &material, 19}},
                         error))
            return false;
        if (params.format == FormatVersion::V4) {
            h += " 4\n" + t.started + '\n';
        } else {
            // Without a version line the reader skips 8 bytes and then at most 20 more
            // through the line feed, so this first line must be 8 to 27 characters.
            if (t.started.size() < 8 || t.started.size() > 27) {
                error = "without a version line the started text must have 8 to 27 characters";
                return false;
            }
            h += t.started + '\n';
        }
        h += t.operatorName + '\n' + t.id1 + '\n' + t.id2 + '\n' + t.description + '\n' +
             t.electrolyte + '\n' + t.ring + '\n' + material + '\n' + model + '\n';
        // The texts must end before kAreasOffset; the gap is zero-filled and the two areas follow
        // as doubles.
        if (h.size() > kAreasOffset) {
            error = "header texts overrun the area fields at offset 240";
            return false;
        }
        h.resize(kAreasOffset, '\0');
        putF64(h, params.wettedArea);
        putF64(h, params.illuminatedArea);
        break;
    }
    case FormatVersion::V3: {
        if (!checkFields({{"started", &t.started, 25}, {"operator", &t.operatorName, 23},
                          {"id1", &t.id1, 23}, {"id2", &t.id2, 23},
                          {"description", &t.description, 79}, {"electrolyte", &t.electrolyte, 31},
                          {"ring", &t.ring, 19}},
                         error))
            return false;
        // A single material is written as its name followed directly by 0: the reader
        // takes a token that starts with a digit as the percentage.
        const std::string materials = percentOf(x) == 0
            ? m.material1 + " 0"
            : m.material1 + ' ' + m.material2 + ' ' + std::to_string(percentOf(x));
        // V3 carries the areas as decimal text on the same line as the materials and the tail.
        h += " 3\n" + t.started + '\n' + t.operatorName + '\n' + t.id1 + '\n' + t.id2 + '\n' +
             t.description + '\n' + t.electrolyte + '\n' + t.ring + '\n' +
             number(params.wettedArea) + ' ' + number(params.illuminatedArea) + ' ' + materials +
             ' ' + tail;
        break;
    }
    case FormatVersion::V2: {
        if (!checkFields({{"description", &t.description, 79}, {"ring", &t.ring, 19}}, error))
            return false;
        // For a single material, material1 is repeated as the second name, with percentage 0.
        const std::string& second = percentOf(x) == 0 ? m.material1 : m.material2;
        // The reader consumes exactly one character after the areas, so the line feed
        // must follow the second area directly.
        h += " 2\n" + t.description + '\n' + m.material1 + ' ' + second + ' ' +
             std::to_string(percentOf(x)) + '\n' + number(params.wettedArea) + ' ' +
             number(params.illuminatedArea) + '\n' + t.ring + '\n' + tail;
        break;
    }
    }
    // Only the V2 and V3 layouts can reach this. The V4 layout has already been limited to the
    // offset plus two doubles.
    if (h.size() > kHeaderSize) {
        error = "header texts overrun the 256-byte header";
        return false;
    }
    h.resize(kHeaderSize, '\0');
    bytes = std::move(h);
    return true;
}

// V2 and V3 store the admittance and its slope as doubles followed by four floats. The V4 layout
// below orders its fields differently and uses floats throughout.
void appendRecord(std::string& out, FormatVersion format, const SimPoint& p) {
    if (format == FormatVersion::V2 || format == FormatVersion::V3) {
        putU32(out, p.etchCharge);
        putF64(out, p.admittance.real());
        putF64(out, p.admittance.imag());
        putF64(out, p.admittanceSlope.real());
        putF64(out, p.admittanceSlope.imag());
        putF32(out, p.omega);
        putF32(out, p.measVoltage);
        putF32(out, p.measCurrent);
        putF32(out, p.etchCurrent);
        return;
    }
    putU32(out, p.etchCharge);
    putF32(out, p.etchCurrent);
    putF32(out, p.measVoltage);
    putF32(out, p.measCurrent);
    putF32(out, p.modulationVoltage);
    putF32(out, p.capacitance3Term);
    putU32(out, 0);  // a field the program does not read
    putF32(out, p.seriesResistance);
    putF32(out, p.omega);
    putF32(out, p.omega2);
    putComplexF32(out, p.admittance);
    putComplexF32(out, p.admittanceLow);
    putComplexF32(out, p.admittanceHigh);
    putComplexF32(out, p.admittance2);
}

bool writeRawFile(const std::string& path, const SimParameters& params,
                  const std::vector<SimPoint>& points, std::string& error) {
    std::string bytes;
    if (!buildHeader(params, bytes, error)) return false;
    // Reserves the whole file size in advance, so appending each record does not reallocate.
    bytes.reserve(kHeaderSize + points.size() * recordSize(params.format));
    for (const SimPoint& p : points) appendRecord(bytes, params.format, p);

    // Opened only after the header has been built, so a header error leaves any existing file
    // untruncated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeTruthCsv(const std::string& path, const std::vector<SimPoint>& points,
                   std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    out << "point,depth_um,etched_um,depletion_um,N_cm3,etch_charge\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SimPoint& p = points[i];
        // Seven digits: the program keeps depth and N as floats.
        char line[160];
        // The depth column is the etched depth plus the depletion width, the depth at which
        // edgeConcentration applies.
        std::snprintf(line, sizeof line, "%zu,%.7g,%.7g,%.7g,%.7g,%u\n", i, p.etchedDepth + p.depletionWidth,
                      p.etchedDepth, p.depletionWidth, p.edgeConcentration, p.etchCharge);
        out << line;
    }
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace rawsim
