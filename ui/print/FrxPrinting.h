#pragma once

class QPagedPaintDevice;
class QPrinter;
class QWidget;
class TfrxPreparedReport;

// Prepared pages on a printer (CUPS through QPrinter), drawn by the same renderer as the preview
// and the PDF: each page at its own paper size and orientation, objects marked not printable left
// out. A report whose print mode is "scale" onto a sheet (PrintOptions.PrintMode "pmScale") is
// fitted onto the printer's page. False when the printer cannot be started.
bool PrintFrxPages(const TfrxPreparedReport &aPages, QPrinter &aPrinter);

// The same drawing onto any paged device (a printer, a PDF writer) of aResolution dots per inch:
// each page as large as its paper, or fitted onto A4 when aFitOnA4. False when the device cannot
// be started, takes no further page or does not end the job cleanly, and for a report of no page.
bool PaintFrxPages(const TfrxPreparedReport &aPages, QPagedPaintDevice &aDevice, int aResolution, bool aFitOnA4);

// The printer dialog, then PrintFrxPages; False when the user cancelled or printing failed.
bool PrintFrxPagesWithDialog(const TfrxPreparedReport &aPages, QWidget *aParent);
