/*
 * Implements an exact decimal as an unsigned digit integer, a scale and a sign packed into two
 * 64-bit words. FromParts does the packing and range checks for the other factories and for
 * Rescaled, so values they return have under 33 digits and a scale of 0 to 32. Arithmetic runs in
 * 128 bits, and the limits are tested before a product could wrap. The conversions to Currency
 * bring the scale to four places first, then check the 64-bit range.
 */
#include "platform/dataset/Decimal.h"

#include "platform/exceptions/Exceptions.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using u128 = unsigned __int128;

// Powers up to 10^38 fit 128 bits; the calls here ask for 10^32 at most.
constexpr u128 Pow10(int aExponent)
{
    u128 value = 1;
    for (int i = 0; i < aExponent; ++i)
        value *= 10;
    return value;
}

constexpr u128 DigitLimit = Pow10(TDecimal::MaxDigits); // 10^32: the first value with 33 digits

// Zero counts as no digits, which is why ToBcd sets a floor of 1.
int DigitCount(u128 aValue)
{
    int count = 0;
    for (; aValue != 0; aValue /= 10)
        ++count;
    return count;
}

} // namespace

std::optional<TDecimal> TDecimal::FromParts(u128 aDigits, int aScale, bool aNegative)
{
    if (aDigits >= DigitLimit || aScale < 0 || aScale > MaxDigits)
        return std::nullopt;
    TDecimal result;
    result.FLo = static_cast<quint64>(aDigits);
    // The digits stay below bit 107, so the scale and sign share the high word without touching
    // them. Zero drops its sign: the defaulted operator== compares raw words, and a negative zero
    // would differ from a plain one.
    result.FHi = static_cast<quint64>(aDigits >> 64) | (quint64(aScale) << ScaleShift) |
                 (aNegative && aDigits != 0 ? quint64(1) << 63 : 0);
    return result;
}

std::optional<TDecimal> TDecimal::FromBcd(const unsigned char *aSlot)
{
    const int precision = aSlot[0];
    const int places = aSlot[1] & 0x3F;
    if (precision > MaxDigits || places > MaxDigits)
        return std::nullopt;
    // Up to 19 digits fit 64 bits, which is what nearly every value (money among them) needs.
    quint64 low = 0;
    u128 wide = 0;
    for (int i = 0; i < precision; ++i) {
        const unsigned char byte = aSlot[2 + i / 2];
        const unsigned digit = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
        if (digit > 9)
            return std::nullopt;
        if (i < 19)
            low = low * 10 + digit;
        else
            wide = (i == 19 ? static_cast<u128>(low) : wide) * 10 + digit;
    }
    return FromParts(precision > 19 ? wide : low, places, (aSlot[1] & 0x80) != 0);
}

TDecimal TDecimal::FromInt64(qint64 aValue, int aScale)
{
    // Widening before negating lets the smallest qint64 yield 2^63, which has no positive qint64
    // counterpart. A magnitude this small passes the digit limit, so the dereference below depends
    // only on aScale being in range.
    const u128 magnitude =
        aValue < 0 ? u128(0) - static_cast<u128>(static_cast<__int128>(aValue)) : static_cast<u128>(aValue);
    return *FromParts(magnitude, aScale, aValue < 0);
}

TDecimal TDecimal::FromCurrency(Currency aValue)
{
    return FromInt64(aValue.Raw(), 4);
}

std::optional<TDecimal> TDecimal::FromString(QStringView aText)
{
    QStringView text = aText.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    u128 digits = 0;
    int count = 0;
    int scale = -1; // -1 until the separator
    for (const QChar c : text) {
        // Only the first separator is accepted. In "1.234,5" the comma finds scale already at 3,
        // falls through to the digit test and rejects the text, so thousands separators are not
        // supported.
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && scale < 0) {
            scale = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits = digits * 10 + static_cast<unsigned>(c.unicode() - '0');
        // Checked at each digit so the next multiplication starts below 10^32 and cannot wrap,
        // however long the text is. Leading zeros pass here but still add to the scale, which
        // FromParts limits.
        if (digits >= DigitLimit)
            return std::nullopt;
        ++count;
        if (scale >= 0)
            ++scale;
    }
    // Rejects empty text, a lone sign and a lone separator.
    if (count == 0)
        return std::nullopt;
    return FromParts(digits, scale < 0 ? 0 : scale, negative);
}

