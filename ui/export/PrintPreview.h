#pragma once

// The print preview of a list: the printout (TTableRenderer) on the platform's print preview at
// whole-page zoom, with the buttons "Zapisz raport" (only for a host that saves reports),
// "Zmieść na A4" and a PDF export.
//
// For the grid's and the tree's print button, one call:
//     ShowListPrintPreview(*view->horizontalHeader(),
//                          TPrintPreviewOptions(ParentCaption(), ParentFilter(), CustomSaveReport()), twoDecimals);
//     ShowListPrintPreview(*tree->header(), TPrintPreviewOptions(ParentCaption()), {}, 15); // tree: over 14 px
// (twoDecimals: the grid's float columns whose display format begins with "%2.2", see ExportColumns.)
// From 4000 rows on it first asks "Operacja czasochłonna (N wierszy)..." and shows nothing on No.
// A cell prints right-aligned when the model answers Qt::AlignRight for Qt::TextAlignmentRole.
#include "ui/export/TableRenderer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>

class QAbstractItemModel;
class QHeaderView;
class QPushButton;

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

class TListPrintPreview
{
public:
    TListPrintPreview(TTableReport aReport, TPrintPreviewOptions aOptions, QWidget *aParent = nullptr);
    TListPrintPreview(const TListPrintPreview &) = delete;
    TListPrintPreview &operator=(const TListPrintPreview &) = delete;

    QPrintPreviewDialog &Dialog() { return FDialog; }
    const TTableRenderer &Renderer() const { return FRenderer; }
    int PageCount() const { return FRenderer.PageCount(); }

    // "Zmieść na A4": every column on one page, scaled to the A4 sheet; the preview shows it anew.
    void FitReportToA4();
    // The pages as the preview shows them into a PDF file titled with the caption; written whole
    // or not at all (the error box and false).
    bool ExportToPDF(const QString &aFileName) const;

private:
    void AskAndExportToPDF() const;

    TPrintPreviewOptions FOptions;
    TTableRenderer FRenderer;
    QPrinter FPrinter;
    QPrintPreviewDialog FDialog;
    QPushButton *FFitButton = nullptr;
};

// The print button over any model: asks from PrintQuestionRowCount rows, then shows the preview
// of aModel's top-level rows under aColumns. False when the user said No.
bool ShowPrintPreview(const QAbstractItemModel &aModel, const QList<TExportColumn> &aColumns,
                      const TPrintPreviewOptions &aOptions);
// The same for the columns of aHeader (ExportColumns) over its model.
bool ShowListPrintPreview(const QHeaderView &aHeader, const TPrintPreviewOptions &aOptions,
                          const std::function<bool(int aColumn)> &aTwoDecimals = {},
                          int aMinimumWidth = GridExportMinimumWidth);

// Runs a preview prepared by its caller the way the print buttons do.
void RunPrintPreview(TListPrintPreview &aPreview);

// Runs the preview modally. Tests install one that looks at the preview instead; returns the one
// it replaces.
using TPrintPreviewRunner = std::function<void(TListPrintPreview &aPreview)>;
TPrintPreviewRunner SetPrintPreviewRunner(TPrintPreviewRunner aRunner);
