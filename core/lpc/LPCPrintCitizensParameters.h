#pragma once

#include "core/lpc/LPCSetProperties.h"

// The parameter sets of the four letters handed to a resident (branch 1). Items 100-103 are common:
// the office and the resident printed for, whether the printout is stored as a generated report
// and whether it is printed. Texts may hold "$$##@@" for a line break typed in the editor.
#define TESSARIA_LPC_CITIZENS_COMMON                                                                                   \
    TESSARIA_LPC_INT(Company_ID, 100)                                                                                  \
    TESSARIA_LPC_INT(Person_ID, 101)                                                                                   \
    TESSARIA_LPC_BOOL(SavePrint, 102)                                                                                  \
    TESSARIA_LPC_BOOL(Print, 103)

// Set 313: the card application with the consents.
class TLPCPrintCitizensCardApplicationParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 313;
    QString ClassName() const override { return QStringLiteral("TLPCPrintCitizensCardApplicationParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_CITIZENS_COMMON
    TESSARIA_LPC_BOOL(ShowLogoPicture, 104)
    TESSARIA_LPC_BOOL(PrintLogoPicture, 105)
    TESSARIA_LPC_BOOL(AcceptEmail, 106)
    TESSARIA_LPC_BOOL(AcceptPhone, 107)
    TESSARIA_LPC_STR(Live, 108)
    TESSARIA_LPC_STR(HowToUse, 109)
    TESSARIA_LPC_STR(OpenInfo, 110)
    TESSARIA_LPC_STR(AcceptSendEmail, 111)
    TESSARIA_LPC_STR(AcceptSendPhone, 112)
    TESSARIA_LPC_STR(GetCard, 113)
    TESSARIA_LPC_STR(Title, 114)
    TESSARIA_LPC_STR(Header, 115)
};

// Set 311: the card information sheet.
class TLPCPrintCitizensCardInfoParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 311;
    QString ClassName() const override { return QStringLiteral("TLPCPrintCitizensCardInfoParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_CITIZENS_COMMON
    TESSARIA_LPC_BOOL(PrintPicture, 104)
    TESSARIA_LPC_BOOL(ShowPicture, 105)
};

// Set 309: the resident's active fare reductions.
class TLPCPrintCitizensActiveDiscountsParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 309;
    QString ClassName() const override { return QStringLiteral("TLPCPrintCitizensActiveDiscountsParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_CITIZENS_COMMON
    TESSARIA_LPC_BOOL(PrintPicture, 104)
    TESSARIA_LPC_BOOL(ShowPicture, 105)
};

// Set 312: the refusal of a card, a letter whose texts are nearly all the set's.
class TLPCPrintCitizensCardRejectionParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 312;
    QString ClassName() const override { return QStringLiteral("TLPCPrintCitizensCardRejectionParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_CITIZENS_COMMON
    TESSARIA_LPC_BOOL(PrintBackPicture, 104)
    TESSARIA_LPC_STR(DocumentNumber, 105)
    TESSARIA_LPC_STR(DateAndPlace, 106)
    TESSARIA_LPC_STR(Header, 107)
    TESSARIA_LPC_STR(PersonInfo, 108)
    TESSARIA_LPC_STR(TextHeader, 109)
    TESSARIA_LPC_STR(Text, 110)
    TESSARIA_LPC_STR(FooterHeader, 111)
    TESSARIA_LPC_STR(Footer, 112)
    TESSARIA_LPC_STR(Receive, 113)
    TESSARIA_LPC_BOOL(ShowBackPicture, 114)
};

#undef TESSARIA_LPC_CITIZENS_COMMON
