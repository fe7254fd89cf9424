#pragma once

#include "platform/dataset/Decimal.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/PodArray.h"
#include "platform/variant/Variant.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDataStore;

// Where a column keeps its cells.
enum class TStorage : quint8
{
    Int32,   // ftInteger
    Int64,   // ftLargeint; ftCurrency and ftBCD as Currency's raw value
    Bool,    // ftBoolean
    Double,  // ftFloat; ftDate, ftTime, ftDateTime as TDateTime's value
    Bytes,   // strings, memos, blobs: a span of the store's byte pool
    Decimal, // ftFMTBcd
    Nested,  // ftDataSet: Int32s index the column's Children
};

// How the bytes of a Bytes column read as text.
enum class TColumnEncoding : quint8
{
    Binary, // blob
    Ansi,   // Windows-1250
    Utf16,  // UTF-16LE
};

struct TSpan
{
    quint32 Offset;
    quint32 Length;
};

// One column of a data store: its definition, a null bitmap and one typed array of cells.
struct TColumn
{
    explicit TColumn(const TFieldDef &aDef);

    bool IsNull(quint32 aRecord) const { return (Nulls[aRecord >> 6] >> (aRecord & 63)) & 1; }
    void SetNull(quint32 aRecord, bool aNull)
    {
        const quint64 bit = quint64(1) << (aRecord & 63);
        if (aNull)
            Nulls[aRecord >> 6] |= bit;
        else
            Nulls[aRecord >> 6] &= ~bit;
    }

    TFieldDef Def;
    TStorage Storage;
    TColumnEncoding Encoding;
    TPodArray<quint64> Nulls; // bit set: the cell is NULL
    TPodArray<qint32> Int32s;
    TPodArray<qint64> Int64s;
    TPodArray<quint8> Bools;
    TPodArray<double> Doubles;
    TPodArray<TSpan> Spans;
    TPodArray<TDecimal> Decimals;
    std::vector<std::shared_ptr<TDataStore>> Children; // the nested data sets of an ftDataSet column
};

// Notified when a record enters or leaves the natural order, so that every cursor over the store
// (a data set and its clones) keeps pointing at the record it was on.
class TDataStoreObserver
{
public:
    virtual void RecordInserted(std::size_t aPosition) = 0;
    virtual void RecordRemoved(std::size_t aPosition) = 0;

protected:
    ~TDataStoreObserver() = default;
};

// The data of a client data set, shared by the data set and its clone cursors. Records are
// numbered physically in the order they were added; Order() lists the live ones in their
// natural order (the packet's order, then appends and inserts). A deleted record leaves the order
// but keeps its cells, so record numbers stay valid for every cursor and index.
class TDataStore
{
public:
    explicit TDataStore(const std::vector<TFieldDef> &aDefs);
    TDataStore(const TDataStore &) = delete;
    TDataStore &operator=(const TDataStore &) = delete;

    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TColumn &Column(int aIndex) { return FColumns[static_cast<std::size_t>(aIndex)]; }
    const TColumn &Column(int aIndex) const { return FColumns[static_cast<std::size_t>(aIndex)]; }

    // Physical records (live or deleted).
    quint32 RecordCount() const { return FRecordCount; }
    // Adds a physical record with every cell NULL, outside the order; returns its number.
    quint32 AddRecord();
    // For the packet reader on a new store: makes aCount records, in that order, whose cells the
    // reader then writes straight into the columns (NULL bits start clear, cells unset).
    // TruncateRecords drops the records past aCount again; ShrinkToFit returns unused room.
    void AllocateRecords(quint32 aCount);
    void TruncateRecords(quint32 aCount);
    void ShrinkToFit();

    const TPodArray<quint32> &Order() const { return FOrder; }
    // For the packet reader: the records to show, in this order (the others stay outside it).
    void SetOrder(const std::vector<quint32> &aRecords);
    void InsertIntoOrder(std::size_t aPosition, quint32 aRecord, const TDataStoreObserver *aOrigin);
    void RemoveFromOrder(std::size_t aPosition, const TDataStoreObserver *aOrigin);

    // A cell as a Variant of the column's own kind (Integer, Int64, Boolean, Double, Currency,
    // Date, String); Null for NULL. Blobs read as text of one character per byte, decimals as
    // their exact text, nested data sets as "(DATASET)".
    Variant Value(int aColumn, quint32 aRecord) const;
    QString String(int aColumn, quint32 aRecord) const;
    QByteArrayView Bytes(int aColumn, quint32 aRecord) const;
    // Stores a value already converted by ToColumnKind; Null or Unassigned make the cell NULL.
    void SetValue(int aColumn, quint32 aRecord, const Variant &aValue);
    // Makes a cell the same as another record's (NULL included); for the packet reader.
    void CopyCell(int aColumn, quint32 aFrom, quint32 aTo);
    // Re-encodes a single-byte text column, read with aDecode, as UTF-16.
    void TranscodeToUtf16(int aColumn, const std::function<QString(QByteArrayView)> &aDecode);
    // aValue converted to the column's kind with the platform's conversions: a date column drops
    // the time, a time column the date. Raises EConvertError (or the Variant's cast error).
    static Variant ToColumnKind(const TColumn &aColumn, const Variant &aValue)
    {
        return ToFieldKind(aColumn.Def, aValue);
    }
    // The same by the field's definition alone.
    static Variant ToFieldKind(const TFieldDef &aDef, const Variant &aValue);

    // The byte pool of the Bytes columns; the packet reader appends to it directly.
    TPodArray<char> &Pool() { return FPool; }
    const TPodArray<char> &Pool() const { return FPool; }
    // Appends aBytes to the pool and returns where they are. Raises EDatabaseError past 4 GB.
    TSpan AppendToPool(const char *aBytes, std::size_t aLength);

    void Attach(TDataStoreObserver *aObserver);
    void Detach(TDataStoreObserver *aObserver);

private:
    static void ResizeValues(TColumn &aColumn, quint32 aCount);
    void SetString(TColumn &aColumn, quint32 aRecord, const QString &aText);
    // Re-encodes a Windows-1250 column as UTF-16 so that a text outside that code page fits.
    void PromoteToUtf16(TColumn &aColumn);
    void SetDecimal(TColumn &aColumn, quint32 aRecord, const QString &aText);

    std::vector<TColumn> FColumns;
    quint32 FRecordCount = 0;
    TPodArray<quint32> FOrder;
    TPodArray<char> FPool;
    std::vector<TDataStoreObserver *> FObservers;
};
