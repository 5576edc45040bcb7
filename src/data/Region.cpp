/*
 * Implements the growable region array and the helpers that name models and split a region. Each
 * change to the table's count goes through setSize, which reallocates raw storage and keeps every
 * slot between count and capacity zeroed. insertAt and removeAt shift the regions behind the index
 * with memmove, and clear releases the storage.
 */
#include "data/Region.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tarvonel {

RegionTable::~RegionTable() { std::free(data_); }

bool RegionTable::setSize(std::int32_t newCount) {
    if (newCount < 0) return false;
    if (newCount == 0) {
        clear();
        return true;
    }
    if (newCount > capacity_) {
        // For example, count 40 and capacity 40 give a step of 40/8 = 5, so the new capacity is
        // max(45, 41) = 45. An empty table steps by 4.
        std::int32_t step = std::clamp(count_ / 8, 4, 1024);
        std::int32_t newCapacity = std::max(capacity_ + step, newCount);
        // Region is trivially copyable, so the storage can move with realloc.
        void* grown = std::realloc(data_, static_cast<std::size_t>(newCapacity) * sizeof(Region));
        if (!grown) return false;
        data_ = static_cast<Region*>(grown);
        std::memset(static_cast<void*>(data_ + capacity_), 0,
                    static_cast<std::size_t>(newCapacity - capacity_) * sizeof(Region));
        capacity_ = newCapacity;
    }
    // Slots left over after a shrink within capacity are zeroed again here, so a regrown element
    // never shows old values.
    if (newCount > count_)
        std::memset(static_cast<void*>(data_ + count_), 0,
                    static_cast<std::size_t>(newCount - count_) * sizeof(Region));
    count_ = newCount;
    return true;
}

bool RegionTable::append(const Region& r) { return insertAt(count_, r); }

bool RegionTable::insertAt(std::int32_t index, const Region& r) {
    if (index < 0 || index > count_) return false;
    Region copy = r;  // r may live in this table
    // setSize may move the storage, so the copy above keeps r valid when it points into this
    // table.
    if (!setSize(count_ + 1)) return false;
    std::memmove(static_cast<void*>(data_ + index + 1), data_ + index,
                 static_cast<std::size_t>(count_ - 1 - index) * sizeof(Region));
    data_[index] = copy;
    return true;
}

void RegionTable::removeAt(std::int32_t index) {
    if (index < 0 || index >= count_) return;
    std::memmove(static_cast<void*>(data_ + index), data_ + index + 1,
                 static_cast<std::size_t>(count_ - index - 1) * sizeof(Region));
    --count_;
    // Zeroing the vacated last slot keeps every slot past count at zero.
    std::memset(static_cast<void*>(data_ + count_), 0, sizeof(Region));
}

void RegionTable::clear() {
    std::free(data_);
    data_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

const char* modelShortName(ModelKind model) {
    switch (model) {
    case Parallel: return "Parall";
    case Series: return "Series";
    case ThreeTerm: return "3-Term";
    default: return "?";
    }
}

bool splitRegion(RegionTable& regions, std::int32_t k, std::int32_t point) {
    // Indexing after the insert, rather than holding a reference, stays valid when the storage
    // moves. With region k ending at 99 and point 40, k now ends at 39 and the copy covers points
    // 40 to 99.
    if (!regions.insertAt(k + 1, regions[k])) return false;
    regions[k].endPoint = point - 1;
    return true;
}

const char* modelName(ModelKind model) {
    switch (model) {
    case Parallel: return "Parallel";
    case Series: return "Series";
    case ThreeTerm: return "3-Term";
    default: return "?";
    }
}

} // namespace tarvonel
