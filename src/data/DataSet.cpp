#include "data/DataSet.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace tarvonel {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Below a few huge pages the ordinary heap is as good.
void* allocatePoints(std::size_t size) noexcept {
    if (size < 2 * kHugePage || size > SIZE_MAX - kHugePage) return std::malloc(size == 0 ? 1 : size);
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    // Only advice: where transparent huge pages are off, the pages stay small.
    if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

} // namespace

void* ProfilePoint::operator new[](std::size_t size) {
    if (void* p = allocatePoints(size)) return p;
    throw std::bad_alloc();
}

void* ProfilePoint::operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocatePoints(size); }

void ProfilePoint::operator delete[](void* p) noexcept { std::free(p); }

void ProfilePoint::operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

} // namespace tarvonel
