/*
 * Puts a list's rows into a table report and passes it to whichever preview has been installed.
 * ShowListPrintPreview picks the columns from a header, and ShowPrintPreview does the asking, the
 * building and the handing over.
 */
#include "ui/export/ListPrint.h"

#include "core/util/UserMessages.h"
#include "platform/seam/Seam.h"

#include <QAbstractItemModel>
#include <QHeaderView>

namespace {

TSeam<TListPrintShower> &ListPrintShowerSeam()
{
    static TSeam<TListPrintShower> seam;
    return seam;
}

} // namespace

bool ShowPrintPreview(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns,
                      const TPrintPreviewOptions &aOptions)
{
    // Checked before the question, so the user is not asked about a printout that nothing could
    // show.
    const TListPrintShower shower = ListPrintShowerSeam().Get();
    if (!shower)
        return false;
    const int rows = aModel.rowCount();
    // 3999 rows go straight on, 4000 ask first. The report is built after the answer, so a No
    // costs no preparation.
    if (rows >= PrintQuestionRowCount &&
        !AskYesNo(QStringLiteral("Operacja czasochłonna (%1 wierszy).\r\n Czy chcesz kontynuować ?").arg(rows)))
        return false;
    shower(TableReportFromModel(aModel, aColumns, aOptions.ParentCaption, aOptions.ParentFilter), aOptions);
    return true;
}

bool ShowListPrintPreview(const QHeaderView &aHeader, const TPrintPreviewOptions &aOptions,
                          const std::function<bool(int aColumn)> &aTwoDecimals, int aMinimumWidth)
{
    const QAbstractItemModel *model = aHeader.model();
    return model && ShowPrintPreview(*model, ExportColumns(aHeader, aMinimumWidth, aTwoDecimals), aOptions);
}

TListPrintShower SetListPrintShower(TListPrintShower aShower)
{
    return ListPrintShowerSeam().Set(std::move(aShower));
}
