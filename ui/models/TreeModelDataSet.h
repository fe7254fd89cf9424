#pragma once

// Fills a tree model from a data set whose rows name their parent: the rows whose "Parent_ID" is
// empty or 0 become top-level rows in data-set order, and each row's children are the rows naming
// its "ID" as their parent. Children come lazily: a top-level row with children shows its expand
// button and its children are read from the data set the first time it is expanded.
//
// The texts of a row are the column fields' values (dates in the program's date format, a date-time
// column of midnights as dates); a column without a field shows nothing. The data set must outlive the source or the
// model's rows.
#include "ui/models/TreeModel.h"

#include <QHash>

#include <memory>
#include <vector>

class TClientDataSet;
class TField;

class TDataSetTreeSource
{
public:
    TDataSetTreeSource(TClientDataSet &aDataSet, const TArrayOfColumnInfo &aColumns);

    // aModel cleared, its columns set, the top-level rows added and its loader set to read the
    // children of a row from this source on expand.
    void Fill(TTreeModel &aModel);
    // The row object of the data set's current record.
    std::unique_ptr<TUserNodeData> CurrentRow() const;
    // The row objects of the children of the record aParentId, in data-set order.
    TTreeNodeDataList Children(int aParentId);

private:
    TTreeNodeDataList Rows(const std::vector<int> &aRecNos);

    TClientDataSet &FDataSet;
    TArrayOfColumnInfo FColumns;
    std::vector<const TField *> FColumnFields;
    // Per column: a date-time column none of whose values has a time of day shows dates alone.
    std::vector<bool> FDateOnly;
    const TField *FId = nullptr;
    const TField *FParent = nullptr;
    const TField *FDeleted = nullptr;
    std::vector<int> FTopLevel;               // record numbers
    QHash<int, std::vector<int>> FChildrenOf; // parent Id -> record numbers
};
