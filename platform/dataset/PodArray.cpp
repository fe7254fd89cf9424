#include "platform/dataset/PodArray.h"

#include <sys/mman.h>

#include <cstdint>

namespace PodMemory {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t Page = 4096;
} // namespace

// Whole small pages only: the block's last, partial 2 MB stays in small pages, so that an array
// just past a huge page's size does not hold a second huge page mostly empty.
std::size_t MappedSize(std::size_t aBytes)
{
    return (aBytes + Page - 1) & ~(Page - 1);
}

void *MapLarge(std::size_t aBytes)
{
    const std::size_t size = MappedSize(aBytes);
    // Over-map by one huge page and trim both ends so that the block starts on a 2 MB boundary.
    void *raw = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + size + HugePage;
    if (end > tail)
        munmap(reinterpret_cast<void *>(tail), end - tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void *>(aligned);
}

void Unmap(void *aBlock, std::size_t aMappedBytes)
{
    if (aBlock)
        munmap(aBlock, aMappedBytes);
}

std::size_t ShrinkMapping(void *aBlock, std::size_t aMappedBytes, std::size_t aKeepBytes)
{
    const std::size_t keep = (aKeepBytes + Page - 1) & ~(Page - 1);
    if (keep < aMappedBytes)
        munmap(static_cast<char *>(aBlock) + keep, aMappedBytes - keep);
    return keep < aMappedBytes ? keep : aMappedBytes;
}

} // namespace PodMemory
