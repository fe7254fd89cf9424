#pragma once

#include "platform/variant/Variant.h"

#include <memory>

class TDBActions;
class TDateTime;
class TPerson;

// The person's dialogs: edit, insert, properties, the applicant and the history, each in the
// editor window of the person editor (the history in the history window). ATop and ALeft place the
// window (negative: centred on that side); element 0 of AParams says whether the window saves the
// person itself.

// Edit: a person marked deleted is restored only when the user agrees; a person without a card
// assignment gets its first one. True when the window closed with OK.
bool PersonUserEdit(TDBActions *actions, TPerson &person, int ATop, const TVariantArray &AParams, int ALeft);
// Insert: the person is cleared (keeping its company, its type - an applicant, refused or erased
// record becoming a resident - and its write parameters), takes the office company and the place
// used last, and gets its first card assignment. True when the window closed with OK.
bool PersonUserInsert(TDBActions *actions, TPerson &person, int ATop, const TVariantArray &AParams, int ALeft);
void PersonUserShowProperty(TDBActions *actions, TPerson &person, int ATop, const TVariantArray &AParams, int ALeft);
// The applicant, read-only; the person is freed when the window closes.
void PersonUserShowApplicant(TDBActions *actions, std::unique_ptr<TPerson> person, int ATop,
                             const TVariantArray &AParams, int ALeft);
void PersonUserShowHistory(TPerson &person, const TVariantArray &AParams);

// The window that sends a message to the resident ("Wysyłanie wiadomości"), its message frame in
// the window's browser, modal in the middle of the screen. "Wyślij" only sends: the person is not
// written. Always true.
bool ShowSendMessageToCitizen(TPerson &person, bool aShowModalOldStyle);

// A new card assignment owned by the person and appended to its list: created now, for the
// person's id, valid until aValidTo (0: no end); its barcode and print text are the pool's mark
// when parameter set 306 asks for automatic barcodes (aAutoBarCode).
void AddFirstCardAssignment(TPerson &aPerson, const TDateTime &aValidTo, bool aAutoBarCode);
