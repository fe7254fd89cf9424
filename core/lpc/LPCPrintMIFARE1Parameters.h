#pragma once

#include "core/lpc/LPCSetProperties.h"

// Parameter sets 302-305: the four card-face layouts. Each Show switch makes one element of the
// card's face visible; the four sets share the items and differ only in their number.
class TLPCPrintMIFARE1Parameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 302;

    QString ClassName() const override { return QStringLiteral("TLPCPrintMIFARE1Parameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_STR(NumberFont, 100)
    TESSARIA_LPC_STR(TextFont, 101)
    TESSARIA_LPC_INT(LayoutFor, 102)
    TESSARIA_LPC_BOOL(ShowLogoOffice, 103)
    TESSARIA_LPC_BOOL(ShowLogoCompany, 104)
    TESSARIA_LPC_BOOL(ShowFoto, 105)
    TESSARIA_LPC_BOOL(ShowOfficeText, 106)
    TESSARIA_LPC_BOOL(ShowCompanyText, 107)
    TESSARIA_LPC_BOOL(ShowCardNumber, 108)
    TESSARIA_LPC_BOOL(ShowNameText, 109)
    TESSARIA_LPC_BOOL(ShowName, 110)
    TESSARIA_LPC_BOOL(ShowSurnameText, 111)
    TESSARIA_LPC_BOOL(ShowSurname, 112)
    TESSARIA_LPC_BOOL(ShowPESELText, 113)
    TESSARIA_LPC_BOOL(ShowPESEL, 114)
    TESSARIA_LPC_BOOL(ShowAddressText, 115)
    TESSARIA_LPC_BOOL(ShowAddress1, 116)
    TESSARIA_LPC_BOOL(ShowAddress2, 117)
    TESSARIA_LPC_BOOL(ShowDateText, 118)
    TESSARIA_LPC_BOOL(ShowDate, 119)
    TESSARIA_LPC_BOOL(ShowBarCode, 120)
    TESSARIA_LPC_STR(OfficeText, 121)
    TESSARIA_LPC_STR(CompanyText, 122)
    TESSARIA_LPC_BOOL(ShowBackPicture, 123)
    TESSARIA_LPC_BOOL(ShowLogoCorvanti, 124)
    TESSARIA_LPC_STR(ValidToDateText, 125)
    TESSARIA_LPC_BOOL(ShowValidToDateText, 126)
    // The number of digits the card number is padded to with leading zeros.
    TESSARIA_LPC_INT(LeadingZeros, 127)
    TESSARIA_LPC_BOOL(ShowValidToDate, 128)
    TESSARIA_LPC_BOOL(ShowTextH1, 129)
    TESSARIA_LPC_BOOL(ShowTextH2, 130)
    TESSARIA_LPC_BOOL(ShowTextH3, 131)
    TESSARIA_LPC_BOOL(ShowTextV1, 132)
    TESSARIA_LPC_BOOL(ShowTextV2, 133)
    TESSARIA_LPC_BOOL(ShowTextV3, 134)
    TESSARIA_LPC_BOOL(ShowPrintDesc, 135)
    TESSARIA_LPC_BOOL(ShowBarcodeText, 136)
    TESSARIA_LPC_STR(TextH1, 137)
    TESSARIA_LPC_STR(TextH2, 138)
    TESSARIA_LPC_STR(TextH3, 139)
    TESSARIA_LPC_STR(TextV1, 140)
    TESSARIA_LPC_STR(TextV2, 141)
    TESSARIA_LPC_STR(TextV3, 142)
    TESSARIA_LPC_BOOL(UpperName, 143)
    TESSARIA_LPC_BOOL(UpperSurname, 144)
    TESSARIA_LPC_BOOL(PrintBackPicture, 145)
    TESSARIA_LPC_BOOL(ShowDateOfBirthText, 146)
    TESSARIA_LPC_BOOL(ShowDateOfBirth, 147)
    // True: the second address line holds the place name alone.
    TESSARIA_LPC_BOOL(ShowAddress2M, 148)
    // 0: the correspondence address; anything else: the main address.
    TESSARIA_LPC_INT(AdressKind, 149)
    // Documents from before the fare-reduction designations lack these items: they read 0.
    // 0: not printed; 1: into horizontal text 3; any other positive value: into vertical text 3.
    TESSARIA_LPC_OPTIONAL(int, IXMLParam_integerType, PrintFarePriceReductionDesignation, 150, 0)
    // The most designations printed; 0 = all.
    TESSARIA_LPC_OPTIONAL(int, IXMLParam_integerType, PrintFarePriceReductionCount, 151, 0)
    // 1: a line break between designations; 2: a comma and a blank; otherwise a blank.
    TESSARIA_LPC_OPTIONAL(int, IXMLParam_integerType, PrintFarePriceReductionSpacer, 152, 0)
};

class TLPCPrintMIFARE2Parameters : public TLPCPrintMIFARE1Parameters
{
public:
    static constexpr int ID = 303;
    QString ClassName() const override { return QStringLiteral("TLPCPrintMIFARE2Parameters"); }
    int ParamID() const override { return ID; }
};

class TLPCPrintMIFARE3Parameters : public TLPCPrintMIFARE1Parameters
{
public:
    static constexpr int ID = 304;
    QString ClassName() const override { return QStringLiteral("TLPCPrintMIFARE3Parameters"); }
    int ParamID() const override { return ID; }
};

class TLPCPrintMIFARE4Parameters : public TLPCPrintMIFARE1Parameters
{
public:
    static constexpr int ID = 305;
    QString ClassName() const override { return QStringLiteral("TLPCPrintMIFARE4Parameters"); }
    int ParamID() const override { return ID; }
};
