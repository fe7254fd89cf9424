#pragma once

#include "platform/variant/Variant.h"

#include <QString>

class TPersonReduction;
class TScreenRegistry;

// The entitlement dialogs: the editor window over aItem with the entitlement editor, captioned
// aCaption under the title "Ulgi", centred on the screen unless ATop or ALeft place it. Written
// when aSaveToDatabase (entitlements have no write of their own: that ends in the base write's
// error; they reach the server with their person). AParams reach the editor frame unchanged:
// AParams[2], when given, is the list of entitlements the edited one may not repeat. True when
// the window closed with OK.
bool ShowPersonReductionEditor(TPersonReduction &aItem, int ATop, int ALeft, bool aSaveToDatabase, bool aReadOnly,
                               const QString &aCaption, const TVariantArray &AParams);
// "Edycja...", written when AParams[0] is True.
bool EditPersonReduction(TPersonReduction &aItem, int ATop, int ALeft, const TVariantArray &AParams);
// The item emptied first, then as the edit with "Dodanie...".
bool InsertPersonReduction(TPersonReduction &aItem, int ATop, int ALeft, const TVariantArray &AParams);
// "Właściwości...", read-only, never written.
void ShowPersonReductionProperty(TPersonReduction &aItem, int ATop, int ALeft, const TVariantArray &AParams);

// Makes the entitlements' UserEdit, UserInsert and UserShowProperty open these dialogs. Called once
// at start-up by the program's composition (and by tests).
void RegisterPersonReductionScreens(TScreenRegistry &aScreens);
