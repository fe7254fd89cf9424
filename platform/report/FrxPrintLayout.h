#pragma once

#include "platform/report/FrxComponent.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

// How prepared pages are laid onto the sheets a printer takes, and the papers page setup offers.
// No printer is needed here: the printer side (QPrinter, CUPS) lives in FrxPrinting.h.

// The report's print mode ("PrintOptions.PrintMode"): each page on paper of its own size, scaled
// onto the sheet ("pmScale"), or placed at its own size on the sheet "PrintOptions.PrintOnSheet"
// names.
enum class TfrxPrintMode
{
    Default,
    Scale,
    OnSheet,
};

// A paper: its Windows paper code (9 = A4, 256 = own size), name and size in millimetres.
struct TfrxPaper
{
    int Code = 256;
    QString Name;
    QSizeF SizeMm;
};

// The standard papers, for page setup when no printer is installed.
const std::vector<TfrxPaper> &FrxStandardPapers();
// The paper of a code; an empty size for an unknown code.
QSizeF FrxPaperSize(int aCode);

TfrxPrintMode FrxPrintMode(const TfrxComponent &aReport);
// The sheet of "PrintOnSheet" (a paper code); A4 when the report names none or an unknown one.
QSizeF FrxPrintSheet(const TfrxComponent &aReport);

// Where one page goes: the sheet's size (turned to the page's orientation), the page's scale and
// its offset on the sheet, all in millimetres.
struct TfrxSheetPlacement
{
    QSizeF Sheet;
    double Scale = 1;
    QPointF Offset;
};

// Default: the page's own paper. Scale: a page larger than the sheet is scaled down to fit it and
// centred; a page that fits prints at its own size (never scaled up). On sheet: the page at its own
// size in the sheet's top-left corner.
TfrxSheetPlacement FrxPlaceOnSheet(QSizeF aPageMm, TfrxPrintMode aMode, QSizeF aSheetMm);
