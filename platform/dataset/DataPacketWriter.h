#pragma once

#include "platform/dataset/FieldDefs.h"
#include "platform/variant/Variant.h"

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A data packet written record by record straight from where the values come from (a server's
// statement), with no data store in between: the bytes WriteDataPacket writes for a store holding
// the same values in the same order. Each record gives every field once, in order, through one
// of the calls below; a call that does not fit the field's type raises EDatabaseError. Strings
// and memos go as UTF-16 (ftWideString, ftWideMemo); the single-byte ftString and ftMemo, whose
// code page depends on every value, ftFMTBcd and nested data sets are not taken (EDatabaseError).
class TDataPacketWriter
{
public:
    explicit TDataPacketWriter(std::vector<TFieldDef> aDefs);

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    const TFieldDef &Def(int aField) const { return FFields[static_cast<std::size_t>(aField)].Def; }

    // Starts the next record (the last must be complete).
    void BeginRecord();
    void Null();
    void Int32(qint32 aValue); // ftInteger
    void Int64(qint64 aValue); // ftLargeint
    void Boolean(bool aValue); // ftBoolean
    void Float(double aValue); // ftFloat
    // ftWideString or ftWideMemo: UTF-8 read as QString::fromUtf8 reads it (invalid sequences as
    // U+FFFD).
    void Utf8Text(const char *aText, std::size_t aLength);
    // ftBlob.
    void Bytes(const char *aData, std::size_t aLength);
    // Any field: aValue converted by the data store's rules (TDataStore::ToFieldKind), Null and
    // Unassigned as NULL. Raises what that conversion raises.
    void Value(const Variant &aValue);

    // The packet; the writer is spent.
    QByteArray Finish();

private:
    struct TField
    {
        TFieldDef Def;
        std::optional<QByteArray> Name; // in the packet's code page; nothing when it does not fit
        std::size_t MaxBytes = 0;       // the longest string's bytes
    };
    // A string's length prefix written as one byte, widened at the end when the field's longest
    // string needs more.
    struct TPrefix
    {
        qsizetype Offset;
        quint32 Length;
        int Field;
    };
    TField &Next(bool aNull = false);
    // The current field's text of aChars UTF-16 units: its length prefix, then (Text) the units.
    void TextPrefix(std::size_t aChars);
    void Text(const char16_t *aText, std::size_t aChars);
    void Put(const void *aBytes, std::size_t aLength) { FRecords.append(static_cast<const char *>(aBytes), aLength); }

    std::vector<TField> FFields;
    std::string FRecords;
    std::vector<TPrefix> FPrefixes;
    qint32 FRecordCount = 0;
    qsizetype FStatus = -1; // where the current record's field status bytes are
    int FField = 0;         // the next field of the current record
};
