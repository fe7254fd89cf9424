#pragma once

struct TCardPrintRequest;

// Whether a card print can go ahead, asked before anything of the print is written: a printer is
// installed, and the print-out type's layout is stored, readable and holds every object its
// filler names. Reading the type fills the print-out streams the print step then uses. Says why
// not in an error box and answers false.
bool CheckCardPrint(const TCardPrintRequest &aRequest);
