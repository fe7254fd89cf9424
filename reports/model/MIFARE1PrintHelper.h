#pragma once

#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/print/BasePrintHelper.h"

class TEmCard;
class TEmCardXPassanger;
class TFileAttachment;
class TPerson;
class TDatabaseItemList;

// Fills a card face's layout: the resident's names, PESEL, address and date of birth, the
// photograph, the card's number and validity, the bar code, the office's texts, the free texts and
// the symbols of the resident's fare reductions, each shown as the layout's set (302-305) says.
class TMIFARE1PrintHelper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    // Not owned; set before filling.
    TPerson *APerson = nullptr;
    TEmCard *ACard = nullptr;
    TEmCardXPassanger *AEmCardXPassanger = nullptr;
    // The photograph, already here (its private cached copy); null when the resident has none.
    TFileAttachment *AFileAttachment = nullptr;
    // The photograph's copy the last fill printed; empty when it printed none.
    QString APhotoFN;

    TLPCPrintMIFARE1Parameters *ElementsParams() const;

    // The layout must be loaded and the sets read: the owner does both first.
    void FillPrintLayout() override;

    // The card number as printed: a number that fits 32 bits padded with zeros to aLeadingZeros
    // digits (the sign before them); anything else, or a padding of 0 or less, unchanged.
    static QString PaddedCardNumber(const QString &aCardNumber, int aLeadingZeros);
    // The symbols of the reductions, order value by order value (each value's entries in the
    // list's order, deleted ones and ones without a symbol left out), until aCount symbols were
    // taken after a whole order value (0: all); aSpacer 1 a line break, 2 ", ", else a blank.
    static QString ReductionSymbols(const TDatabaseItemList &aReductions, int aCount, int aSpacer);
};
