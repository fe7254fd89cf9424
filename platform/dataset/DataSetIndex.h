#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class TDataStore;

// One key of an index: a column, its direction and, for text, whether case counts.
struct TIndexKey
{
    int Column = -1;
    bool Descending = false;
    bool CaseInsensitive = false;
};

// An index definition as AddIndex gives it: the fields ("NAME;CITY"), the fields sorted
// downwards (all of them with Descending) and whether text keys ignore case.
struct TIndexDef
{
    QString Name;
    QString Fields;
    QString DescFields;
    bool Descending = false;
    bool CaseInsensitive = false;
};

// The keys of aFields ("A;B", names without case) in aStore. Raises EDatabaseError
// "Field 'X' not found" for a name the store lacks.
std::vector<TIndexKey> IndexKeys(const TDataStore &aStore, const TIndexDef &aDef);

// Orders aRecords (record numbers of aStore) by aKeys; equal keys keep their order. NULL comes
// before any value; text follows Polish collation.
void SortRecords(const TDataStore &aStore, const std::vector<TIndexKey> &aKeys, std::vector<quint32> &aRecords);
