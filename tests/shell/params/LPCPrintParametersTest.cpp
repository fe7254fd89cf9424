// The print, card-face, person-editor, mobile-confirmation and SMS sets: their required and
// optional items.
#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/lpc/SmsApisParameters.h"
#include "tests/shell/params/ParameterSetFixture.h"

#include <QRegularExpression>

namespace {

using ParameterSets = TParameterSetFixture;

// Checks how several sets treat items that their document lacks: optional ones read a default and
// are appended when written, required ones raise ELPCParameterNotFound. A test stores a document
// with a few items, loads it into a set and goes through the accessors, looking at GetXML where
// the written text matters. The last test also follows the switches that decide whether messages
// can be sent.
TEST_F(ParameterSets, CardFaceFareReductionItemsAreOptional)
{
    TLPCPrintMIFARE3Parameters set;
    PutAndLoad(set, {{"integer", 127, "LeadingZeros", QStringLiteral("8")},
                     {"boolean", 105, "ShowFoto", QStringLiteral("true")}});
    EXPECT_EQ(set.LeadingZeros(), 8);
    EXPECT_TRUE(set.ShowFoto());
    EXPECT_EQ(set.PrintFarePriceReductionDesignation(), 0);
    EXPECT_EQ(set.PrintFarePriceReductionCount(), 0);
    EXPECT_EQ(set.PrintFarePriceReductionSpacer(), 0);
    set.SetPrintFarePriceReductionDesignation(1);
    set.SetPrintFarePriceReductionCount(3);
    set.SetPrintFarePriceReductionSpacer(2);
    const QString xml = set.GetXML();
    for (const char *name :
         {"PrintFarePriceReductionDesignation", "PrintFarePriceReductionCount", "PrintFarePriceReductionSpacer"})
        EXPECT_TRUE(xml.contains(QStringLiteral("<name>%1</name>").arg(QLatin1String(name)))) << name;
    EXPECT_EQ(set.PrintFarePriceReductionSpacer(), 2);
    // Required items raise on reading and on writing.
    EXPECT_THROW(set.ShowPESEL(), ELPCParameterNotFound);
    EXPECT_THROW(set.SetOfficeText(QStringLiteral("x")), ELPCParameterNotFound);
}

TEST_F(ParameterSets, MobileConfirmationIndexes)
{
    TLPCPrintConfirmationMobileAppParameters set;
    PutAndLoad(set, {{"boolean", 118, "PrintAppleStoreQR", QStringLiteral("true")},
                     {"string", 207, "TextPlace", QStringLiteral("Demonstracyjna")}});
    EXPECT_TRUE(set.GetBooleanValue(TLPCPrintConfirmationMobileAppParameters::PrintAppleStoreQR));
    EXPECT_EQ(set.GetStringValue(TLPCPrintConfirmationMobileAppParameters::TextPlace),
              QStringLiteral("Demonstracyjna"));
    // This index is in the range but its item is not in the document, so reading raises instead of
    // giving false.
    EXPECT_THROW(set.GetBooleanValue(TLPCPrintConfirmationMobileAppParameters::PrintGovData), ELPCParameterNotFound);
    // Indexes outside the ranges never touch the document.
    const QString before = set.GetXML();
    // 207 is the id of the stored TextPlace item and still reads false here, because the boolean
    // and text ranges are kept apart.
    for (const int index : {99, 119, 200, 207}) {
        EXPECT_FALSE(set.GetBooleanValue(index)) << index;
        set.SetBooleanValue(index, true);
    }
    // 118 belongs to a stored boolean and reads as an empty text.
    for (const int index : {118, 199, 208}) {
        EXPECT_EQ(set.GetStringValue(index), QString()) << index;
        set.SetStringValue(index, QStringLiteral("x"));
    }
    // The writes above were dropped without an error, so the document is the same to the letter.
    EXPECT_EQ(set.GetXML(), before);
}

TEST_F(ParameterSets, PersonEditorNamesAlwaysRequired)
{
    TLPCpersonEditorElementsRequiredParameters set;
    PutAndLoad(set, {{"boolean", 101, "LastName", QStringLiteral("false")},
                     {"boolean", 102, "Pesel", QStringLiteral("false")},
                     {"boolean", 103, "Address", QStringLiteral("true")}});
    // FirstName is not in the document and LastName is stored as false, yet both read true.
    EXPECT_TRUE(set.FirstName());
    EXPECT_TRUE(set.LastName());
    EXPECT_FALSE(set.Pesel());
    EXPECT_FALSE(set.UseStreetDictionary());
    // The false is overridden on writing too: the document gets true.
    set.SetLastName(false);
    EXPECT_TRUE(
        set.GetXML().contains(QRegularExpression(QStringLiteral("<name>LastName</name>\\s*<value>true</value>"))));
    // Reading FirstName works without the item, but writing needs it in the document.
    EXPECT_THROW(set.SetFirstName(true), ELPCParameterNotFound);
    set.SetUseStreetDictionary(true);
    EXPECT_TRUE(set.GetXML().contains(QStringLiteral("<name>UseStreetDictionary</name>")));
    EXPECT_TRUE(set.UseStreetDictionary());
}

TEST_F(ParameterSets, SmsGatewaySwitches)
{
    TSmsApisParameters set;
    PutAndLoad(set, {{"string", 204, "serverSMS_login", QStringLiteral("gmina")}});
    EXPECT_EQ(set.serverSMS_apiResource(), QStringLiteral("/messages/send_sms.json"));
    EXPECT_FALSE(set.CanSendSMS(true)) << "no provider chosen";
    set.Setglobal_SmsAPI(1);
    EXPECT_TRUE(set.GetXML().contains(
        QRegularExpression(QStringLiteral("<param_integer>\\s*<id>100</id>\\s*<name>global_SmsAPI</name>"))));
    // Through the API the stored login needs a password beside it; the argument may then be false.
    set.SetserverSMS_useAPI(true);
    EXPECT_FALSE(set.CanSendSMS(true)) << "API without a password";
    set.SetserverSMS_password(QStringLiteral("tajne"));
    EXPECT_TRUE(set.CanSendSMS(false));
    // Without the API the message goes by e-mail, which needs the key and an argument of true.
    set.SetserverSMS_useAPI(false);
    EXPECT_FALSE(set.CanSendSMS(true)) << "e-mail without a key";
    set.SetserverSMS_key(QStringLiteral("klucz"));
    EXPECT_FALSE(set.CanSendSMS(false));
    EXPECT_TRUE(set.CanSendSMS(true));
    // Clear puts back the defaults, so the resource is the built-in path again and not an empty
    // text.
    set.Clear();
    EXPECT_EQ(set.global_SmsAPI(), 0);
    EXPECT_EQ(set.serverSMS_login(), QString());
    EXPECT_EQ(set.serverSMS_apiResource(), QStringLiteral("/messages/send_sms.json"));
}

} // namespace
