#pragma once

#include <QString>

struct TCardPrintRequest;

// Why nothing can be printed on paper.
QString NoPrinterMessage();

// Whether a card print can go ahead, asked before anything of the print is written: the print-out
// type's layout is stored, readable and holds every object its filler names. A printer is needed
// only for paper, which the print step checks: the preview and the PDF do without one. Reading the
// type fills the print-out streams the print step then uses. Says why not in an error box and
// answers false.
bool CheckCardPrint(const TCardPrintRequest &aRequest);
