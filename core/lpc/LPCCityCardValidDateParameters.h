#pragma once

#include "core/lpc/LPCSetProperties.h"

// Parameter set 306: the rules of the card office - how long a new card is valid (in general and
// for up to two fare reductions), the card-face layout, printing and hand-out, duplicates, the
// photograph's proportions, the register's day filters and the expiry reminders.
class TLPCCityCardValidDateParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 306;
    static constexpr int MaxReductionCardValidToCount = 2;

    QString ClassName() const override { return QStringLiteral("TLPCCityCardValidDateParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_DATE(ValidToDate, 100)
    // 1: valid until ValidToDate; 2: ValidPerMonth months from the day of issue; 3: no limit.
    TESSARIA_LPC_INT(DateType, 101)
    TESSARIA_LPC_INT(ValidPerMonth, 102)
    TESSARIA_LPC_INT(MifareLayout, 103)
    TESSARIA_LPC_INT(SavePrintOut, 104)
    TESSARIA_LPC_INT(WaitOnPrint, 105)
    TESSARIA_LPC_INT(AutoBarCode, 106)
    TESSARIA_LPC_INT(RatioWidth, 107)
    TESSARIA_LPC_INT(RatioHeigth, 108)
    TESSARIA_LPC_INT(NoDelivery, 109)
    TESSARIA_LPC_BOOL(AutoSendMailOnPrintCard, 110)
    TESSARIA_LPC_INT(DaysNotifyEndValidityFarePriceReduction, 111)
    TESSARIA_LPC_INT(DaysNotifyEndValidityCard, 112)
    TESSARIA_LPC_BOOL(QRCodeRequired, 113)
    TESSARIA_LPC_BOOL(DuplicateCardDesc, 114)
    TESSARIA_LPC_BOOL(DuplicateBarCode, 115)
    TESSARIA_LPC_BOOL(DuplicateQRCode, 116)
    // 0: the card; 1: the card and the mobile-application confirmation; 2: the confirmation only.
    TESSARIA_LPC_INT(PrintCardAndConfirmation, 117)
    // Comma-separated day counts before the end of validity; only stored.
    TESSARIA_LPC_OPTIONAL(QString, IXMLParam_stringType, CardExpireDaysReminder, 118, QString())
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, ZTMFormatCardBarcode, 119, false)
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, ZTMUpdateBarcode, 120, false)
    TESSARIA_LPC_OPTIONAL(bool, IXMLParam_booleanType, ZTMUpdatePrintDesc, 121, false)

    // The per-reduction rules, r = 0 or 1 (items 1000 + 4r + field). A missing rule item falls
    // back to the general one (which must exist); a missing reduction id is 0, no rule.
    int ReductionID(int r) const;
    void SetReductionID(int r, int aValue);
    int ReductionDateType(int r) const;
    void SetReductionDateType(int r, int aValue);
    int ReductionValidPerMonth(int r) const;
    void SetReductionValidPerMonth(int r, int aValue);
    TDateTime ReductionValidToDate(int r) const;
    void SetReductionValidToDate(int r, TDateTime aValue);

    // The validity end of a new card without a particular rule; 0 for an unlimited card.
    TDateTime GetNormalCardValidTo() const;
    // The validity end under the rule of that reduction; false (AValidTo untouched) when no rule
    // names it.
    bool GetReductionCardValidTo(int AReductionID, TDateTime &AValidTo) const;

private:
    static int RuleItem(int r, int aField) { return 1000 + 4 * r + aField; }
    static QString RuleName(int r, const char *aField);
    static TDateTime ValidTo(int ADateType, TDateTime AValidToDate, int AMonths);
};
