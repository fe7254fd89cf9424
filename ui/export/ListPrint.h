#pragma once

// The print button of the grid and tree lists, without Qt's print support: asks from
// PrintQuestionRowCount rows, makes the list's printout (TTableReport) and hands it to the preview
// installed with SetListPrintShower. The preview itself (ui/export/PrintPreview.h) is a library of
// its own on Qt's print support, which the program loads with its screens, after the log-on: the
// lists are screens too.
//
// For the grid's and the tree's print button, one call:
//     ShowListPrintPreview(*view->horizontalHeader(),
//                          TPrintPreviewOptions(ParentCaption(), ParentFilter(), CustomSaveReport()), twoDecimals);
//     ShowListPrintPreview(*tree->header(), TPrintPreviewOptions(ParentCaption()), {}, 15); // tree: over 14 px
// (twoDecimals: the grid's float columns whose display format begins with "%2.2", see ExportColumns.)
// From 4000 rows on it first asks "Operacja czasochłonna (N wierszy)..." and shows nothing on No.
// A cell prints right-aligned when the model answers Qt::AlignRight for Qt::TextAlignmentRole.
#include "ui/export/TableReport.h"

#include <functional>

class QAbstractItemModel;
class QHeaderView;
class QWidget;

struct TPrintPreviewOptions
{
    explicit TPrintPreviewOptions(QString aParentCaption, QString aParentFilter = QString(),
                                  std::function<void(QWidget *aSender)> aCustomSaveReport = {})
        : ParentCaption(std::move(aParentCaption)), ParentFilter(std::move(aParentFilter)),
          CustomSaveReport(std::move(aCustomSaveReport))
    {
    }

    QString ParentCaption; // the title of the printout and of its PDF file
    QString ParentFilter;  // the filter text under the title
    // The host's own saving of the report; the "Zapisz raport" button exists only with one. It gets
    // the button as its sender.
    std::function<void(QWidget *aSender)> CustomSaveReport;
};

// Rows from which the preview asks first: preparing that many pages takes a while.
inline constexpr int PrintQuestionRowCount = 4000;

// The print button over any model: asks from PrintQuestionRowCount rows, then shows the preview
// of aModel's top-level rows under aColumns. False when the user said No (or no preview is
// installed).
bool ShowPrintPreview(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns,
                      const TPrintPreviewOptions &aOptions);
// The same for the columns of aHeader (ExportColumns) over its model.
bool ShowListPrintPreview(const QHeaderView &aHeader, const TPrintPreviewOptions &aOptions,
                          const std::function<bool(int aColumn)> &aTwoDecimals = {},
                          int aMinimumWidth = GridExportMinimumWidth);

// Shows a list's printout in the preview (ShowTableReportPreview of PrintPreview.h); returns the
// one it replaces.
using TListPrintShower = std::function<void(TTableReport aReport, const TPrintPreviewOptions &aOptions)>;
TListPrintShower SetListPrintShower(TListPrintShower aShower);
