#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// A growable array of trivially copyable values on malloc/realloc. The data set's columns use it
// instead of std::vector: new elements are not zero-filled (a million-row packet writes every
// cell anyway), and growing or shrinking a large block remaps pages instead of copying them.
template <class T>
class TPodArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TPodArray() = default;
    ~TPodArray() { std::free(FData); }
    TPodArray(const TPodArray &) = delete;
    TPodArray &operator=(const TPodArray &) = delete;
    TPodArray(TPodArray &&aOther) noexcept
        : FData(aOther.FData), FSize(aOther.FSize), FCapacity(aOther.FCapacity)
    {
        aOther.FData = nullptr;
        aOther.FSize = aOther.FCapacity = 0;
    }
    TPodArray &operator=(TPodArray &&aOther) noexcept
    {
        if (this != &aOther) {
            std::free(FData);
            FData = aOther.FData;
            FSize = aOther.FSize;
            FCapacity = aOther.FCapacity;
            aOther.FData = nullptr;
            aOther.FSize = aOther.FCapacity = 0;
        }
        return *this;
    }

    std::size_t size() const { return FSize; }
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
        const T value = aValue;  // aValue may live in this array, which push_back can move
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
        if (FCapacity > FSize)
            Reallocate(FSize);
    }

private:
    void Reallocate(std::size_t aCapacity)
    {
        if (aCapacity == 0) {
            std::free(FData);
            FData = nullptr;
            FCapacity = 0;
            return;
        }
        if (aCapacity > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void *block = std::realloc(static_cast<void *>(FData), aCapacity * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        FData = static_cast<T *>(block);
        FCapacity = aCapacity;
    }

    T *FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};
