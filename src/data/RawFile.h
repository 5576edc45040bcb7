#pragma once
// The open .raw measurement file: a 256-byte mostly-text header and fixed-size binary
// records. Records are never kept in memory; every pass re-reads them from the file.

#include <complex>
#include <cstdint>
#include <string>

#include "data/DataSet.h"
#include "data/MessageSink.h"
#include "data/PlotMode.h"
#include "data/RawHeader.h"
#include "data/RecordLayout.h"
#include "data/RecordStream.h"

namespace tarvonel {

struct AppState;

class RawFile {
public:
    RawFile();
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Opening is two-step so a failed open leaves the previous file untouched:
    // open the new stream first, and only then let it replace the current one.
    bool open(const std::string& path, RecordStream::OpenError* error = nullptr);  // closes the current file only on success
    void close();
    bool isOpen() const { return stream_.isOpen(); }
    void setFileNameFromPath(const std::string& path);
    // Exchanges everything: stream, header, version and record buffers. A new file is
    // read aside and swapped in only once its header has been read.
    void swap(RawFile& other) noexcept;

    RawHeader header;
    std::int32_t recordSize = kRecordSizeV23;

    // Header reading. version and electrolyteResistance live in AppState.
    bool readHeader(AppState& state, MessageSink& sink);
    // The same, with the two values it sets outside the header given on their own: a
    // file read aside must not touch the state of the current one.
    bool readHeader(std::int32_t& version, double& electrolyteResistance, MessageSink& sink);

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

    int version() const { return version_; }

private:
    unsigned char* record() { return version_ == 4 ? recordV4_ : recordV23_; }
    const unsigned char* record() const { return version_ == 4 ? recordV4_ : recordV23_; }

    // A field both versions hold, of the same type, at the current version's offset.
    template <class T, int RecordLayout::*Field>
    T commonField() const {
        constexpr int v4 = kRecordLayoutV4.*Field, v23 = kRecordLayoutV23.*Field;
        static_assert(v4 != RecordLayout::kAbsent && v23 != RecordLayout::kAbsent);
        return version_ == 4 ? detail::load<T>(recordV4_ + v4) : detail::load<T>(recordV23_ + v23);
    }

    RecordStream stream_;
    int version_ = 0;  // mirrors AppState.version for the accessors
    unsigned char recordV4_[kRecordSizeV4] = {};
    unsigned char recordV23_[kRecordSizeV23] = {};
};

// Record accessors: inline, since a recompute calls them for every point; the offsets
// are constants of the two layouts.

inline std::uint32_t RawFile::etchCharge() const { return commonField<std::uint32_t, &RecordLayout::etchCharge>(); }
inline double RawFile::etchCurrent() const { return commonField<float, &RecordLayout::etchCurrent>(); }
inline double RawFile::measVoltage() const { return commonField<float, &RecordLayout::measVoltage>(); }
inline double RawFile::measCurrent() const { return commonField<float, &RecordLayout::measCurrent>(); }
inline double RawFile::omega() const { return commonField<float, &RecordLayout::omega>(); }
// 1 / (2 x 3.141592): the profiler's own pi, cut to six decimals, so frequencies match
// what its software showed.
constexpr double kOneOverTwoPi = 0.15915497620314795;

inline double RawFile::frequency() const { return omega() * kOneOverTwoPi; }

inline std::complex<float> RawFile::admittanceV4() const {
    return detail::loadComplex<float>(recordV4_ + kRecordLayoutV4.admittance);
}

inline std::complex<double> RawFile::admittance() const {
    if (version_ == 4) return std::complex<double>(admittanceV4());
    return detail::loadComplex<double>(recordV23_ + kRecordLayoutV23.admittance);
}

inline std::complex<double> RawFile::admittanceSlope() const {
    if (version_ == 4) {
        std::complex<float> slope = (admittanceHigh() - admittanceLow()) / modulationVoltage();
        return std::complex<double>(slope);
    }
    return detail::loadComplex<double>(recordV23_ + kRecordLayoutV23.admittanceSlope);
}

inline double RawFile::flatBandPotential() const {
    return measVoltage() + admittance().imag() * 0.5 / admittanceSlope().imag();
}

inline float RawFile::modulationVoltage() const {
    return detail::load<float>(recordV4_ + kRecordLayoutV4.modulationVoltage);
}
inline float RawFile::capacitance3Term() const {
    return detail::load<float>(recordV4_ + kRecordLayoutV4.capacitance3Term);
}
inline float RawFile::seriesResistance() const {
    return detail::load<float>(recordV4_ + kRecordLayoutV4.seriesResistance);
}
inline float RawFile::omega2() const {
    return detail::load<float>(recordV4_ + kRecordLayoutV4.omega2);
}
inline std::complex<float> RawFile::admittanceLow() const {
    return detail::loadComplex<float>(recordV4_ + kRecordLayoutV4.admittanceLow);
}
inline std::complex<float> RawFile::admittanceHigh() const {
    return detail::loadComplex<float>(recordV4_ + kRecordLayoutV4.admittanceHigh);
}
inline std::complex<float> RawFile::admittance2() const {
    return detail::loadComplex<float>(recordV4_ + kRecordLayoutV4.admittance2);
}

} // namespace tarvonel
