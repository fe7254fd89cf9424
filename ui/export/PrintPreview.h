#pragma once

// The print preview of a list: the printout (TTableRenderer) on the platform's print preview at
// whole-page zoom, with the buttons "Zapisz raport" (only for a host that saves reports),
// "Zmieść na A4" and a PDF export. A library of its own on Qt's print support (ui_list_print): the
// lists' print buttons reach it through ListPrint.h, where the program's screens install it.
#include "ui/export/ListPrint.h"
#include "ui/export/TableRenderer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <functional>

class QPushButton;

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

// A list's printout in the preview, run as RunPrintPreview does: the lists' print buttons' preview
// (SetListPrintShower), installed with the screens.
void ShowTableReportPreview(TTableReport aReport, const TPrintPreviewOptions &aOptions);

// Runs a preview prepared by its caller the way the print buttons do.
void RunPrintPreview(TListPrintPreview &aPreview);

// Runs the preview modally. Tests install one that looks at the preview instead; returns the one
// it replaces.
using TPrintPreviewRunner = std::function<void(TListPrintPreview &aPreview)>;
TPrintPreviewRunner SetPrintPreviewRunner(TPrintPreviewRunner aRunner);
