#pragma once

// The record reader of a data packet: the records after the header, field by field into the data
// store's columns, with the status bytes a change log needs kept on request.

#include "platform/dataset/DataPacket.h"

#include "platform/dataset/DataPacketFormat.h"
#include "platform/dataset/DataPacketLayout.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace DataPacketRecords {

using namespace DataPacketFormat;
using namespace DataPacketLayout;

// A BCD value that Currency cannot hold exactly, in a field read as Currency: the packet is read
// again with that field as a decimal one.
struct TCurrencyMisfit
{
    int FieldIndex;
};

// Where one field's values go: the column's arrays, fixed for the whole read.
struct TFieldTarget
{
    const TFieldLayout *Layout;
    TValueOp Op;
    std::size_t Width;
    quint64 *Nulls;
    qint32 *Int32s;
    qint64 *Int64s;
    quint8 *Bools;
    double *Doubles;
    TSpan *Spans;
    TDecimal *Decimals;
    std::vector<std::shared_ptr<TDataStore>> *Children;
    bool CutAtNul;
    bool Utf16;
    // The bytes the fields after this one take at most when they hold fixed-size values (a varying
    // one counted by its length prefix): what must follow a varying value in a whole record.
    std::size_t FixedAfter;
};

// The status bytes of every record, kept when a change log needs them after the read.
struct TRecordStates
{
    std::vector<quint8> Status;
    std::vector<quint8> FieldStatus; // ceil(F/4) bytes per record
};

inline bool HasNested(const std::vector<TFieldLayout> &aFields)
{
    return std::any_of(aFields.begin(), aFields.end(),
                       [](const TFieldLayout &aField) { return aField.Op == TValueOp::Nested; });
}

inline std::size_t MinimalRecordSize(std::size_t aFieldCount)
{
    return 1 + (aFieldCount + 3) / 4;
}

class TRecordReader
{
public:
    // Text and blob bytes go into aPool, which must be empty: the data store's own, or for a
    // nested data set a scratch pool whose bytes are moved into the nested store.
    TRecordReader(TDataStore &aStore, const std::vector<TFieldLayout> &aFields, TPacketCursor &aCursor,
                  TPodArray<char> &aPool);
    // The same for records that arrive in slices: aCursor stands in aStream's bytes, which the
    // reader lets go of as it reads on (the cursor is not moved then). No field may be nested.
    TRecordReader(TDataStore &aStore, const std::vector<TFieldLayout> &aFields, TPacketCursor &aCursor,
                  TPodArray<char> &aPool, TPacketStream &aStream, std::size_t aSizeBound);

    // Reads aCount records. Without aStates the hidden ones (superseded, deleted, unused) are
    // dropped; with it every record is kept and its status bytes saved. Returns how many were kept.
    quint32 Read(quint32 aCount, TRecordStates *aStates);

private:
    [[noreturn]] void Bad(quint32 aRecord, const TFieldTarget &aField, const QString &aWhat) const
    {
        Malformed(QStringLiteral("record %1: %2 of field '%3'").arg(aRecord + 1).arg(aWhat, aField.Layout->Name));
    }
    [[noreturn]] static void Truncated(quint32 aRecord)
    {
        Malformed(QStringLiteral("the packet ends inside record %1").arg(aRecord + 1));
    }
    // The fields of a record whose fixed-size values all lie before aEnd (FFixedBytes from the
    // record's start), from aPos (past the status bytes, aStates their first eight bytes) on; false,
    // with nothing but this row's cells and NULL bits and the pool's end past aPoolMark written,
    // where the general path must decide (the record runs past aEnd, an uncommon value).
    bool ReadFields(const unsigned char *&aPos, const unsigned char *aEnd, quint64 aStates, quint32 aRecord,
                    quint32 aRow);
    void ReadVarying(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                     const unsigned char *aEnd);
    void ReadBytes(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                   const unsigned char *aEnd);
    void ReadNested(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *&aPos,
                    const unsigned char *aEnd);
    void ReadConverted(const TFieldTarget &aField, quint32 aRecord, quint32 aRow, const unsigned char *aPos);
    // Makes aNeed bytes available from aPos on: the bytes before aKeep (which is at or before
    // aPos) are let go, the rest moves to the start of the stream's bytes and the next slices are
    // appended; the three pointers follow. False when the packet ends first or is not streamed.
    bool Refill(const unsigned char *&aKeep, const unsigned char *&aPos, const unsigned char *&aEnd, std::size_t aNeed);

    std::vector<TFieldTarget> FTargets;
    // The bytes of a record whose fields all hold fixed-size values (or a varying one's prefix) and
    // that ReadFields needs in hand; 0 where ReadFields does not serve (nested fields, or more
    // fields than 64 bits of status tell).
    std::size_t FFixedBytes = 0;
    TPacketStream *FStream = nullptr;
    std::size_t FSizeBound = 0;
    TPacketCursor &FCursor;
    TPodArray<char> &FPoolArray;
    char *FPool = nullptr;
    std::size_t FPoolSize = 0;
    std::unique_ptr<TPodArray<char>> FNestedPool; // shared by the nested data sets of this level
};

} // namespace DataPacketRecords
