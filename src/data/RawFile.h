#pragma once
// The open .raw measurement file: a 256-byte mostly-text header and fixed-size binary
// records. Records are never kept in memory; every pass re-reads them from the file.

#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "data/DataSet.h"
#include "data/MessageSink.h"
#include "data/PlotMode.h"

namespace tarvonel {

struct AppState;

namespace detail {
template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
} // namespace detail

class HeaderText;
struct HeaderBlock;

constexpr std::int64_t kRecordsOffset = 256;
constexpr std::int32_t kRecordSizeV4 = 72;
constexpr std::int32_t kRecordSizeV23 = 52;

// The fields of one version-4 record as the file lays them out, decoded from its bytes.
struct RecordV4 {
    std::uint32_t etchCharge;
    float etchCurrent, measVoltage, measCurrent;
    float modulationVoltage, capacitance3Term, seriesResistance;
    float omega, omega2;
    std::complex<float> admittance, admittanceLow, admittanceHigh, admittance2;
};

inline RecordV4 decodeRecordV4(const unsigned char* r) {
    auto f = [r](int offset) { return detail::load<float>(r + offset); };
    return RecordV4{detail::load<std::uint32_t>(r), f(4), f(8), f(12), f(16), f(20), f(28), f(32), f(36),
                    {f(40), f(44)}, {f(48), f(52)}, {f(56), f(60)}, {f(64), f(68)}};
}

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

// Sequential reader with a large buffer of its own: a recompute reads every record
// once, in order, and must not pay a library call per record.
class RecordStream {
public:
    RecordStream() = default;
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    bool open(const std::string& path);
    void close();
    void swap(RecordStream& other) noexcept;
    bool isOpen() const { return file_ != nullptr; }
    std::int64_t size() const { return size_; }

    bool seek(std::int64_t offset);
    // Copies up to n bytes; returns how many were available. A short read sets fail().
    std::size_t read(void* dst, std::size_t n) {
        if (bufferLen_ - bufferPos_ >= n) {
            std::memcpy(dst, buffer_.get() + bufferPos_, n);
            bufferPos_ += n;
            return n;
        }
        return readSlow(dst, n);
    }
    bool fail() const { return failed_; }
    std::int64_t position() const { return bufferStart_ + static_cast<std::int64_t>(bufferPos_); }
    void clearError() { failed_ = false; }

private:
    bool refill();
    std::size_t readSlow(void* dst, std::size_t n);

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;
    std::size_t bufferPos_ = 0;
    std::size_t bufferLen_ = 0;
    std::int64_t bufferStart_ = 0;   // file offset of buffer_[0]
    std::int64_t size_ = 0;
    bool failed_ = false;
};

class RawFile {
public:
    RawFile();
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Opening is two-step so a failed open leaves the previous file untouched:
    // open the new stream first, and only then let it replace the current one.
    bool open(const std::string& path);   // closes the current file only on success
    void close();
    bool isOpen() const { return stream_.isOpen(); }
    void setFileNameFromPath(const std::string& path);

    RawHeader header;
    std::int32_t recordSize = kRecordSizeV23;

    // Header reading. version and electrolyteResistance live in AppState.
    bool readHeader(AppState& state, MessageSink& sink);
    bool readIdent(AppState& state, MessageSink& sink);
    bool readHeaderFields(AppState& state, MessageSink& sink);

    bool readPoint(std::int32_t index);
    void seekToFirstRecord() { stream_.clearError(); stream_.seek(kRecordsOffset); }
    void readNextPoint() { stream_.read(record(), static_cast<std::size_t>(recordSize)); }
    // Reads the next `count` records into dst (count * recordSize bytes) and leaves the
    // last of them in the record buffer, exactly as `count` calls of readNextPoint would;
    // a short read falls back to those calls, copying each record as it stood.
    void readNextPoints(unsigned char* dst, int count);

