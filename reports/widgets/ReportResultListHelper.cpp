/*
 * Supplies the generated reports' tree with its columns, rows, texts and sort order. AddItemToList
 * turns a dataset record into an item through FillListItem, and GetText and Compare later work
 * from that item alone. They recognise a result by its type, since the tree also holds sub-items
 * and headers.
 */
#include "reports/widgets/ReportResultListHelper.h"

#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "ui/lists/TreeViewWithSearch.h"

#include <QCollator>
#include <QLocale>

namespace {

// Year first and fixed width make text order the same as time order: 5 March 2024, 14:07:09 gives
// "20240305140709". A missing date gives an empty key, which sorts before the others.
QString CreatedSortKey(TDateTime aCreated)
{
    return aCreated.Value() > 0 ? aCreated.ToQDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

// Compares by Polish rules and without regard to case, so "Raport" and "RAPORT" are equal.
int CompareResultTexts(const QString &aLeft, const QString &aRight)
{
    QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(aLeft, aRight);
}

} // namespace

TReportResultListHelper::TReportResultListHelper(TframeTreeViewWithSearch &aTree) : TBaseListHelper(aTree)
{
    ReloadItemStoredProcName = QStringLiteral("Admin_ReportResult_GetSubItems");
}

void TReportResultListHelper::SetTreeViewColumns(TframeTreeViewWithSearch &aTree)
{
    TBaseListHelper::SetTreeViewColumns(aTree);
    // The column numbers set here are the ones GetText and Compare decide by; a column moved or
    // added must be changed in all three.
    aTree.SetColsLength(2);
    aTree.Cols()[0].Caption = QStringLiteral("Data utworzenia");
    aTree.Cols()[0].Width = 150;
    aTree.Cols()[1].Caption = QStringLiteral("Nazwa");
    aTree.Cols()[1].Width = 650;
    aTree.ApplyCols();
}

std::unique_ptr<TBaseListItem> TReportResultListHelper::AddItemToList(const TClientDataSet &aFields)
{
    auto item = std::make_unique<TReportResultListItem>();
    FillListItem(*item, aFields);
    return item;
}

void TReportResultListHelper::FillListItem(TBaseListItem &aListItem, const TClientDataSet &aFields)
{
    // The cast is unchecked: the item must be a TReportResultListItem, as AddItemToList makes it.
    auto &item = static_cast<TReportResultListItem &>(aListItem);
    item.ID = aFields.FieldByName(QStringLiteral("ID")).AsInteger();
    item.Name = aFields.FieldByName(QStringLiteral("Name")).AsString();
    item.Created = aFields.FieldByName(QStringLiteral("Created")).AsDateTime();
    // Only 1 grants the right; any other number withholds it.
    item.CanDelete = aFields.FieldByName(QStringLiteral("CanDelete")).AsInteger() == 1;
    item.CanExport = aFields.FieldByName(QStringLiteral("CanExport")).AsInteger() == 1;
    item.CanExportRelief = aFields.FieldByName(QStringLiteral("CanExportRelief")).AsInteger() == 1;
}

// Result items are tried first, then sub-items; whatever is left is treated as a header.
QString TReportResultListHelper::GetText(const TTreeNodeData &aData, int aColumn)
{
    if (const auto *item = dynamic_cast<const TReportResultListItem *>(&aData)) {
        if (aColumn == 0)
            return item->Created.Value() > 0 ? DateDisplayText(item->Created) : QString();
        return aColumn == 1 ? item->Name : QString();
    }
    if (dynamic_cast<const TBaseListSubItem *>(&aData))
        return SubItemGetText(aData, aColumn);
    return HeaderGetText(aData, aColumn);
}

int TReportResultListHelper::Compare(const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int aColumn)
{
    const auto *left = dynamic_cast<const TReportResultListItem *>(&aLeft);
    const auto *right = dynamic_cast<const TReportResultListItem *>(&aRight);
    // Unless both nodes are results they count as equal, so this comparison sets no order between
    // them.
    if (!left || !right)
        return 0;
    if (aColumn == 0)
        return CompareResultTexts(CreatedSortKey(left->Created), CreatedSortKey(right->Created));
    if (aColumn == 1)
        return CompareResultTexts(left->Name, right->Name);
    return 0;
}

// For a node that is no result aStr is left as the caller passed it.
void TReportResultListHelper::ItemToStr(TTreeNodeData *aItem, QString &aStr)
{
    const auto *item = dynamic_cast<const TReportResultListItem *>(aItem);
    if (!item)
        return;
    aStr = item->Name;
    if (item->Created.Value() > 0)
        aStr += DateToStr(item->Created);
}

// For a selected item with ID 17 this is "@Id=17"; with nothing selected it is empty.
QString TReportResultListHelper::GetReloadItemParams()
{
    const TBaseListItem *item = GetSelectedItem();
    return item ? QStringLiteral("@Id=%1").arg(item->ID) : QString();
}
