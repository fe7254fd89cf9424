#pragma once

#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"
#include "core/print/BasePrintHelper.h"

class TEmCard;
class TEmCardXPassanger;
class TPerson;

// Fills the mobile-application confirmation: the resident's name, the card's printed and chip
// numbers, the bar code, today's date, the validity date, the place, the set's texts (393) and
// the two stores' QR codes, each shown as the set says.
class TLPCPrintConfirmationMobileAppHelper : public TBasePrintHelper
{
public:
    using TBasePrintHelper::TBasePrintHelper;

    // Not owned; set before filling.
    TPerson *APerson = nullptr;
    TEmCard *ACard = nullptr;
    TEmCardXPassanger *AEmCardXPassanger = nullptr;

    TLPCPrintConfirmationMobileAppParameters *Params() const;

    void FillPrintLayout() override;
};
