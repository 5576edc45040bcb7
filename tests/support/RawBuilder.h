/*
 * Tests build a file as a header string followed by record strings, then hand the bytes to
 * writeTemp. Each record field is placed at the offset that kRecordLayoutV23 or kRecordLayoutV4
 * gives it, and every byte that no field covers stays zero. Headers are newline-separated text
 * padded with blanks to 256 bytes. All binary values are written in the host's byte order.
 */
#pragma once
// Builds .raw files byte by byte for the tests: a header of any version (or a broken
// one) and records with chosen fields.

#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/RecordLayout.h"

namespace tarvonel::test {

// Values for one version 2 or 3 record. The member order does not matter, since recordBytes places
// each value at its layout offset.
struct V23Record {
    std::uint32_t etchCharge = 0;
    std::complex<double> admittance;
    std::complex<double> admittanceSlope;
    float omega = 0;
    float measVoltage = 0;
    float measCurrent = 0;
    float etchCurrent = 0;
};

// Values for one version 4 record, all in single precision. The unused slot is written like any
// other field, so a test can fill it too.
struct V4Record {
    std::uint32_t etchCharge = 0;
    float etchCurrent = 0;
    float measVoltage = 0;
    float measCurrent = 0;
    float modulationVoltage = 0;
    float capacitance3Term = 0;
    float unused = 0;
    float seriesResistance = 0;
    float omega = 0;
    float omega2 = 0;
    std::complex<float> admittance;
    std::complex<float> admittanceLow;
    std::complex<float> admittanceHigh;
    std::complex<float> admittance2;
};

template <class T>
void put(std::string& s, std::size_t at, T v) {
    // Grows the string with zero bytes when the value would run past its end, so fields can be
    // written in any order. The memcpy copies the raw host representation and needs no alignment.
    if (s.size() < at + sizeof v) s.resize(at + sizeof v, '\0');
    std::memcpy(s.data() + at, &v, sizeof v);
}

// Writes the real part first and the imaginary part sizeof(T) later: a complex<float> at offset 40
// fills bytes 40 to 43, then 44 to 47.
template <class T>
void putComplex(std::string& s, std::size_t at, std::complex<T> v) {
    put(s, at, v.real());
    put(s, at + sizeof(T), v.imag());
}

inline std::string recordBytes(const V23Record& r) {
    constexpr const RecordLayout& L = kRecordLayoutV23;
    std::string s(L.size, '\0');
    put(s, L.etchCharge, r.etchCharge);
    putComplex(s, L.admittance, r.admittance);
    putComplex(s, L.admittanceSlope, r.admittanceSlope);
    put(s, L.omega, r.omega);
    put(s, L.measVoltage, r.measVoltage);
    put(s, L.measCurrent, r.measCurrent);
    put(s, L.etchCurrent, r.etchCurrent);
    return s;
}

inline std::string recordBytes(const V4Record& r) {
    constexpr const RecordLayout& L = kRecordLayoutV4;
    std::string s(L.size, '\0');
    put(s, L.etchCharge, r.etchCharge);
    put(s, L.etchCurrent, r.etchCurrent);
    put(s, L.measVoltage, r.measVoltage);
    put(s, L.measCurrent, r.measCurrent);
    put(s, L.modulationVoltage, r.modulationVoltage);
    put(s, L.capacitance3Term, r.capacitance3Term);
    put(s, L.unused, r.unused);
    put(s, L.seriesResistance, r.seriesResistance);
    put(s, L.omega, r.omega);
    put(s, L.omega2, r.omega2);
    putComplex(s, L.admittance, r.admittance);
    putComplex(s, L.admittanceLow, r.admittanceLow);
    putComplex(s, L.admittanceHigh, r.admittanceHigh);
    putComplex(s, L.admittance2, r.admittance2);
    return s;
}

// A 256-byte header: the text padded with blanks; for version 4 the areas at 240.
inline std::string headerBytes(const std::string& text, double wetted = 0, double illuminated = 0, bool v4Areas = false) {
    std::string s = text;
    // Shorter text is padded with blanks. Longer text is kept whole, so the header is then longer
    // than 256 bytes.
    if (s.size() < 256) s.resize(256, ' ');
    if (v4Areas) {
        // The two areas go in as raw doubles at 240 and 248 and end exactly at byte 256. Any text
        // that reaches past byte 240 is overwritten there.
        put(s, 240, wetted);
        put(s, 248, illuminated);
    }
    return s;
}

inline std::string v4Header(const std::string& material = "GaAs", int model = 0, double wetted = 0.1963,
                            double illuminated = 0.1257) {
    std::string text = std::string("ETCH.RAW") + " 4\n" + "Mon Dec 07 10:00:00 2026\n" + "Operator\n" + "ID one\n" +
                       "ID two\n" + "A test description\n" + "0.1M Tiron\n" + "Ring 3 mm\n" + material + "\n" +
                       std::to_string(model) + "\n";
    return headerBytes(text, wetted, illuminated, true);
}

// Version 3 keeps the areas on a text line, then the material tokens, then model, eac and
// resistance together on the last line.
inline std::string v3Header(const std::string& materialTokens = "GaAs 0", int model = 0, int eac = 0,
                            const std::string& areas = "0.1963 0.1257", const std::string& resistance = "0") {
    std::string text = std::string("ETCH.RAW") + " 3\n" + "Tue Dec 08 11:00:00 2026\n" + "Op3\n" + "Id1 three\n" +
                       "Id2 three\n" + "Description three\n" + "KOH\n" + "Ring3\n" + areas + "\n" + materialTokens +
                       "\n" + std::to_string(model) + " " + std::to_string(eac) + " " + resistance + "\n";
    return headerBytes(text);
}

// Version 2 orders its lines differently: description, material tokens, areas, ring, then model,
// eac and resistance.
inline std::string v2Header(const std::string& materialTokens = "GaAs GaAs 0", int model = 0, int eac = 0,
                            const std::string& areas = "0.1963 0.1257", const std::string& resistance = "0") {
    std::string text = std::string("ETCH.RAW") + " 2\n" + "Description two\n" + materialTokens + "\n" + areas +
                       "\n" + "Ring2\n" + std::to_string(model) + " " + std::to_string(eac) + " " + resistance + "\n";
    return headerBytes(text);
}

inline std::filesystem::path tempDir() {
    // One folder per process id keeps the files of test binaries running side by side apart.
    // create_directories does nothing when the folder already exists.
    auto dir = std::filesystem::temp_directory_path() / ("tarvonel-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string writeTemp(const std::string& name, const std::string& bytes) {
    auto path = tempDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// An INI with the materials the tests use. The valence is 2 here, not the published
// dissolution valence: the tests derive their expectations from these same numbers.
inline std::string standardIni() {
    return "[COLORS]\nNpoint=5 5 800000 ff8080\n\n[SEMICONDUCTORS]\n"
           "GaAs=2 12.9 144.64 5.317\n"
           "AlAs=2 10.1 101.9 3.76\n"
           "InP=2 12.4 145.79 4.81\n"
           "Si=4 11.7 28.086 2.329\n";
}

} // namespace tarvonel::test
