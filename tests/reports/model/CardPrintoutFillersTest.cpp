// The card face and the mobile-application confirmation filled from the sets the project's server
// keeps, on the demo's own layouts: the reduction symbols, the card number's padding, the dates,
// the address, the switches, and the codes and pictures a layout cannot print.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/print/BasePrintManager.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/LPCPrintConfirmationMobileAppHelper.h"
#include "reports/model/LPCPrintConfirmationMobileAppWrapper.h"
#include "reports/model/MIFARE1PrintHelper.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/methods/Privileges.h"
#include "territory/model/TerritorialDivision.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

// Fills the card face and the mobile-application confirmation and reads the result back from the
// layout's objects by name. A test loads a layout into the fixture's Manager, builds a helper over
// Manager.Report(), puts switches and texts on the helper's parameter set and values on the shared
// records, then calls FillPrintLayout. The layout has to be loaded before its objects are looked
// up or changed, because a later load starts again from the layout's own state. Person, Assignment
// and Card live for the whole test, so a value set for one case stays for the next.
struct TReductionRow
{
    int CardOrder;
    const char *Symbol;
    // A row written without this value, such as {1, "A"}, is a reduction still in force.
    bool Deleted = false;
};

// Owns the records and the report; helpers get plain pointers to them. The helpers are locals of
// the test bodies, so they are gone before these members are destroyed.
class CardPrintoutFillers : public TServerGlobalsFixture
{
protected:
    CardPrintoutFillers()
    {
        RegisterPersonClasses();
        RegisterCardClasses();
        server::seedLpcParameterSetsDemo(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        Person = Create<TPerson>();
        Assignment = Create<TEmCardXPassanger>();
        Card = Create<TEmCard>();
    }

    // Reloads the layout on each call, so a case does not see texts or visibility left by the one
    // before. Changes a test makes to layout objects must therefore come after this call.
    std::unique_ptr<TMIFARE1PrintHelper> CardFace()
    {
        Manager.LoadPrintLayout(server::demoCardFaceLayout(QStringLiteral("Karta")));
        auto helper = std::make_unique<TMIFARE1PrintHelper>(
            &Manager.Report(), std::vector<TLPCParametersClass>{[]() -> std::unique_ptr<TBaseLPCParameters> {
                return std::make_unique<TLPCPrintMIFARE1Parameters>();
            }});
        // The helper borrows the records, so values set on them after this point still reach the
        // fill: the card number cases set the number once the helper exists.
        helper->APerson = Person.get();
        helper->ACard = Card.get();
        helper->AEmCardXPassanger = Assignment.get();
        return helper;
    }

    QString Text(const char *aName) const
    {
        auto *memo = dynamic_cast<TfrxMemoView *>(Manager.Report().FindObject(QString::fromLatin1(aName)));
        return memo ? memo->Text() : QStringLiteral("<none>");
    }
    // A name the layout lacks gives false, the same answer as for a hidden object.
    bool Visible(const char *aName) const
    {
        TfrxComponent *object = Manager.Report().FindObject(QString::fromLatin1(aName));
        return object && object->BoolProp(u"Visible", true);
    }

    void Reductions(const QList<TReductionRow> &aRows)
    {
        // Rows of the previous case would otherwise be printed together with the new ones.
        Person->PersonReductionList()->Clear();
        for (const TReductionRow &row : aRows) {
            std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
            reduction->SetCardOrder(row.CardOrder);
            reduction->SetMifareSymbol(QLatin1String(row.Symbol));
            reduction->SetDeleted(row.Deleted);
            Person->PersonReductionList()->Add(std::move(reduction));
        }
    }

    TBasePrintManager Manager;
    std::unique_ptr<TPerson> Person;
    std::unique_ptr<TEmCardXPassanger> Assignment;
    std::unique_ptr<TEmCard> Card;
};

// Both memos are read in each case to show where the symbols went: designation 2 puts them in
// mmoTextV3, 1 in mmoTextH3, and 0 leaves both memos with their own texts.
TEST_F(CardPrintoutFillers, ReductionSymbolsFollowTheirOrderAndTheCountLimit)
{
    const struct
    {
        const char *Case;
        int Designation;
        // The limit is applied between order values, not between symbols. With 1, the rows {1,
        // "A"}, {1, "C"} both print because they share an order, while {2, "B"}, {1, "A"} stops
        // after "A". With 0 there is no limit.
        int Count;
        // 2 joins the symbols with a comma and a space, 3 with a space. The cases using 1 print at
        // most one symbol, so no separator shows.
        int Spacer;
        // Rows of equal order keep their order in the list: B at 2, A at 1 and C at 1 give "A, C,
        // B". An order below 1 still prints when positive orders stand beside it, as the last case
        // shows with the lowest int coming first.
        QList<TReductionRow> Rows;
        const char *TextH3;
        const char *TextV3;
    } cases[] = {
        {"orders taken in turn", 2, 0, 2, {{2, "B"}, {1, "A"}, {1, "C"}}, "H3", "A, C, B"},
        {"limit 1 keeps an order value whole", 2, 1, 3, {{1, "A"}, {1, "C"}}, "H3", "A C"},
        {"limit 1 met after the first order", 2, 1, 3, {{2, "B"}, {1, "A"}}, "H3", "A"},
        {"limit 2 never met", 2, 2, 2, {{1, "A"}, {1, "B"}, {1, "C"}}, "H3", "A, B, C"},
        {"deleted and empty symbols left out", 1, 0, 1, {{1, "A", true}, {1, ""}, {2, "D"}}, "D", "V3"},
        {"orders of 0 or less print nothing", 2, 0, 2, {{0, "A"}, {-1, "B"}}, "H3", ""},
        {"no reductions", 2, 0, 2, {}, "H3", ""},
        {"designation 1 without symbols", 1, 0, 2, {{1, ""}}, "", "V3"},
        {"designation 0 leaves the texts", 0, 0, 2, {{1, "A"}}, "H3", "V3"},
        // Only the orders that exist are walked: the whole range of orders takes no time.
        {"orders at the ends of their range",
         2,
         0,
         2,
         {{std::numeric_limits<int>::max(), "Y"}, {std::numeric_limits<int>::min(), "X"}, {1, "A"}},
         "H3",
         "X, A, Y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        auto helper = CardFace();
        TLPCPrintMIFARE1Parameters &set = *helper->ElementsParams();
        // Known texts make the outcome readable: "H3" or "V3" read back means the symbols did not
        // go there, an empty text means they did and there were none.
        set.SetTextH3(QStringLiteral("H3"));
        set.SetTextV3(QStringLiteral("V3"));
        set.SetPrintFarePriceReductionDesignation(c.Designation);
        set.SetPrintFarePriceReductionCount(c.Count);
        set.SetPrintFarePriceReductionSpacer(c.Spacer);
        Reductions(c.Rows);
        helper->FillPrintLayout();
        EXPECT_EQ(Text("mmoTextH3"), QString::fromUtf8(c.TextH3));
        EXPECT_EQ(Text("mmoTextV3"), QString::fromUtf8(c.TextV3));
    }
}

TEST_F(CardPrintoutFillers, CardNumberDatesAndAddress)
{
    const struct
    {
        const char *CardNumber;
        // This is the total number of digits, not the count of zeros to add: 8 turns "123" into
        // "00000123" with five zeros. The sign is not counted, so "-42" with 4 gives "-0042". A
        // longer number, a negative width, an empty text or one with letters is printed unchanged;
        // the 20-digit number would not fit a signed 64-bit integer.
        int LeadingZeros;
        const char *Printed;
    } numbers[] = {{"123", 8, "00000123"},
                   {"12345678901234567890", 8, "12345678901234567890"},
                   {"123", -3, "123"},
                   {"-42", 4, "-0042"},
                   {"", 8, ""},
                   {"12a", 8, "12a"}};
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.CardNumber);
        auto helper = CardFace();
        helper->ElementsParams()->SetLeadingZeros(n.LeadingZeros);
        Card->SetCardNumber(QLatin1String(n.CardNumber));
        helper->FillPrintLayout();
        EXPECT_EQ(Text("mmoCardNumber"), QLatin1String(n.Printed));
    }

