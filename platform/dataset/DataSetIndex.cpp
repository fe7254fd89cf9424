#include "platform/dataset/DataSetIndex.h"

#include "platform/dataset/DataStore.h"
#include "platform/exceptions/Exceptions.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

QStringList SplitFields(const QString &aFields)
{
    QStringList names;
    for (const QString &name : aFields.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            names << trimmed;
    }
    return names;
}

int ColumnOf(const TDataStore &aStore, const QString &aName)
{
    for (int i = 0; i < aStore.ColumnCount(); ++i)
        if (aStore.Column(i).Def.Name().compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(aName));
}

// One key's cells for the records being sorted, ready for quick comparison: numbers as they are,
// text as collation sort keys (made once per record, not once per comparison).
class TKeyColumn
{
public:
    TKeyColumn(const TDataStore &aStore, const TIndexKey &aKey, const std::vector<quint32> &aRecords)
        : FColumn(aStore.Column(aKey.Column)), FDescending(aKey.Descending)
    {
        if (FColumn.Storage != TStorage::Bytes)
            return;
        QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
        collator.setCaseSensitivity(aKey.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        FTextKeys.resize(aStore.RecordCount());
        for (const quint32 record : aRecords)
            if (!FColumn.IsNull(record))
                FTextKeys[record].emplace(collator.sortKey(aStore.String(aKey.Column, record)));
    }

    // <0, 0, >0 as record a sorts before, with or after record b under this key.
    int Compare(quint32 a, quint32 b) const
    {
        const int order = CompareAscending(a, b);
        return FDescending ? -order : order;
    }

private:
    template <class T> static int Order(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

    int CompareAscending(quint32 a, quint32 b) const
    {
        const bool nullA = FColumn.IsNull(a);
        const bool nullB = FColumn.IsNull(b);
        if (nullA || nullB)
            return Order(!nullA, !nullB);
        switch (FColumn.Storage) {
        case TStorage::Int32:
            return Order(FColumn.Int32s[a], FColumn.Int32s[b]);
        case TStorage::Int64:
            return Order(FColumn.Int64s[a], FColumn.Int64s[b]);
        case TStorage::Bool:
            return Order(FColumn.Bools[a], FColumn.Bools[b]);
        case TStorage::Double:
            return Order(FColumn.Doubles[a], FColumn.Doubles[b]);
        case TStorage::Bytes:
            return FTextKeys[a]->compare(*FTextKeys[b]);
        case TStorage::Decimal:
            return Order(FColumn.Decimals[a].ToDouble(), FColumn.Decimals[b].ToDouble());
        case TStorage::Nested:
            break; // a nested data set has no order of its own
        }
        return 0;
    }

    const TColumn &FColumn;
    bool FDescending;
    std::vector<std::optional<QCollatorSortKey>> FTextKeys; // by record number
};

} // namespace

std::vector<TIndexKey> IndexKeys(const TDataStore &aStore, const TIndexDef &aDef)
{
    std::vector<TIndexKey> keys;
    QStringList descending;
    for (const QString &name : SplitFields(aDef.DescFields))
        descending << name.toCaseFolded();
    for (const QString &name : SplitFields(aDef.Fields)) {
        TIndexKey key;
        key.Column = ColumnOf(aStore, name);
        key.Descending = aDef.Descending || descending.contains(name.toCaseFolded());
        key.CaseInsensitive = aDef.CaseInsensitive;
        keys.push_back(key);
    }
    return keys;
}

void SortRecords(const TDataStore &aStore, const std::vector<TIndexKey> &aKeys, std::vector<quint32> &aRecords)
{
    if (aKeys.empty())
        return;
    std::vector<TKeyColumn> columns;
    columns.reserve(aKeys.size());
    for (const TIndexKey &key : aKeys)
        columns.emplace_back(aStore, key, aRecords);
    std::stable_sort(aRecords.begin(), aRecords.end(), [&columns](quint32 a, quint32 b) {
        for (const TKeyColumn &column : columns)
            if (const int order = column.Compare(a, b); order != 0)
                return order < 0;
        return false;
    });
}
