#pragma once

// Packets assembled by hand from the format description's byte tables, without our writer, so
// that a test can catch the writer and the reader agreeing on something the platform does not do.

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <initializer_list>

// Little-endian bytes, appended one value at a time.
struct TBytes
{
    QByteArray Data;

    int Size() const { return static_cast<int>(Data.size()); }
    TBytes &U8(quint8 aValue)
    {
        Data.append(static_cast<char>(aValue));
        return *this;
    }
    TBytes &Raw(const QByteArray &aBytes)
    {
        Data.append(aBytes);
        return *this;
    }
    template <class T> TBytes &Le(T aValue)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(aValue, bytes);
        Data.append(bytes, sizeof(T));
        return *this;
    }
    TBytes &U16(quint16 aValue) { return Le(aValue); }
    TBytes &I32(qint32 aValue) { return Le(aValue); }
    TBytes &Name(const QByteArray &aName) { return U8(static_cast<quint8>(aName.size())).Raw(aName); }
};

namespace PacketBytes {

// A field property of type 2 (unsigned), 2 bytes: WIDTH, DECIMALS.
inline QByteArray Word(const QByteArray &aName, quint16 aValue)
{
    return TBytes().Name(aName).U16(2).U16(2).U16(aValue).Data;
}

// A text property as the platform writes SUBTYPE: a 2-byte length counting the closing NUL.
inline QByteArray Text(const QByteArray &aName, const QByteArray &aText)
{
    return TBytes().Name(aName).U16(2).U16(9 | 0x40).U16(static_cast<quint16>(aText.size() + 1)).Raw(aText).U8(0).Data;
}

// A data-set property of 4 bytes (LCID).
inline QByteArray Long(const QByteArray &aName, quint32 aValue)
{
    return TBytes().Name(aName).U16(4).U16(2).Le(aValue).Data;
}

// An array property of int32 elements (CHANGE_LOG).
inline QByteArray Int32Array(const QByteArray &aName, std::initializer_list<qint32> aValues)
{
    TBytes b;
    b.Name(aName).U16(4).U16(1 | 0x80).Le<quint32>(static_cast<quint32>(aValues.size()));
    for (const qint32 value : aValues)
        b.I32(value);
    return b.Data;
}

// A field descriptor: name, size, type, attributes, properties.
inline QByteArray Field(const QByteArray &aName, quint16 aSize, quint16 aType,
                        std::initializer_list<QByteArray> aProperties = {}, quint16 aAttributes = 0)
{
    TBytes b;
    b.Name(aName).U16(aSize).U16(aType).U16(aAttributes).U16(static_cast<quint16>(aProperties.size()));
    for (const QByteArray &property : aProperties)
        b.Raw(property);
    return b.Data;
}

// A record: status byte, 2-bit field states (0 value, 1 null, 2 not changed), then the values.
inline QByteArray Record(quint8 aStatus, std::initializer_list<int> aStates, const QByteArray &aValues)
{
    TBytes b;
    b.U8(aStatus);
    QByteArray states((static_cast<int>(aStates.size()) + 3) / 4, '\0');
    int i = 0;
    for (const int state : aStates) {
        states[i / 4] = static_cast<char>(states[i / 4] | (state << ((i % 4) * 2)));
        ++i;
    }
    return b.Raw(states).Raw(aValues).Data;
}

// The whole packet: header (offset 8 = 24, offset 18 = 3, header size computed), descriptors,
// the property lists (nested data sets' first, then the top level's), then the records.
inline QByteArray Packet(qint32 aVersion, quint16 aFieldCount, qint32 aRecordCount, const QByteArray &aDescriptors,
                         const QByteArray &aPropertyLists, const QByteArray &aRecords)
{
    TBytes b;
    b.U8(0x96).U8(0x19).U8(0xE0).U8(0xBD).I32(aVersion).I32(24).U16(aFieldCount).I32(aRecordCount).I32(3);
    b.U16(static_cast<quint16>(24 + aDescriptors.size() + aPropertyLists.size()));
    return b.Raw(aDescriptors).Raw(aPropertyLists).Raw(aRecords).Data;
}

// A property list: its count, then the properties.
inline QByteArray Properties(std::initializer_list<QByteArray> aProperties)
{
    TBytes b;
    b.U16(static_cast<quint16>(aProperties.size()));
    for (const QByteArray &property : aProperties)
        b.Raw(property);
    return b.Data;
}

// A BCD value's 18-byte slot: precision, sign and places, the digits packed two to a byte. The
// padding after the digits holds stale nibbles, as real packets may.
inline QByteArray Bcd(int aPrecision, int aPlaces, bool aNegative, const QByteArray &aDigits)
{
    QByteArray slot(18, '\x77');
    slot[0] = static_cast<char>(aPrecision);
    slot[1] = static_cast<char>(aPlaces | (aNegative ? 0x80 : 0));
    for (int i = 0; i < aDigits.size(); ++i) {
        const int digit = aDigits[i] - '0';
        char &byte = slot[2 + i / 2];
        byte = static_cast<char>(i % 2 == 0 ? (digit << 4) | (byte & 0x0F) : (byte & 0xF0) | digit);
    }
    return slot;
}

} // namespace PacketBytes
