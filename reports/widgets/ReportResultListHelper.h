#pragma once

#include "platform/datetime/DateTime.h"
#include "ui/lists/BaseListHelper.h"

#include <QString>

// A generated report of the list (its ID is the result's id).
class TReportResultListItem final : public TBaseListItem
{
public:
    QString Name;
    TDateTime Created;
    bool CanDelete = false;
    bool CanExport = false;
    bool CanExportRelief = false;
};

// The generated reports of one definition: "Data utworzenia" and "Nazwa", sorted by the creation
// time itself (not its text) or by name; a row is read again with "Admin_ReportResult_GetSubItems".
class TReportResultListHelper final : public TBaseListHelper
{
public:
    explicit TReportResultListHelper(TframeTreeViewWithSearch &aTree);

    QString ClassName() const override { return QStringLiteral("TReportResultListHelper"); }
    void SetTreeViewColumns(TframeTreeViewWithSearch &aTree) override;
    void ItemToStr(TTreeNodeData *aItem, QString &aStr) override;
    int Compare(const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int aColumn) override;
    QString GetText(const TTreeNodeData &aData, int aColumn) override;
    QString GetReloadItemParams() override;

protected:
    std::unique_ptr<TBaseListItem> AddItemToList(const TClientDataSet &aFields) override;
    void FillListItem(TBaseListItem &aListItem, const TClientDataSet &aFields) override;
};
