#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Large blocks (from 2 MB) are mapped on their own, aligned to 2 MB and marked for transparent
// huge pages (the whole 2 MB stretches of the block; its tail stays in small pages): a million-row data set touches
// about a hundred megabytes once, and faulting that in 4 KB pages (costly on virtual machines) would outweigh the
// decoding itself.
namespace PodMemory {
constexpr std::size_t LargeBlock = std::size_t(2) << 20;
// Returns a block of MappedSize(aBytes) bytes; throws std::bad_alloc.
void *MapLarge(std::size_t aBytes);
std::size_t MappedSize(std::size_t aBytes);
void Unmap(void *aBlock, std::size_t aMappedBytes);
// Blocks given back by arrays are kept (up to 256 MB, the oldest going first) for the next
// large arrays, which then write pages already mapped; the kernel may take their pages back under
// memory pressure. This gives them all back now.
void ReleaseKeptBlocks();
// Gives back the pages past aKeepBytes up to the end of the huge page holding aKeepBytes, which
// stay mapped.
void ReleaseRoom(void *aBlock, std::size_t aMappedBytes, std::size_t aKeepBytes);
// Gives back the pages past aKeepBytes; returns the new mapped size.
std::size_t ShrinkMapping(void *aBlock, std::size_t aMappedBytes, std::size_t aKeepBytes);
} // namespace PodMemory

// A growable array of trivially copyable values. The data set's columns use it instead of
// std::vector: new elements are not zero-filled (a million-row packet writes every cell anyway),
// room reserved but never written costs no memory, and large blocks get huge pages (above).
template <class T> class TPodArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TPodArray() = default;
    ~TPodArray() { Release(); }
    TPodArray(const TPodArray &) = delete;
    TPodArray &operator=(const TPodArray &) = delete;
    TPodArray(TPodArray &&aOther) noexcept
        : FData(aOther.FData), FSize(aOther.FSize), FCapacity(aOther.FCapacity), FMapped(aOther.FMapped)
    {
        aOther.FData = nullptr;
        aOther.FSize = aOther.FCapacity = aOther.FMapped = 0;
    }
    TPodArray &operator=(TPodArray &&aOther) noexcept
    {
        if (this != &aOther) {
            Release();
            FData = aOther.FData;
            FSize = aOther.FSize;
            FCapacity = aOther.FCapacity;
            FMapped = aOther.FMapped;
            aOther.FData = nullptr;
            aOther.FSize = aOther.FCapacity = aOther.FMapped = 0;
        }
        return *this;
    }

    std::size_t size() const { return FSize; }
    // Whether the array has a mapping of its own (a large block): its room never written costs
    // no memory.
    bool mapped() const { return FMapped != 0; }
    // For a mapped array: gives back the pages of its room that a huge page past its elements
    // brought in, keeping the room itself.
    void release_room()
    {
        if (FMapped)
            PodMemory::ReleaseRoom(FData, FMapped, FSize * sizeof(T));
    }
    bool empty() const { return FSize == 0; }
    T *data() { return FData; }
    const T *data() const { return FData; }
    T &operator[](std::size_t aIndex) { return FData[aIndex]; }
    const T &operator[](std::size_t aIndex) const { return FData[aIndex]; }

    void reserve(std::size_t aCapacity)
    {
        if (aCapacity > FCapacity)
            Reallocate(aCapacity);
    }
    // Room for aCount elements past the last, growing by half again at least: text decoded a
    // line at a time then costs linear time, also where realloc cannot grow a block in place.
    void reserveMore(std::size_t aCount)
    {
        const std::size_t needed = FSize + aCount;
        if (needed > FCapacity)
            Reallocate(needed > FCapacity + FCapacity / 2 ? needed : FCapacity + FCapacity / 2);
    }
    // New elements are left uninitialised.
    void resize(std::size_t aSize)
    {
        reserve(aSize);
        FSize = aSize;
    }
    void resizeZeroed(std::size_t aSize)
    {
        const std::size_t old = FSize;
        resize(aSize);
        if (aSize > old)
            std::memset(static_cast<void *>(FData + old), 0, (aSize - old) * sizeof(T));
    }
    void push_back(const T &aValue)
    {
        if (FSize == FCapacity)
            Reallocate(FCapacity < 8 ? 8 : FCapacity * 2);
        FData[FSize++] = aValue;
    }
    // Appends aCount elements copied from aSource.
    void append(const T *aSource, std::size_t aCount)
    {
        if (aCount == 0)
            return;
        if (FSize + aCount > FCapacity)
            Reallocate(FSize + aCount > FCapacity * 2 ? FSize + aCount : FCapacity * 2);
        std::memcpy(static_cast<void *>(FData + FSize), aSource, aCount * sizeof(T));
        FSize += aCount;
    }
    void insert(std::size_t aIndex, const T &aValue)
    {
        const T value = aValue; // aValue may live in this array, which push_back can move
        push_back(value);
        std::memmove(static_cast<void *>(FData + aIndex + 1), FData + aIndex, (FSize - 1 - aIndex) * sizeof(T));
        FData[aIndex] = value;
    }
    void erase(std::size_t aIndex)
    {
        std::memmove(static_cast<void *>(FData + aIndex), FData + aIndex + 1, (FSize - 1 - aIndex) * sizeof(T));
        --FSize;
    }
    void clear() { FSize = 0; }
    void shrink_to_fit()
    {
        if (FCapacity > FSize && (!FMapped || FMapped - FSize * sizeof(T) >= PodMemory::LargeBlock))
            Reallocate(FSize);
    }

private:
    void Release() noexcept
    {
        if (FMapped)
            PodMemory::Unmap(FData, FMapped);
        else
            std::free(FData);
        FData = nullptr;
        FCapacity = FMapped = 0;
    }

    void Reallocate(std::size_t aCapacity)
    {
        if (aCapacity > static_cast<std::size_t>(-1) / sizeof(T) / 2)
            throw std::bad_alloc();
        const std::size_t bytes = aCapacity * sizeof(T);
        if (FMapped && bytes <= FMapped && bytes >= PodMemory::LargeBlock) {
            FMapped = PodMemory::ShrinkMapping(FData, FMapped, bytes);
            FCapacity = FMapped / sizeof(T);
            return;
        }
        if (bytes >= PodMemory::LargeBlock || FMapped) {
            void *block = bytes == 0                       ? nullptr
                          : bytes >= PodMemory::LargeBlock ? PodMemory::MapLarge(bytes)
                                                           : std::malloc(bytes);
            if (bytes != 0 && !block)
                throw std::bad_alloc();
            const std::size_t keep = FSize < aCapacity ? FSize : aCapacity;
            if (keep)
                std::memcpy(block, static_cast<const void *>(FData), keep * sizeof(T));
            Release();
            FData = static_cast<T *>(block);
            FMapped = bytes >= PodMemory::LargeBlock ? PodMemory::MappedSize(bytes) : 0;
            FCapacity = FMapped ? FMapped / sizeof(T) : aCapacity;
            FSize = keep;
            return;
        }
        if (aCapacity == 0) {
            Release();
            return;
        }
        void *block = std::realloc(static_cast<void *>(FData), bytes);
        if (!block)
            throw std::bad_alloc();
        FData = static_cast<T *>(block);
        FCapacity = aCapacity;
    }

    T *FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
    std::size_t FMapped = 0; // bytes of FData's own mapping; 0 when FData comes from malloc
};
