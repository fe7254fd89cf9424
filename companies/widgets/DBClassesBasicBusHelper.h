#pragma once

#include "platform/variant/Variant.h"

class TBasicBus;
class TBusDocument;
class TScreenRegistry;

// The vehicle's and vehicle document's editor windows, as the items' UserEdit, UserInsert and
// UserShowProperty open them. AParams[0] True: the caller saves, the window does not.
bool EditBus(TBasicBus &aBus, int ATop, int ALeft, const TVariantArray &AParams);
// The new vehicle takes the type of aBus, and the company of the option "Company_ID", else of
// aBus, else of the current user.
bool InsertBus(TBasicBus &aBus, int ATop, int ALeft, const TVariantArray &AParams);
// Read-only; AParams[1] may be the grid's data set for moving between its rows.
void ShowBusProperty(TBasicBus &aBus, int ATop, int ALeft, const TVariantArray &AParams);
// AParams[1]: the vehicle-type rules. Written only when AParams[0] is True.
bool EditBusDocument(TBusDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams);
bool InsertBusDocument(TBusDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams);
void ShowBusDocumentProperty(TBusDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams);

// Registers the windows for "TBasicBus" and "TBusDocument".
void RegisterBusScreens(TScreenRegistry &aRegistry);
