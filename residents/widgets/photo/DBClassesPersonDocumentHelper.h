#pragma once

#include "platform/variant/Variant.h"

class TPersonDocument;

// The photograph dialog over a person's photograph document. AParams: [0] read-only (an empty array
// opens it read-only), [1] the person's PESEL, [2] surname, [3] first name. The dialog works on a
// copy; True when it ended with a stored change ("Zapisz" with its upload finished, or "Usuń"),
// which the document then holds; False leaves the document as it was.
bool ShowPersonPhotoDialog(TPersonDocument *ADocument, const TVariantArray &AParams);

// The person editor's way to the dialog ("Fotografia"); ATop and ALeft are not used.
bool SetPersonPhoto(TPersonDocument &ADocument, const TVariantArray &AParams, int ATop, int ALeft);
