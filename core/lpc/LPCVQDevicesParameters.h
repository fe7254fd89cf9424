#pragma once

#include "core/lpc/BaseLPCParameters.h"

// Parameter set 229: what the verification devices may show about a passenger and where their web
// page is. Switches are 1 (on) or 0 (off); every item is required.
class TLPCVQDevicesParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 229;

    QString ClassName() const override { return QStringLiteral("TLPCVQDevicesParameters"); }
    int ParamID() const override { return ID; }

    int ShowName() const { return RequiredValue<IXMLParam_integerType>(100); }
    void SetShowName(int aValue) { SetRequiredValue<IXMLParam_integerType>(100, aValue); }
    int ShowPESEL() const { return RequiredValue<IXMLParam_integerType>(101); }
    void SetShowPESEL(int aValue) { SetRequiredValue<IXMLParam_integerType>(101, aValue); }
    int ShowAddress() const { return RequiredValue<IXMLParam_integerType>(102); }
    void SetShowAddress(int aValue) { SetRequiredValue<IXMLParam_integerType>(102, aValue); }
    int ShowPhoto() const { return RequiredValue<IXMLParam_integerType>(103); }
    void SetShowPhoto(int aValue) { SetRequiredValue<IXMLParam_integerType>(103, aValue); }
    int ShowBirthDate() const { return RequiredValue<IXMLParam_integerType>(104); }
    void SetShowBirthDate(int aValue) { SetRequiredValue<IXMLParam_integerType>(104, aValue); }
    // Outside the personal-data group: not greyed out by ShowAll.
    int ShowBirthYear() const { return RequiredValue<IXMLParam_integerType>(105); }
    void SetShowBirthYear(int aValue) { SetRequiredValue<IXMLParam_integerType>(105, aValue); }
    QString URL() const { return RequiredValue<IXMLParam_stringType>(106); }
    void SetURL(const QString &aValue) { SetRequiredValue<IXMLParam_stringType>(106, aValue); }
    // 0: the device shows no personal data; the switches 100-104 stay stored.
    int ShowAll() const { return RequiredValue<IXMLParam_integerType>(107); }
    void SetShowAll(int aValue) { SetRequiredValue<IXMLParam_integerType>(107, aValue); }
};