    // The two addresses differ in every part, so a street, code or place taken from the wrong one
    // shows up.
    Person->SetAddress(QStringLiteral("Długa 1"));
    Person->SetZipCode(QStringLiteral("00-950"));
    Person->Place()->SetName(QStringLiteral("Warszawa"));
    Person->SetMailAddress(QStringLiteral("Krótka 2"));
    Person->SetMailZipCode(QStringLiteral("30-001"));
    Person->MailPlace()->SetName(QStringLiteral("Kraków"));
    const struct
    {
        // 1 takes the address of residence, 0 the mail address.
        int Kind;
        bool PlaceOnly;
        const char *Line1;
        const char *Line2;
    } addresses[] = {{1, true, "Długa 1", "Warszawa"},
                     {1, false, "Długa 1", "00-950 Warszawa"},
                     {0, false, "Krótka 2", "30-001 Kraków"},
                     {0, true, "Krótka 2", "Kraków"}};
    for (const auto &a : addresses) {
        SCOPED_TRACE(a.Line2);
        auto helper = CardFace();
        helper->ElementsParams()->SetAdressKind(a.Kind);
        helper->ElementsParams()->SetShowAddress2M(a.PlaceOnly);
        // With this switch off, the visibility of the second line depends on SetShowAddress2M
        // alone. The text is written even when the line is hidden, which is why it is compared in
        // all the cases.
        helper->ElementsParams()->SetShowAddress2(false);
        helper->FillPrintLayout();
        EXPECT_EQ(Text("mmoAddress1"), QString::fromUtf8(a.Line1));
        EXPECT_EQ(Text("mmoAddress2"), QString::fromUtf8(a.Line2));
        EXPECT_EQ(Visible("mmoAddress2"), a.PlaceOnly);
    }

    // Dates of 0 print nothing.
    auto helper = CardFace();
    helper->FillPrintLayout();
    EXPECT_EQ(Text("mmoValidToDate"), QString());
    EXPECT_EQ(Text("mmoDateOfBirth"), QString());
}

