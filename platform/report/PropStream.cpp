/*
 * Reads and writes a binary list of named, typed property values, and converts bytes to and from
 * hex text. ReadPropList runs a reader with one moving position over the input, and WritePropList
 * appends the same layout to a byte array, so the two sides must change together. A list is a run
 * of short-string names, each followed by a type tag and its data, closed by a zero byte that
 * reads as an empty name. Lists hold values, and collection values hold lists again, so both
 * directions recurse. Malformed input to the reader or to FromHex ends in an EPropStreamError.
 */
#include "platform/report/PropStream.h"

#include "platform/report/ReportErrors.h"

#include <QtEndian>

#include <algorithm>
#include <utility>

namespace {

// Bounds the recursion of List and Value, so that deeply nested input ends in an exception and not
// in an exhausted stack. Both count towards it: a list at 0 has values at 1, and the properties of
// a collection among them are at 2.
constexpr int MaxPropDepth = 64;

// A cursor over bytes it does not own: the data must outlive the reader, while the values it
// returns hold copies. Bytes are reached through Peek and Take, which check the bounds. After a
// throw the position stays in the middle of a value, so the reader is of no further use.
class TPropReader
{
public:
    explicit TPropReader(QByteArrayView aData) : FData(aData) {}

    qsizetype Position() const { return FPos; }

    // Reads name and value pairs up to the empty name. That name's zero length byte is consumed
    // too, which leaves the position just past the list.
    std::vector<TPropItem> List(int aDepth)
    {
        if (aDepth > MaxPropDepth)
            Fail();
        std::vector<TPropItem> items;
        for (;;) {
            const QByteArray name = ShortString();
            if (name.isEmpty())
                return items;
            TPropItem item;
            item.Name = name;
            item.Value = Value(aDepth + 1);
            items.push_back(std::move(item));
        }
    }

