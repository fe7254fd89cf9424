/*
 * Sends prepared pages to a QPrinter. Both entry points that take a printer name set up a printer,
 * directly or through the dialog, and end in PrintFrxReport, which settles range, mode, sheet and
 * copies and then draws page by page through TfrxRenderer. Each page sets its own paper before it
 * is started, so one job can mix sizes and orientations.
 */
#include "platform/report/FrxPrinting.h"

#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportErrors.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

QStringList FrxPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString FrxDefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

std::vector<TfrxPaper> FrxPrinterPapers(const QString &aPrinterName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(aPrinterName);
    const QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>() : info.supportedPageSizes();
    if (sizes.isEmpty())
        return FrxStandardPapers();
    std::vector<TfrxPaper> papers;
    const QPageSize preferred = info.defaultPageSize();
    for (const QPageSize &size : sizes) {
        TfrxPaper paper{size.windowsId() > 0 ? size.windowsId() : 256, size.name(), size.size(QPageSize::Millimeter)};
        // The printer's default goes to the front, so a caller can take the first entry as the
        // preselected paper.
        if (size.isEquivalentTo(preferred))
            papers.insert(papers.begin(), paper);
        else
            papers.push_back(paper);
    }
    return papers;
}

bool PrintFrxReport(const TfrxPreparedReport &aPages, QPrinter &aPrinter, const TfrxPrintJob &aJob)
{
    const TfrxRenderer renderer(aPages);
    const int count = renderer.PageCount();
    // Zero or less means an open end, and the end is cut to the report: with 5 pages, 3 to 0
    // prints 3 to 5, and 6 to 9 prints nothing and returns false.
    const int from = std::max(1, aJob.FromPage > 0 ? aJob.FromPage : 1);
    const int to = std::min(count, aJob.ToPage > 0 ? aJob.ToPage : count);
    if (from > to)
        return false;
    const TfrxReport *report = aPages.Report();
    const TfrxPrintMode mode = aJob.Mode ? *aJob.Mode : report ? FrxPrintMode(*report) : TfrxPrintMode::Default;
    const QSizeF sheet = aJob.SheetMm.isValid() && !aJob.SheetMm.isEmpty() ? aJob.SheetMm
                         : report                                          ? FrxPrintSheet(*report)
                                                                           : QSizeF(210, 297);
    // Copies the printer cannot make itself (a PDF file) are printed one after the other.
    const int copies = std::clamp(aJob.Copies, 1, 999);
    int ownCopies = copies;
    // Either the printer multiplies the pages or the loop below does. The loop repeats the whole
    // range, so two copies of two pages come out as 1, 2, 1, 2.
    if (aPrinter.outputFormat() == QPrinter::NativeFormat && aPrinter.supportsMultipleCopies()) {
        aPrinter.setCopyCount(copies);
        ownCopies = 1;
    }
    aPrinter.setFullPage(true);
    QPainter painter;
    for (int copy = 0; copy < ownCopies; ++copy) {
        for (int page = from - 1; page < to; ++page) {
            QSizeF paper = renderer.PaperSize(page);
            if (renderer.Landscape(page) && paper.width() < paper.height())
                paper.transpose();
            const TfrxSheetPlacement placement = FrxPlaceOnSheet(paper, mode, sheet);
            // The sheet's size is already turned, so the orientation stays portrait; landscape
            // here would turn it a second time. Layout changes take effect with the next page,
            // hence before begin() and newPage().
            aPrinter.setPageOrientation(QPageLayout::Portrait);
            aPrinter.setPageSize(QPageSize(placement.Sheet, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
            aPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            if (!painter.isActive()) {
                if (!painter.begin(&aPrinter))
                    return false;
            } else if (!aPrinter.newPage()) {
                return false;
            }
            painter.resetTransform();
            const double dotsPerMm = aPrinter.resolution() / 25.4;
            // The offset is applied before the scale, in printer dots, so it is not scaled itself:
            // 10 mm at 600 dpi is 236 dots.
            painter.translate(placement.Offset * dotsPerMm);
            // The renderer draws in 96ths of an inch: a page at scale 0.5 on a 600 dpi printer is
            // drawn at 3.125 dots per unit.
            const double scale = placement.Scale * aPrinter.resolution() / 96.0;
            painter.scale(scale, scale);
            renderer.RenderPage(page, painter, true);
        }
    }
    return painter.end();
}

bool PrintFrxReportTo(const TfrxPreparedReport &aPages, const TfrxPrintJob &aJob)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!aJob.PrinterName.isEmpty()) {
        if (QPrinterInfo::printerInfo(aJob.PrinterName).isNull())
            throw EReportError(QStringLiteral("Nie znaleziono drukarki: %1").arg(aJob.PrinterName));
        printer.setPrinterName(aJob.PrinterName);
    } else if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        throw EReportError(QStringLiteral("Nie znaleziono drukarki: brak drukarki domyślnej"));
    }
    return PrintFrxReport(aPages, printer, aJob);
}

bool PrintFrxReportWithDialog(const TfrxPreparedReport &aPages, const TfrxPrintJob &aJob, QWidget *aParent)
{
    QPrinter printer(QPrinter::HighResolution);
    // An unknown name is no error here, unlike in PrintFrxReportTo: the dialog opens and the user
    // picks a printer.
    if (!aJob.PrinterName.isEmpty() && !QPrinterInfo::printerInfo(aJob.PrinterName).isNull())
        printer.setPrinterName(aJob.PrinterName);
    printer.setCopyCount(std::max(1, aJob.Copies));
    QPrintDialog dialog(&printer, aParent);
    dialog.setMinMax(1, std::max(1, aPages.PageCount()));
    if (aJob.FromPage > 0 || aJob.ToPage > 0) {
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        printer.setFromTo(std::max(1, aJob.FromPage), aJob.ToPage > 0 ? aJob.ToPage : aPages.PageCount());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    TfrxPrintJob job = aJob;
    // The user may have changed all four values, so they are read back from the printer. An unset
    // range reads as 0 to 0, which PrintFrxReport takes as all pages; mode and sheet stay the
    // caller's.
    job.PrinterName = printer.printerName();
    job.Copies = printer.copyCount();
    job.FromPage = printer.fromPage();
    job.ToPage = printer.toPage();
    return PrintFrxReport(aPages, printer, job);
}
