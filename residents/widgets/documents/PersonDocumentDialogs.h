#pragma once

#include "platform/variant/Variant.h"

#include <QString>

class TPersonDocument;
class TScreenRegistry;

// The document dialogs behind TPersonDocument's UserEdit, UserInsert and UserShowProperty: the
// editor window over a copy of the document with the document editor, 400 x 400, centred on the
// screen unless ATop or ALeft place it, titled "Dokument" (kind 0) or "Kategoria" (kind 1), never
// written to the server. AParams: [0] the window's new-style display (False: the old-style modal
// one), [1] the person type's configuration (a TDriverTypeXDriverDocTypeMgr), [2] the kind (0
// documents, 1 categories).
//
// "Edycja...": on OK the document takes the edited copy; True.
bool EditPersonDocument(TPersonDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams);
// "Dodanie...": on OK the document is emptied and takes the edited copy; True.
bool InsertPersonDocument(TPersonDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams);
// "Właściwości...": read-only; the document never changes.
void ShowPersonDocumentProperty(TPersonDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams);

// Makes the documents' UserEdit, UserInsert and UserShowProperty open these dialogs. Called once at
// start-up by the program's composition (and by tests).
void RegisterPersonDocumentScreens(TScreenRegistry &aScreens);
