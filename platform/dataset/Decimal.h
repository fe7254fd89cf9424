#pragma once

#include "platform/currency/Currency.h"

#include <QString>
#include <QStringView>

#include <optional>

// An exact decimal of up to 32 digits with up to 32 decimal places: the value of BCD and FMTBcd
// fields that Currency (four places, about 19 digits) cannot hold exactly, such as SQL Server
// decimals with more than four places. It keeps its scale: 1.50 and 1.5 are different texts.
// Stored in 16 bytes so that a column of them costs no more than the packet's 18-byte slots.
class TDecimal
{
public:
    static constexpr int MaxDigits = 32;
    // The platform's BCD record: precision, sign and places, then 16 bytes of packed digits.
    static constexpr int BcdSlotSize = 18;

    constexpr TDecimal() = default;

    // nullopt when aDigits has more than 32 digits or aScale is outside 0..32.
    static std::optional<TDecimal> FromParts(unsigned __int128 aDigits, int aScale, bool aNegative);
    // Reads a BCD record (precision byte, sign-and-places byte with 0x80 for negative, packed
    // digits high nibble first; only the digits the precision names are read). nullopt when the
    // precision or places exceed 32 or a digit is not 0..9.
    static std::optional<TDecimal> FromBcd(const unsigned char *aSlot);
    static TDecimal FromCurrency(Currency aValue);
    static TDecimal FromInt64(qint64 aValue, int aScale = 0); // aScale 0..18
    // "-12.340", "+7", ".5", "3," (either separator, surrounding blanks); no exponent.
    static std::optional<TDecimal> FromString(QStringView aText);
    // The shortest decimal text that reads back as aValue; nullopt when it does not fit.
    static std::optional<TDecimal> FromDouble(double aValue);

    unsigned __int128 Digits() const { return (static_cast<unsigned __int128>(FHi & HiDigitMask) << 64) | FLo; }
    int Scale() const { return static_cast<int>((FHi >> ScaleShift) & 0x3F); }
    bool Negative() const { return (FHi >> 63) != 0; }

    // The same value with aScale places; nullopt when digits would be lost or exceed 32.
    std::optional<TDecimal> Rescaled(int aScale) const;
    // Exactly as Currency, nullopt when it has non-zero digits past the fourth place or is out of
    // Currency's range.
    std::optional<Currency> ToCurrency() const;
    // Rounded half away from zero to four places; raises EConvertError "BCD overflow" when the
    // value is out of Currency's range.
    Currency ToCurrencyRounded() const;
    double ToDouble() const;
    // All its places, "." as the separator: "-1234.50", "0.001", "7".
    QString ToString() const;
    // Writes the BCD record into aSlot (BcdSlotSize bytes; the unused digits are zero).
    void ToBcd(unsigned char *aSlot) const;

    friend bool operator==(const TDecimal &a, const TDecimal &b) = default;

private:
    static constexpr int ScaleShift = 48;
    static constexpr quint64 HiDigitMask = (quint64(1) << 43) - 1; // 10^32 < 2^107

    quint64 FLo = 0;
    quint64 FHi = 0; // digits' bits 64..106, scale at bits 48..53, sign at bit 63
};
