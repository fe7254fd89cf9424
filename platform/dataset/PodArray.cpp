#include "platform/dataset/PodArray.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace PodMemory {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t Page = 4096;

// Blocks given back lately, kept for the next large arrays: a list read again (a refresh) gets
// pages already mapped instead of faulting in fresh ones, which on a virtual machine costs more
// than reading the packet. Their pages are the kernel's to take back under memory pressure
// (MADV_FREE); until it does, writing them costs no page fault.
class TKeptBlocks
{
public:
    static constexpr std::size_t Limit = std::size_t(256) << 20;

    // A kept block of aSize bytes (cut from one at most twice as large), or nullptr.
    void *Take(std::size_t aSize)
    {
        const std::lock_guard<std::mutex> lock(FLock);
        std::size_t best = FBlocks.size();
        for (std::size_t i = 0; i < FBlocks.size(); ++i) {
            const std::size_t size = FBlocks[i].Size;
            if (size >= aSize && size / 2 <= aSize && (best == FBlocks.size() || size < FBlocks[best].Size))
                best = i;
        }
        if (best == FBlocks.size())
            return nullptr;
        const TBlock block = FBlocks[best];
        FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(best));
        FBytes -= block.Size;
        if (block.Size > aSize)
            munmap(static_cast<char *>(block.Block) + aSize, block.Size - aSize);
        return block.Block;
    }

    // False when the block is not kept (the caller unmaps it).
    bool Keep(void *aBlock, std::size_t aSize)
    {
        if (aSize < HugePage || aSize > Limit || madvise(aBlock, aSize, MADV_FREE) != 0)
            return false;
        const std::lock_guard<std::mutex> lock(FLock);
        // The oldest go first.
        while (FBytes + aSize > Limit && !FBlocks.empty()) {
            munmap(FBlocks.front().Block, FBlocks.front().Size);
            FBytes -= FBlocks.front().Size;
            FBlocks.erase(FBlocks.begin());
        }
        FBlocks.push_back({aBlock, aSize});
        FBytes += aSize;
        return true;
    }

    void ReleaseAll()
    {
        const std::lock_guard<std::mutex> lock(FLock);
        for (const TBlock &block : FBlocks)
            munmap(block.Block, block.Size);
        FBlocks.clear();
        FBytes = 0;
    }

private:
    struct TBlock
    {
        void *Block;
        std::size_t Size;
    };

    std::mutex FLock;
    std::vector<TBlock> FBlocks;
    std::size_t FBytes = 0;
};

TKeptBlocks KeptBlocks;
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
    if (void *kept = KeptBlocks.Take(size))
        return kept;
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
    if (aBlock && !KeptBlocks.Keep(aBlock, aMappedBytes))
        munmap(aBlock, aMappedBytes);
}

std::size_t ShrinkMapping(void *aBlock, std::size_t aMappedBytes, std::size_t aKeepBytes)
{
    const std::size_t keep = (aKeepBytes + Page - 1) & ~(Page - 1);
    if (keep < aMappedBytes)
        munmap(static_cast<char *>(aBlock) + keep, aMappedBytes - keep);
    return keep < aMappedBytes ? keep : aMappedBytes;
}

void ReleaseRoom(void *aBlock, std::size_t aMappedBytes, std::size_t aKeepBytes)
{
    const std::size_t from = (aKeepBytes + Page - 1) & ~(Page - 1);
    std::size_t to = (aKeepBytes + HugePage - 1) & ~(HugePage - 1);
    if (to > aMappedBytes)
        to = aMappedBytes;
    if (to > from)
        madvise(static_cast<char *>(aBlock) + from, to - from, MADV_DONTNEED);
}

void ReleaseKeptBlocks()
{
    KeptBlocks.ReleaseAll();
}

} // namespace PodMemory