    TPropValue Value(int aDepth)
    {
        if (aDepth > MaxPropDepth)
            Fail();
        TPropValue value;
        const unsigned char tag = Byte();
        // Checked before the cast because the switch below has no default branch: an unknown tag
        // would otherwise come back as a value with none of its data consumed, and what follows
        // would be misread.
        if (tag > static_cast<unsigned char>(TPropValueType::vaDouble))
            Fail();
        value.Type = static_cast<TPropValueType>(tag);
        switch (value.Type) {
        case TPropValueType::vaNull:
        case TPropValueType::vaNil:
            break;
        case TPropValueType::vaFalse:
            value.Int = 0;
            break;
        case TPropValueType::vaTrue:
            value.Int = 1;
            break;
        case TPropValueType::vaList:
            // Elements have no names here, so the end is a zero byte where the next tag would be.
            // Peek throws at the end of the data, so an unterminated list cannot loop forever.
            while (Peek() != 0)
                value.Items.push_back(Value(aDepth + 1));
            ++FPos;
            break;
        case TPropValueType::vaInt8:
            // The signed cast extends the sign: byte 0xFF becomes -1, not 255.
            value.Int = static_cast<qint8>(Byte());
            break;
        case TPropValueType::vaInt16:
            value.Int = qFromLittleEndian<qint16>(Take(2).data());
            break;
        case TPropValueType::vaInt32:
            value.Int = qFromLittleEndian<qint32>(Take(4).data());
            break;
        case TPropValueType::vaInt64:
            value.Int = qFromLittleEndian<qint64>(Take(8).data());
            break;
        case TPropValueType::vaExtended:
            // Floating-point, currency and date values stay as raw bytes, not converted to a
            // number, so writing them back loses no precision.
            value.Bytes = Take(10).toByteArray();
            break;
        case TPropValueType::vaSingle:
            value.Bytes = Take(4).toByteArray();
            break;
        case TPropValueType::vaCurrency:
        case TPropValueType::vaDate:
        case TPropValueType::vaDouble:
            value.Bytes = Take(8).toByteArray();
            break;
        case TPropValueType::vaString:
        case TPropValueType::vaIdent:
            value.Bytes = ShortString();
            break;
        case TPropValueType::vaLString:
        case TPropValueType::vaUTF8String:
        case TPropValueType::vaBinary:
            value.Bytes = Take(Length(1)).toByteArray();
            break;
        case TPropValueType::vaWString: {
            // The length counts UTF-16 units, not bytes: 3 means 6 bytes. The text is kept as
            // UTF-8, as AsText expects, and PutValue turns it back into units.
            const QByteArrayView wide = Take(Length(2) * 2);
            QString text(wide.size() / 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(qFromLittleEndian<quint16>(wide.data() + 2 * i));
            value.Bytes = text.toUtf8();
            break;
        }
        case TPropValueType::vaSet:
            // Members are bare short strings without tags, ended by an empty one. They are stored
            // as vaIdent items so that a set can use the same Items as a list.
            for (;;) {
                const QByteArray name = ShortString();
                if (name.isEmpty())
                    break;
                TPropValue member;
                member.Type = TPropValueType::vaIdent;
                member.Bytes = name;
                value.Items.push_back(std::move(member));
            }
            break;
        case TPropValueType::vaCollection:
            while (Peek() != 0) {
                TPropValue::TCollectionItem item;
                const unsigned char next = Peek();
                // An item may start with an order value ahead of its property list. Only the tag
                // tells them apart: anything but vaList is read as the order, and vaList must then
                // follow.
                if (next != static_cast<unsigned char>(TPropValueType::vaList)) {
                    item.HasOrder = true;
                    item.Order = std::make_unique<TPropValue>(Value(aDepth + 1));
                }
                if (Byte() != static_cast<unsigned char>(TPropValueType::vaList))
                    Fail();
                item.Properties = List(aDepth + 1);
                value.Collection.push_back(std::move(item));
            }
            ++FPos;
            break;
        }
        return value;
    }

private:
    [[noreturn]] static void Fail() { throw EPropStreamError(QStringLiteral("Nieprawidłowy strumień właściwości.")); }

    unsigned char Peek() const
    {
        if (FPos >= FData.size())
            Fail();
        return static_cast<unsigned char>(FData[FPos]);
    }
    unsigned char Byte()
    {
        const unsigned char b = Peek();
        ++FPos;
        return b;
    }
    QByteArrayView Take(qsizetype aCount)
    {
        // Compares with what is left instead of adding to the position, so a huge count cannot
        // overflow. Nothing is consumed when it fails.
        if (aCount < 0 || aCount > FData.size() - FPos)
            Fail();
        const QByteArrayView part = FData.sliced(FPos, aCount);
        FPos += aCount;
        return part;
    }
    qsizetype Length(qsizetype aUnit)
    {
        const qint32 length = qFromLittleEndian<qint32>(Take(4).data());
        // Dividing what is left avoids overflow in the caller's multiplication: with 7 bytes left
        // and units of 2, a length of 3 passes and 4 fails. The check also comes before a caller
        // allocates for the length.
        if (length < 0 || length > (FData.size() - FPos) / aUnit)
            Fail();
        return length;
    }
    QByteArray ShortString()
    {
        const unsigned char length = Byte();
        return Take(length).toByteArray();
    }

    QByteArrayView FData;
    qsizetype FPos = 0;
};

void PutLength(QByteArray &aOut, qint32 aLength)
{
    char bytes[4];
    qToLittleEndian(aLength, bytes);
    aOut.append(bytes, 4);
}

void PutShortString(QByteArray &aOut, const QByteArray &aText)
{
    // The length has to fit one byte, so longer text is cut: 300 bytes are written as 255.
    const QByteArray cut = aText.left(255);
    aOut.append(static_cast<char>(cut.size()));
    aOut.append(cut);
}

// Declared ahead because PutValue and PutList call each other for collections.
void PutList(QByteArray &aOut, const std::vector<TPropItem> &aItems);

// Writes the tag and then the data in the layout TPropReader::Value reads. Integers are narrowed
// to the width of their type, so Int must already fit it.
void PutValue(QByteArray &aOut, const TPropValue &aValue)
{
    aOut.append(static_cast<char>(aValue.Type));
    char bytes[8];
    switch (aValue.Type) {
    case TPropValueType::vaNull:
    case TPropValueType::vaNil:
    case TPropValueType::vaFalse:
    case TPropValueType::vaTrue:
        break;
    case TPropValueType::vaList:
        for (const TPropValue &item : aValue.Items)
            PutValue(aOut, item);
        aOut.append('\0');
        break;
    case TPropValueType::vaInt8:
        aOut.append(static_cast<char>(aValue.Int));
        break;
    case TPropValueType::vaInt16:
        qToLittleEndian(static_cast<qint16>(aValue.Int), bytes);
        aOut.append(bytes, 2);
        break;
    case TPropValueType::vaInt32:
        qToLittleEndian(static_cast<qint32>(aValue.Int), bytes);
        aOut.append(bytes, 4);
        break;
    case TPropValueType::vaInt64:
        qToLittleEndian(static_cast<qint64>(aValue.Int), bytes);
        aOut.append(bytes, 8);
        break;
    case TPropValueType::vaExtended:
    case TPropValueType::vaSingle:
    case TPropValueType::vaCurrency:
    case TPropValueType::vaDate:
    case TPropValueType::vaDouble:
        // No length is written, so Bytes must have the exact size the reader takes for the type:
        // 10 for vaExtended, 4 for vaSingle, 8 for the others.
        aOut.append(aValue.Bytes);
        break;
    case TPropValueType::vaString:
    case TPropValueType::vaIdent:
        PutShortString(aOut, aValue.Bytes);
        break;
    case TPropValueType::vaLString:
    case TPropValueType::vaUTF8String:
    case TPropValueType::vaBinary:
        PutLength(aOut, static_cast<qint32>(aValue.Bytes.size()));
        aOut.append(aValue.Bytes);
        break;
    case TPropValueType::vaWString: {
        const QString text = QString::fromUtf8(aValue.Bytes);
        // The count is taken after conversion to UTF-16, as the size of the UTF-8 bytes would
        // differ for non-ASCII text.
        PutLength(aOut, static_cast<qint32>(text.size()));
        for (QChar c : text) {
            qToLittleEndian(c.unicode(), bytes);
            aOut.append(bytes, 2);
        }
        break;
    }
    case TPropValueType::vaSet:
        for (const TPropValue &member : aValue.Items)
            PutShortString(aOut, member.Bytes);
        aOut.append('\0');
        break;
    case TPropValueType::vaCollection:
        for (const TPropValue::TCollectionItem &item : aValue.Collection) {
            if (item.HasOrder && item.Order)
                PutValue(aOut, *item.Order);
            aOut.append(static_cast<char>(TPropValueType::vaList));
            PutList(aOut, item.Properties);
        }
        aOut.append('\0');
        break;
    }
}

void PutList(QByteArray &aOut, const std::vector<TPropItem> &aItems)
{
    for (const TPropItem &item : aItems) {
        PutShortString(aOut, item.Name);
        PutValue(aOut, item.Value);
    }
    // The zero byte stands as an empty name, so an empty list is this single byte.
    aOut.append('\0');
}

// Gives 0 to 15 for a digit of either case ('b' is 98 - 97 + 10 = 11), or -1 for another
// character, which FromHex turns into an exception.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// Only text, integers and booleans have a text form; other types, such as floating-point values
// and sets, give an empty string.
QString TPropValue::AsText() const
{
    switch (Type) {
    case TPropValueType::vaString:
    case TPropValueType::vaLString:
    case TPropValueType::vaIdent:
    case TPropValueType::vaWString:
    case TPropValueType::vaUTF8String:
        return QString::fromUtf8(Bytes);
    case TPropValueType::vaInt8:
    case TPropValueType::vaInt16:
    case TPropValueType::vaInt32:
    case TPropValueType::vaInt64:
        return QString::number(Int);
    case TPropValueType::vaFalse:
        return QStringLiteral("False");
    case TPropValueType::vaTrue:
        return QStringLiteral("True");
    default:
        return {};
    }
}

// Picks the type by content: ASCII of up to 255 characters, the empty string included, becomes
// vaString, 256 or more vaLString, and text with a non-ASCII character vaWString. Bytes is valid
// UTF-8 in each case, since ASCII is the same in Latin-1 and UTF-8.
TPropValue TPropValue::String(const QString &aText)
{
    TPropValue value;
    const QByteArray latin = aText.toLatin1();
    const bool ascii = std::all_of(aText.begin(), aText.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii && latin.size() <= 255) {
        value.Type = TPropValueType::vaString;
        value.Bytes = latin;
    } else if (ascii) {
        value.Type = TPropValueType::vaLString;
        value.Bytes = latin;
    } else {
        value.Type = TPropValueType::vaWString;
        value.Bytes = aText.toUtf8();
    }
    return value;
}

// Bytes after the list are left alone, and aConsumed, which may be null, tells where they start: a
// one-letter name with a vaTrue value takes 2 + 1 bytes and the closing zero, so 4. It is not set
// when reading throws. Empty input throws as well, since even an empty list has its zero byte.
std::vector<TPropItem> ReadPropList(QByteArrayView aData, qsizetype *aConsumed)
{
    TPropReader reader(aData);
    std::vector<TPropItem> items = reader.List(0);
    if (aConsumed)
        *aConsumed = reader.Position();
    return items;
}

QByteArray WritePropList(const std::vector<TPropItem> &aItems)
{
    QByteArray out;
    PutList(out, aItems);
    return out;
}

// Returns the first match, ignoring case, or null. The pointer goes into the vector and is invalid
// once the vector reallocates.
const TPropItem *FindProp(const std::vector<TPropItem> &aItems, QByteArrayView aName)
{
    for (const TPropItem &item : aItems)
        if (QByteArrayView(item.Name).compare(aName, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

TPropItem *FindProp(std::vector<TPropItem> &aItems, QByteArrayView aName)
{
    // as_const selects the const overload; without it this function would call itself endlessly.
    // Casting const away is valid because the caller's vector is not const.
    return const_cast<TPropItem *>(FindProp(std::as_const(aItems), aName));
}

QByteArray ToHex(QByteArrayView aData)
{
    return aData.toByteArray().toHex().toUpper();
}

// Takes two digits per byte, high one first: "4F" gives 4 * 16 + 15 = 79. An odd length or a
// character that is no hex digit, spaces included, throws; empty input gives an empty result.
QByteArray FromHex(QByteArrayView aHex)
{
    if (aHex.size() % 2 != 0)
        throw EPropStreamError(QStringLiteral("Nieprawidłowe dane szesnastkowe."));
    QByteArray out(aHex.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int high = HexDigit(aHex[2 * i]);
        const int low = HexDigit(aHex[2 * i + 1]);
        if (high < 0 || low < 0)
            throw EPropStreamError(QStringLiteral("Nieprawidłowe dane szesnastkowe."));
        out[i] = static_cast<char>(high * 16 + low);
    }
    return out;
}
