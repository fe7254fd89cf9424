#pragma once

#include <functional>

struct TCardPrintRequest;

// Prints a card print request through "Panel Drukowania": the print manager, the filler of the
// request's kind over its layout's set, the print-out type, the wizard, then the workstation's
// normal printer again. aEditParameter opens a parameter set's editor (true when saved).
void PrintCardInPanel(const TCardPrintRequest &aRequest, const std::function<bool(int)> &aEditParameter);

// Whether the current user may open "Opcje wydruku": the privilege of the main window's
// "Parametry", enabled.
bool MayEditCardPrintOptions();
