#pragma once

#include <QString>

#include <compare>
#include <cstdint>

// The platform's Currency: a 64-bit integer scaled by 10,000 (four decimals), exact in storage,
// addition and comparison. Conversions from double round half away from zero.
class Currency
{
public:
    constexpr Currency() = default;

    static constexpr Currency FromRaw(qint64 aRaw)
    {
        Currency c;
        c.FRaw = aRaw;
        return c;
    }
    static constexpr Currency FromInt(qint64 aValue) { return FromRaw(aValue * Scale); }
    static Currency FromDouble(double aValue);
    // Exact decimal text with "." or "," as the separator and at most four decimals (more are
    // rounded). Raises EConvertError for anything else.
    static Currency FromString(const QString &aText);
    static bool TryFromString(const QString &aText, Currency &aResult);

    constexpr qint64 Raw() const { return FRaw; }
    double ToDouble() const { return static_cast<double>(FRaw) / Scale; }
    // Shortest exact text with "." as the separator: "12.5", "-0.0001", "7".
    QString ToString() const;

    friend constexpr bool operator==(Currency a, Currency b) { return a.FRaw == b.FRaw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.FRaw <=> b.FRaw; }
    friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.FRaw + b.FRaw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.FRaw - b.FRaw); }
    friend constexpr Currency operator-(Currency a) { return FromRaw(-a.FRaw); }
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, qint64 b) { return FromRaw(a.FRaw * b); }

    static constexpr qint64 Scale = 10000;

private:
    qint64 FRaw = 0;
};
