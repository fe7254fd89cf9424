#pragma once

class QPrinter;
class QWidget;
class TfrxPreparedReport;

// Prepared pages on a printer (CUPS through QPrinter), drawn by the same renderer as the preview
// and the PDF: each page at its own paper size and orientation, objects marked not printable left
// out. A report whose print mode is "scale" onto a sheet (PrintOptions.PrintMode "pmScale") is
// fitted onto the printer's page. False when the printer cannot be started.
bool PrintFrxPages(const TfrxPreparedReport &aPages, QPrinter &aPrinter);

// The printer dialog, then PrintFrxPages; False when the user cancelled or printing failed.
bool PrintFrxPagesWithDialog(const TfrxPreparedReport &aPages, QWidget *aParent);
