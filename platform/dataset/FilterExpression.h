#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class TDataStore;

// A data set's filter text compiled once against the columns of a store, then tested on records.
//
// The grammar: identifiers (column names, case ignored), numbers, '...' and N'...' strings (a
// doubled quote stands for one), the comparisons = <> < > <= >=, `like` with % and _ as
// wildcards, `is null` and `is not null`, `and`, `or`, `not`, parentheses and the functions
// upper() and lower(). A comparison with NULL on either side is false.
//
// Text that does not parse, or names a column the store lacks, raises EDatabaseError when
// compiled; a text operand that is not a number on a numeric column raises it when tested.
class TFilterExpression
{
public:
    TFilterExpression(const QString &aText, const TDataStore &aStore);
    ~TFilterExpression();
    TFilterExpression(const TFilterExpression &) = delete;
    TFilterExpression &operator=(const TFilterExpression &) = delete;

    const QString &Text() const { return FText; }
    bool Matches(quint32 aRecord) const;
    // Appends to aKept the records among aRecords (aCount of them) that match, in their order.
    void Select(const quint32 *aRecords, std::size_t aCount, std::vector<quint32> &aKept) const;

    struct TNode;
    struct TStoredTest;

private:
    QString FText;
    const TDataStore &FStore;
    std::unique_ptr<TNode> FRoot;
    // A filter that is only comparisons of columns with literals on their stored bytes and numbers,
    // joined by "and": those comparisons, tested on each record without walking the tree.
    std::vector<TStoredTest> FStoredTests;
    bool FAllStored = false;
};
