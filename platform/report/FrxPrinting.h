#pragma once

#include "platform/report/FrxPrintLayout.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPrinter;
class QWidget;
class TfrxPreparedReport;

// Prepared pages on a printer (CUPS through QPrinter, or Qt's PDF printer), drawn by the same
// renderer as the preview: a printer chosen by name, with or without the print dialog (the dialog
// opens on that printer), the report's print mode or one the caller sets, copies, a page range.

struct TfrxPrintJob
{
    // Empty: the system's default printer.
    QString PrinterName;
    int Copies = 1;
    // Unset: the report's own ("PrintOptions.PrintMode", "PrintOnSheet").
    std::optional<TfrxPrintMode> Mode;
    // The sheet of the scale and sheet modes; unset: the report's "PrintOnSheet", else A4.
    QSizeF SheetMm;
    // 1-based, inclusive; 0 for the first or the last page.
    int FromPage = 0;
    int ToPage = 0;
};

QStringList FrxPrinterNames();
QString FrxDefaultPrinterName();
// The papers a printer takes, its default first; the standard papers when it is not installed (or
// no printer is).
std::vector<TfrxPaper> FrxPrinterPapers(const QString &aPrinterName);

// Prints onto a printer the caller has set up (a PDF file printer in tests). False when the printer
// cannot start or the range holds no page.
bool PrintFrxReport(const TfrxPreparedReport &aPages, QPrinter &aPrinter, const TfrxPrintJob &aJob);
// Prints on the named printer without a dialog; EReportError ("Nie znaleziono drukarki: ...") when
// no printer has that name.
bool PrintFrxReportTo(const TfrxPreparedReport &aPages, const TfrxPrintJob &aJob);
// Opens the print dialog on the named printer (copies and range preset); false when cancelled.
bool PrintFrxReportWithDialog(const TfrxPreparedReport &aPages, const TfrxPrintJob &aJob, QWidget *aParent);
