#pragma once
// Where each field of a measurement record lies, one table per record version. The
// reader's accessors, the version-4 decoder and the tests' file builder all take their
// offsets from here.

#include <bit>
#include <complex>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the record accessors copy little-endian fields straight from the file");

namespace tarvonel {

// The records follow the 256-byte header.
constexpr std::int64_t kRecordsOffset = 256;

// Byte offsets of the fields of one record version; kAbsent marks a field the version
// lacks. A complex field is its real part followed by its imaginary part.
struct RecordLayout {
    static constexpr int kAbsent = -1;

    int size;
    int etchCharge;  // uint32: the etch counter, which may wrap
    // float in both versions
    int etchCurrent, measVoltage, measCurrent, omega;
    // complex: double in versions 2 and 3, float in version 4
    int admittance;
    // complex double; versions 2 and 3 only
    int admittanceSlope;
    // float; version 4 only
    int modulationVoltage, capacitance3Term, seriesResistance, omega2;
    int unused;  // four bytes the program does not read
    // complex float; version 4 only
    int admittanceLow, admittanceHigh, admittance2;
};

inline constexpr RecordLayout kRecordLayoutV23{
    .size = 52,
    .etchCharge = 0,
    .etchCurrent = 48,
    .measVoltage = 40,
    .measCurrent = 44,
    .omega = 36,
    .admittance = 4,
    .admittanceSlope = 20,
    .modulationVoltage = RecordLayout::kAbsent,
    .capacitance3Term = RecordLayout::kAbsent,
    .seriesResistance = RecordLayout::kAbsent,
    .omega2 = RecordLayout::kAbsent,
    .unused = RecordLayout::kAbsent,
    .admittanceLow = RecordLayout::kAbsent,
    .admittanceHigh = RecordLayout::kAbsent,
    .admittance2 = RecordLayout::kAbsent,
};

inline constexpr RecordLayout kRecordLayoutV4{
    .size = 72,
    .etchCharge = 0,
    .etchCurrent = 4,
    .measVoltage = 8,
    .measCurrent = 12,
    .omega = 32,
    .admittance = 40,
    .admittanceSlope = RecordLayout::kAbsent,
    .modulationVoltage = 16,
    .capacitance3Term = 20,
    .seriesResistance = 28,
    .omega2 = 36,
    .unused = 24,
    .admittanceLow = 48,
    .admittanceHigh = 56,
    .admittance2 = 64,
};

constexpr std::int32_t kRecordSizeV23 = kRecordLayoutV23.size;
constexpr std::int32_t kRecordSizeV4 = kRecordLayoutV4.size;

constexpr const RecordLayout& recordLayout(int version) {
    return version == 4 ? kRecordLayoutV4 : kRecordLayoutV23;
}

namespace detail {
template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
std::complex<T> loadComplex(const unsigned char* p) {
    return {load<T>(p), load<T>(p + sizeof(T))};
}
} // namespace detail

// The fields of one version-4 record, decoded from its bytes.
struct RecordV4 {
    std::uint32_t etchCharge;
    float etchCurrent, measVoltage, measCurrent;
    float modulationVoltage, capacitance3Term, seriesResistance;
    float omega, omega2;
    std::complex<float> admittance, admittanceLow, admittanceHigh, admittance2;
};

inline RecordV4 decodeRecordV4(const unsigned char* r) {
    constexpr const RecordLayout& L = kRecordLayoutV4;
    auto f = [r](int offset) { return detail::load<float>(r + offset); };
    auto c = [r](int offset) { return detail::loadComplex<float>(r + offset); };
    return RecordV4{detail::load<std::uint32_t>(r + L.etchCharge),
                    f(L.etchCurrent),
                    f(L.measVoltage),
                    f(L.measCurrent),
                    f(L.modulationVoltage),
                    f(L.capacitance3Term),
                    f(L.seriesResistance),
                    f(L.omega),
                    f(L.omega2),
                    c(L.admittance),
                    c(L.admittanceLow),
                    c(L.admittanceHigh),
                    c(L.admittance2)};
}

} // namespace tarvonel
