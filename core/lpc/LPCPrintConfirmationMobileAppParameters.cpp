/*
 * Guards the items by index: each accessor checks that the index lies in its own range before it
 * touches the item of that number in the set's document.
 */
#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"

namespace {
bool IsSwitch(int AIndex)
{
    // The bounds are enum names, so a switch added after PrintAppleStoreQR is refused until this
    // end moves.
    return AIndex >= TLPCPrintConfirmationMobileAppParameters::PrintGovData &&
           AIndex <= TLPCPrintConfirmationMobileAppParameters::PrintAppleStoreQR;
}
bool IsText(int AIndex)
{
    return AIndex >= TLPCPrintConfirmationMobileAppParameters::TextTitle &&
           AIndex <= TLPCPrintConfirmationMobileAppParameters::TextPlace;
}
} // namespace

bool TLPCPrintConfirmationMobileAppParameters::GetBooleanValue(int AIndex) const
{
    // For a foreign index such as 200, && skips RequiredValue, which raises on a missing item.
    return IsSwitch(AIndex) && RequiredValue<IXMLParam_booleanType>(AIndex);
}

void TLPCPrintConfirmationMobileAppParameters::SetBooleanValue(int AIndex, bool AValue)
{
    if (IsSwitch(AIndex))
        SetRequiredValue<IXMLParam_booleanType>(AIndex, AValue);
}

QString TLPCPrintConfirmationMobileAppParameters::GetStringValue(int AIndex) const
{
    return IsText(AIndex) ? RequiredValue<IXMLParam_stringType>(AIndex) : QString();
}

void TLPCPrintConfirmationMobileAppParameters::SetStringValue(int AIndex, const QString &AValue)
{
    if (IsText(AIndex))
        SetRequiredValue<IXMLParam_stringType>(AIndex, AValue);
}
