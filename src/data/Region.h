#pragma once
// Processing regions: contiguous runs of points with their own material, areas,
// admittance model and Excess Area Compensation switch.

#include <cstdint>

namespace tarvonel {

enum ModelKind : std::int32_t { Parallel = 0, Series = 1, ThreeTerm = 2 };

struct Region {
    ModelKind model = Parallel;  // a header may hold any number here
    std::int32_t endPoint = 0;      // last point, inclusive, 0-based
    bool eac = false;
    char material1[8] = {};
    char material2[8] = {};
    double wettedArea = 0;          // cm^2
    double illuminatedArea = 0;     // cm^2
    double composition = 0;         // fraction of material2
    double dissolutionFactor = 0;   // mol/cm^3, mixed by composition
    double permittivity = 0;        // relative, mixed by composition

    double excessFraction() const { return (wettedArea - illuminatedArea) / wettedArea; }
};

// Growable array of regions. Grows by count/8, at least 4 and at most 1024 elements
// (or straight to the requested size if that is larger); new elements are zero-filled.
// Storage shrinks only when the table is emptied.
class RegionTable {
public:
    RegionTable() = default;
    ~RegionTable();
    RegionTable(const RegionTable&) = delete;
    RegionTable& operator=(const RegionTable&) = delete;

    std::int32_t count() const { return count_; }
    std::int32_t capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }

    Region& operator[](std::int32_t i) { return data_[i]; }
    const Region& operator[](std::int32_t i) const { return data_[i]; }
    Region* begin() { return data_; }
    Region* end() { return data_ + count_; }
    const Region* begin() const { return data_; }
    const Region* end() const { return data_ + count_; }

    // Each returns false when memory runs out; the table is then unchanged.
    bool setSize(std::int32_t newCount);
    bool append(const Region& r);
    bool insertAt(std::int32_t index, const Region& r);
    void removeAt(std::int32_t index);
    void clear();  // frees the storage

private:
    Region* data_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t capacity_ = 0;
};

// Splits region k at point, the rule of Insert Region: a copy of the region, with the
// same parameters and the same last point, is inserted after it and begins at point.
// The caller sees that point lies after the region's first point and not after its
// last. False when memory runs out; the table is then unchanged.
bool splitRegion(RegionTable& regions, std::int32_t k, std::int32_t point);

// Model names as the region table text prints them.
const char* modelShortName(ModelKind model);
// Model names as the region bar and the batch tool show them.
const char* modelName(ModelKind model);

} // namespace tarvonel
