#pragma once

#include <QtGlobal>

#include <initializer_list>

// The platform's small set type over an enumeration of at most 32 members. Sets travel as
// integers (bit n for the member with ordinal n) in object JSON.
template <class E> class TSet
{
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> aMembers)
    {
        for (E e : aMembers)
            Include(e);
    }

    constexpr bool Contains(E aMember) const { return (FBits & Bit(aMember)) != 0; }
    constexpr void Include(E aMember) { FBits |= Bit(aMember); }
    constexpr void Exclude(E aMember) { FBits &= ~Bit(aMember); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr void Clear() { FBits = 0; }

    constexpr quint32 ToInt() const { return FBits; }
    static constexpr TSet FromInt(quint32 aBits)
    {
        TSet s;
        s.FBits = aBits;
        return s;
    }

    friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
    friend constexpr TSet operator+(TSet a, TSet b) { return FromInt(a.FBits | b.FBits); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromInt(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromInt(a.FBits & b.FBits); }

private:
    static constexpr quint32 Bit(E aMember) { return quint32(1) << static_cast<unsigned>(aMember); }
    quint32 FBits = 0;
};