std::optional<TDecimal> TDecimal::FromDouble(double aValue)
{
    if (!std::isfinite(aValue))
        return std::nullopt;
    return FromString(QString::number(aValue, 'f', QLocale::FloatingPointShortest));
}

std::optional<TDecimal> TDecimal::Rescaled(int aScale) const
{
    const int scale = Scale();
    if (aScale < 0 || aScale > MaxDigits)
        return std::nullopt;
    if (aScale >= scale) {
        const u128 factor = Pow10(aScale - scale);
        // Dividing the limit instead of multiplying the digits avoids a product of up to 10^64,
        // which would wrap and look valid.
        if (Digits() != 0 && Digits() > (DigitLimit - 1) / factor)
            return std::nullopt;
        return FromParts(Digits() * factor, aScale, Negative());
    }
    const u128 factor = Pow10(scale - aScale);
    // Places are dropped only when they are zeros: 1.50 at one place gives 150 / 10 = 15, but 1.25
    // leaves remainder 5 and yields nullopt.
    if (Digits() % factor != 0)
        return std::nullopt;
    return FromParts(Digits() / factor, aScale, Negative());
}

std::optional<Currency> TDecimal::ToCurrency() const
{
    const std::optional<TDecimal> four = Rescaled(4);
    if (!four)
        return std::nullopt;
    const u128 digits = four->Digits();
    // The negative side of qint64 reaches one further than the positive side.
    const u128 limit = static_cast<u128>(std::numeric_limits<qint64>::max()) + (Negative() ? 1 : 0);
    if (digits > limit)
        return std::nullopt;
    const auto raw = static_cast<__int128>(digits);
    return Currency::FromRaw(static_cast<qint64>(Negative() ? -raw : raw));
}

Currency TDecimal::ToCurrencyRounded() const
{
    u128 digits = Digits();
    const int scale = Scale();
    if (scale > 4) {
        const u128 factor = Pow10(scale - 4);
        // Rounding works on the magnitude and the sign returns afterwards, hence half away from
        // zero. For -1.00005 the digits are 100005 and factor is 10; remainder 5 rounds 10000 up
        // to 10001, giving -1.0001.
        const bool up = digits % factor >= factor / 2;
        digits = digits / factor + (up ? 1 : 0);
    } else {
        digits *= Pow10(4 - scale); // < 10^36: no overflow of 128 bits
    }
    const u128 limit = static_cast<u128>(std::numeric_limits<qint64>::max()) + (Negative() ? 1 : 0);
    if (digits > limit)
        throw EConvertError(QStringLiteral("BCD overflow"));
    const auto raw = static_cast<__int128>(digits);
    return Currency::FromRaw(static_cast<qint64>(Negative() ? -raw : raw));
}

double TDecimal::ToDouble() const
{
    // Through the text: the correctly rounded nearest double.
    return ToString().toDouble();
}

QString TDecimal::ToString() const
{
    char buffer[MaxDigits + 4];
    char *end = buffer + sizeof buffer;
    char *p = end;
    u128 digits = Digits();
    const int scale = Scale();
    // Digits are written backwards from the buffer's end. Running to i == scale inclusive
    // guarantees a digit before the point: 5 at scale 3 becomes "0.005". The longest text, 33
    // digits with point and sign, takes 35 of the 36 characters.
    for (int i = 0; i <= scale || digits != 0; ++i) {
        if (i == scale && scale > 0)
            *--p = '.';
        *--p = static_cast<char>('0' + static_cast<int>(digits % 10));
        digits /= 10;
    }
    if (Negative())
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

void TDecimal::ToBcd(unsigned char *aSlot) const
{
    std::fill(aSlot, aSlot + BcdSlotSize, 0);
    const int scale = Scale();
    // As many digits as the value needs, and at least its places.
    const int precision = std::max({DigitCount(Digits()), scale, 1});
    aSlot[0] = static_cast<unsigned char>(precision);
    aSlot[1] = static_cast<unsigned char>(scale | (Negative() ? 0x80 : 0));
    u128 digits = Digits();
    // Fills from the last digit back, with even positions in the high nibble; the OR relies on the
    // slot being zeroed above. For -12.34 the slot starts 4, 0x82, 0x12, 0x34, and 0.001 keeps its
    // leading zeros as precision 3 with 0x00, 0x10.
    for (int i = precision - 1; i >= 0; --i) {
        const auto digit = static_cast<unsigned char>(digits % 10);
        digits /= 10;
        aSlot[2 + i / 2] |= (i % 2 == 0) ? static_cast<unsigned char>(digit << 4) : digit;
    }
}
