#pragma once

#include "platform/variant/Variant.h"

#include <QString>

class TDBActions;
class TEmCard;
class TEmCardManager;
class TScreenRegistry;

// The card's windows. Each keeps the item when it closes and answers True when it closed with OK;
// ATop and ALeft place the window (a negative one leaves that side centred).

// The card editor saving the card: blocking always, disposal unless the caller's parameter 1
// says the card belongs to a resident's assignment.
bool EditEmCard(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const TVariantArray &AParams);
// The card editor read-only, saving nothing.
bool ShowEmCardProperty(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const TVariantArray &AParams);
// A card is inserted through the batch registration, on a batch of its own.
bool InsertEmCard(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const TVariantArray &AParams);
// The batch registration, saving the batch when the caller's parameter 0 says so.
bool InsertEmCardManager(TDBActions *aActions, TEmCardManager &aManager, int ATop, int ALeft,
                         const TVariantArray &AParams);

// The card editor window (440 wide, as high as the frame needs) over aCard.
bool ShowEmCardEditor(TDBActions *aActions, TEmCard &aCard, int ATop, int ALeft, const QString &aCaption,
                      bool aSaveToDatabase, bool aReadOnly, const TVariantArray &AParams);
// The batch registration window (650 x 550) over aManager.
bool ShowEmCardManagerEditor(TDBActions *aActions, TEmCardManager &aManager, int ATop, int ALeft,
                             const QString &aCaption, bool aSaveToDatabase, const TVariantArray &AParams);

// The edit, properties and insert windows of TEmCard and the insert of TEmCardManager.
void RegisterCardEditors(TScreenRegistry &aRegistry);