    // Accessors of the record read last, for the current version.
    std::uint32_t etchCharge() const;
    double etchCurrent() const;
    double measVoltage() const;
    double measCurrent() const;
    double omega() const;
    double frequency() const;
    std::complex<double> admittance() const;
    std::complex<double> admittanceSlope() const;
    double flatBandPotential() const;
    // Version-4 fields; meaningful only while the version is 4.
    float modulationVoltage() const;
    float capacitance3Term() const;
    float seriesResistance() const;
    float omega2() const;
    std::complex<float> admittanceLow() const;
    std::complex<float> admittanceHigh() const;
    std::complex<float> admittance2() const;
    std::complex<float> admittanceV4() const;

    void fillPlotValues(PlotMode mode, DataSet& data);
    std::string informationText() const;
    // kind 1 writes the .tn header lines, any other kind the CSV export's.
    void writeHeaderLines(std::ostream& out, int kind) const;

    int version() const { return version_; }

private:
    unsigned char* record() { return version_ == 4 ? recordV4_ : recordV23_; }
    const unsigned char* record() const { return version_ == 4 ? recordV4_ : recordV23_; }

    RecordStream stream_;
    std::unique_ptr<HeaderBlock> block_;
    std::unique_ptr<HeaderText> parser_;
    int version_ = 0;  // mirrors AppState.version for the accessors
    unsigned char recordV4_[kRecordSizeV4] = {};
    unsigned char recordV23_[kRecordSizeV23] = {};
};

// Record accessors: inline, since a recompute calls them for every point.

inline std::uint32_t RawFile::etchCharge() const { return detail::load<std::uint32_t>(record()); }

inline double RawFile::etchCurrent() const {
    return version_ == 4 ? detail::load<float>(recordV4_ + 4) : detail::load<float>(recordV23_ + 48);
}
inline double RawFile::measVoltage() const {
    return version_ == 4 ? detail::load<float>(recordV4_ + 8) : detail::load<float>(recordV23_ + 40);
}
inline double RawFile::measCurrent() const {
    return version_ == 4 ? detail::load<float>(recordV4_ + 12) : detail::load<float>(recordV23_ + 44);
}
inline double RawFile::omega() const {
    return version_ == 4 ? detail::load<float>(recordV4_ + 32) : detail::load<float>(recordV23_ + 36);
}
inline double RawFile::frequency() const { return omega() * 0.15915497620314795; }

inline std::complex<float> RawFile::admittanceV4() const {
    return {detail::load<float>(recordV4_ + 40), detail::load<float>(recordV4_ + 44)};
}

inline std::complex<double> RawFile::admittance() const {
    if (version_ == 4) return std::complex<double>(admittanceV4());
    return {detail::load<double>(recordV23_ + 4), detail::load<double>(recordV23_ + 12)};
}

inline std::complex<double> RawFile::admittanceSlope() const {
    if (version_ == 4) {
        std::complex<float> slope = (admittanceHigh() - admittanceLow()) / modulationVoltage();
        return std::complex<double>(slope);
    }
    return {detail::load<double>(recordV23_ + 20), detail::load<double>(recordV23_ + 28)};
}

inline double RawFile::flatBandPotential() const {
    return measVoltage() + admittance().imag() * 0.5 / admittanceSlope().imag();
}

inline float RawFile::modulationVoltage() const { return detail::load<float>(recordV4_ + 16); }
inline float RawFile::capacitance3Term() const { return detail::load<float>(recordV4_ + 20); }
inline float RawFile::seriesResistance() const { return detail::load<float>(recordV4_ + 28); }
inline float RawFile::omega2() const { return detail::load<float>(recordV4_ + 36); }
inline std::complex<float> RawFile::admittanceLow() const { return {detail::load<float>(recordV4_ + 48), detail::load<float>(recordV4_ + 52)}; }
inline std::complex<float> RawFile::admittanceHigh() const { return {detail::load<float>(recordV4_ + 56), detail::load<float>(recordV4_ + 60)}; }
inline std::complex<float> RawFile::admittance2() const { return {detail::load<float>(recordV4_ + 64), detail::load<float>(recordV4_ + 68)}; }

} // namespace tarvonel
