#pragma once

#include "ui/lists/BaseListHelper.h"

#include <QString>

// An entry of the parameter list: a parameter set, or a group of them.
class TLPCParametersListItem final : public TBaseListItem
{
public:
    QString Name;
    int ParentId = 0;
    // The entry can be edited: false once another entry of the list stands under it.
    bool ShowEditor = false;
};

// Turns the rows of the parameter list ("ID", "Name", "ParentId") into a tree: each entry under
// the first entry before it whose Id is its ParentId, else at the top; one column "Nazwa", kept
// in the order of the rows.
class TLPCParametersListHelper final : public TBaseListHelper
{
public:
    explicit TLPCParametersListHelper(TframeTreeViewWithSearch &aTree);

    QString ClassName() const override { return QStringLiteral("TLPCParametersListHelper"); }
    void LoadItems(QObject *Sender) override;
    void SetTreeViewColumns(TframeTreeViewWithSearch &aTree) override;
    // "@ParameterId=<id>"; the list names no sub-item procedure, so it is never sent.
    QString GetLoadSubItemsParams(TBaseListItem &aItem) override;
    void ItemToStr(TTreeNodeData *aItem, QString &aStr) override;
    // Every pair compares equal: the list keeps the order of the rows.
    int Compare(const TTreeNodeData &, const TTreeNodeData &, int) override { return 0; }
    QString GetText(const TTreeNodeData &aData, int aColumn) override;

protected:
    std::unique_ptr<TBaseListItem> AddItemToList(const TClientDataSet &aFields) override;
    void FillListItem(TBaseListItem &aListItem, const TClientDataSet &aFields) override;
    QString SubItemGetText(const TTreeNodeData &aData, int aColumn) override;
};
