// The tree list's CSV file and printout: the lists' shared writer and renderer over the top-level
// rows the user sees (children stay out: a spreadsheet row per record of the list).
#include "ui/export/CsvExport.h"
#include "ui/export/ListPrint.h"
#include "ui/lists/TreeViewWithSearch.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace {

// The tree's top-level rows without those the search hid.
class TShownTopLevelRows : public QSortFilterProxyModel
{
public:
    explicit TShownTopLevelRows(const QTreeView &aTree) : FTree(aTree) { setSourceModel(aTree.model()); }

protected:
    bool filterAcceptsRow(int aRow, const QModelIndex &aParent) const override
    {
        return aParent.isValid() || !FTree.isRowHidden(aRow, aParent);
    }

private:
    const QTreeView &FTree;
};

} // namespace

bool TframeTreeViewWithSearch::HasHiddenRows() const
{
    for (int row = 0; row < FModel->rowCount(); ++row)
        if (vstData->isRowHidden(row, QModelIndex()))
            return true;
    return false;
}

void TframeTreeViewWithSearch::ExportToCSV()
{
    if (!HasHiddenRows()) {
        ExportListToCSV(*vstData->header(), ParentCaption(), {}, TreeExportMinimumWidth);
        return;
    }
    const TShownTopLevelRows shown(*vstData);
    ::ExportToCSV(shown, ExportColumns(*vstData->header(), TreeExportMinimumWidth), ParentCaption());
}

void TframeTreeViewWithSearch::ShowPrintPreview()
{
    if (!HasHiddenRows()) {
        ShowListPrintPreview(*vstData->header(), TPrintPreviewOptions(ParentCaption()), {}, TreeExportMinimumWidth);
        return;
    }
    const TShownTopLevelRows shown(*vstData);
    ::ShowPrintPreview(shown, ExportColumns(*vstData->header(), TreeExportMinimumWidth),
                       TPrintPreviewOptions(ParentCaption()));
}
