#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Parameter set 393: what the confirmation printout for the mobile application shows (switches
// 100-118) and its texts (200-207). Every item is required; an index outside those ranges reads
// false or empty without touching the document, and writing it changes nothing.
class TLPCPrintConfirmationMobileAppParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 393;

    QString ClassName() const override { return QStringLiteral("TLPCPrintConfirmationMobileAppParameters"); }
    int ParamID() const override { return ID; }

    bool GetBooleanValue(int AIndex) const;
    void SetBooleanValue(int AIndex, bool AValue);
    QString GetStringValue(int AIndex) const;
    void SetStringValue(int AIndex, const QString &AValue);

    enum : int
    {
        PrintGovData = 100,
        PrintGovLogo,
        PrintAppLogo,
        PrintNameLabel,
        PrintName,
        PrintCardNumberLabel,
        PrintCardNumber,
        PrintPlace,
        PrintCurrentDate,
        PrintCardValidToLabel,
        PrintCardValidTo,
        PrintMifareNumberLabel,
        PrintMifareNumber,
        PrintBarCodeLabel,
        PrintBarCode,
        PrintPlayStoreQRLabel,
        PrintPlayStoreQR,
        PrintAppleStoreQRLabel,
        PrintAppleStoreQR,
        TextTitle = 200,
        TextInfo,
        TextLoginInfo,
        TextDownloadInfo,
        TextGovData,
        TextPlayStoreQR,
        TextAppleStoreQR,
        TextPlace
    };
};