TEST_F(CardPrintoutFillers, WhatALayoutCannotPrintStopsTheFill)
{
    {
        auto helper = CardFace();
        helper->ElementsParams()->SetShowBarCode(true);
        Assignment->SetBarCode(QStringLiteral("ABC-\u0142\u00f3d\u017a"));
        // EAN-13 encodes digits only, so the letters set above cannot be drawn. The type is
        // changed on the loaded layout and lasts until the next CardFace().
        Manager.Report().FindObject(u"mmoBarCode")->SetProp(QStringLiteral("BarType"), QStringLiteral("bcCodeEAN13"));
        EXPECT_THROW(helper->FillPrintLayout(), Exception);
    }
    {
        // Assignment still holds the letters from the block above; digits here leave the missing
        // memo as the one reason to fail.
        Assignment->SetBarCode(QStringLiteral("1234567890"));
        auto helper = CardFace();
        helper->ElementsParams()->SetShowBarCode(true);
        TfrxComponent *name = Manager.Report().FindObject(u"mmoName");
        // Objects are found by name, so renaming one is the same to the helper as removing it.
        name->SetName(QStringLiteral("mmoSomethingElse"));
        try {
            helper->FillPrintLayout();
            ADD_FAILURE() << "a layout without mmoName filled";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TBasePrintHelper.GetMemo - nie znaleziono obiektu: mmoName"));
        }
    }
}

TEST_F(CardPrintoutFillers, TheConfirmationHidesWhatItsSwitchesTurnOffAndStillWritesItsTexts)
{
    Manager.LoadPrintLayout(server::demoConfirmationLayout());
    TLPCPrintConfirmationMobileAppHelper helper(
        &Manager.Report(), std::vector<TLPCParametersClass>{[]() -> std::unique_ptr<TBaseLPCParameters> {
            return std::make_unique<TLPCPrintConfirmationMobileAppParameters>();
        }});
    Person->SetFirstName(QStringLiteral("Anna"));
    Person->SetLastName(QStringLiteral("Nowak"));
    Assignment->SetPrintDesc(QStringLiteral("KM-0001"));
    Card->SetCardNumber(QStringLiteral("987654321"));
    helper.APerson = Person.get();
    helper.ACard = Card.get();
    helper.AEmCardXPassanger = Assignment.get();
    using P = TLPCPrintConfirmationMobileAppParameters;
    P &set = *helper.Params();
    // Walks the numeric ids from the first switch to the last, which relies on the switches being
    // numbered without a break between these two.
    for (int item = P::PrintGovData; item <= P::PrintAppleStoreQR; ++item)
        set.SetBooleanValue(item, false);
    set.SetStringValue(P::TextTitle, QStringLiteral("Tytuł"));
    set.SetStringValue(P::TextPlayStoreQR, QStringLiteral("https://play.example/app"));
    set.SetStringValue(P::TextAppleStoreQR, QStringLiteral("https://apple.example/app"));
    helper.FillPrintLayout();

    for (const char *hidden :
         {"imgGovLogo", "imgAppIcon", "mmoNameLabel", "mmoCardNumberLabel", "mmoPlace", "mmoCardValidToLabel",
          "mmoMifareNumberLabel", "mmoBarCodeLabel", "mmoQrAppleLabel", "mmoQrPlayLabel", "mmoName", "mmoCardNumber",
          "mmoCurrentDate", "mmoCardValidTo", "mmoMifareNumber", "mmoBarCode", "qrApple", "qrPlay"})
        EXPECT_FALSE(Visible(hidden)) << hidden;
    for (const char *kept : {"mmoGovData", "mmoTitle", "mmoInfo", "mmoLoginInfo", "mmoDownloadInfo"})
        EXPECT_TRUE(Visible(kept)) << kept;
    EXPECT_EQ(Text("mmoName"), QStringLiteral("Anna Nowak"));
    // The printed number comes from the assignment's description, while the card's own number goes
    // to mmoMifareNumber. The values differ so that a swap is noticed.
    EXPECT_EQ(Text("mmoCardNumber"), QStringLiteral("KM-0001"));
    EXPECT_EQ(Text("mmoMifareNumber"), QStringLiteral("987654321"));
    EXPECT_EQ(Text("mmoTitle"), QStringLiteral("Tytuł"));
    EXPECT_EQ(Text("mmoCardValidTo"), QString());
    auto *play = dynamic_cast<TfrxBarcode2DView *>(Manager.Report().FindObject(u"qrPlay"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Text(), QStringLiteral("https://play.example/app"));

    // A QR text over the code's capacity cannot be printed.
    set.SetBooleanValue(P::PrintPlayStoreQR, true);
    // The largest QR code holds 2953 bytes, or 7089 characters when all are digits, so 8000
    // letters are too many at any size and correction level.
    set.SetStringValue(P::TextPlayStoreQR, QString(8000, QLatin1Char('x')));
    EXPECT_THROW(helper.FillPrintLayout(), Exception);
}

} // namespace
