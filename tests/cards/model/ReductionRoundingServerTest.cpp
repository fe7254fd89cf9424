// The reductions' price rounding as the project's server computes it from its stored rounding
// methods, and the three-band bounds read from it, over real sockets as the current user.
#include "cards/model/FarePriceReduction.h"

#include "core/app/ProgramSeams.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/seam/Seam.h"
#include "server/base/ServerError.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <gtest/gtest.h>

namespace {

// Sends prices through the client's GetPriceRound to the test server and compares the answers with
// fixed numbers or with a version's own rounding. The constructor connects the seams and stores
// methods 2 and 6 before each test. A test then grants a privilege tag and calls Round, or reads a
// bounds object, and the answer depends on what is stored at that moment. Storing a method again
// under the same id therefore changes later answers within that test.
class ReductionRounding : public TServerGlobalsFixture
{
protected:
    ReductionRounding()
    {
        InstallServerSeams(FSeams, [] {});
        server::putReductionRoundMethod(Harness.Server(), 2, QStringLiteral("Do 5 gr"), QStringLiteral("najbliższe 5"));
        server::putReductionRoundMethod(Harness.Server(), 6, QStringLiteral("Progowa"), QStringLiteral("trzy progi"),
                                        server::RoundBounds{500, 1000});
    }

    void Grant(int aTag) { server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {aTag}); }
    int Round(int aMethod, int aPrice) { return TFarePriceReduction::GetPriceRound(aMethod, aPrice, DataModule.get()); }

private:
    TSeamGuards FSeams;
};

TEST_F(ReductionRounding, TheServerRoundsAsAVersionDoes)
{
    Grant(server::ReductionsTag);
    // The prices sit on the edges of each method. Method 2 goes to the nearest 5 (673 to 675), 3
    // to the nearest 10 with halves up (675 to 680), 4 down to a 5 (673 to 670) and 5 down to a 10
    // (679 to 670). Ids 0, 1 and 7 leave the price as it is.
    const struct
    {
        int Method;
        int Price;
        int Expected;
    } cases[] = {
        {2, 670, 670}, {2, 671, 670}, {2, 673, 675},   {4, 671, 670},   {4, 673, 670},   {5, 673, 670}, {5, 679, 670},
        {6, 500, 500}, {6, 503, 500}, {6, 1000, 1000}, {6, 1049, 1000}, {6, 1050, 1100}, {0, 673, 673}, {1, 673, 673},
        {3, 673, 670}, {3, 675, 680}, {3, 0, 0},       {7, 673, 673},   {2, 0, 0},       {6, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("method %1, price %2").arg(c.Method).arg(c.Price).toStdString());
        EXPECT_EQ(Round(c.Method, c.Price), c.Expected);
        // A version of that method with the stored bounds answers the same.
        auto version = Create<TFarePriceReductionHistory>();
        version->RoundMethod()->SetId(c.Method);
        // These must equal the bounds the constructor stored for method 6, or the two sides part
        // in the middle band: 503 lies above 500, so it goes to the nearest 10 and gives 500, not
        // 505.
        version->SetRoundFive(500);
        version->SetRoundTen(1000);
        EXPECT_EQ(version->PriceValue(c.Price), c.Expected);
    }
}

TEST_F(ReductionRounding, TheBoundsAreTheStoredOnes)
{
    // The other tests use ReductionsTag; this tag alone is enough for rounding too.
    Grant(server::StatutoryReductionsTag);
    EXPECT_EQ(Round(6, 503), 500);
    server::putReductionRoundMethod(Harness.Server(), 6, QStringLiteral("Progowa"), QStringLiteral("trzy progi"),
                                    server::RoundBounds{600, 700});
    // With the first bound raised to 600, 503 falls into the lowest band and goes to the nearest
    // 5, where the same price gave 500 before.
    EXPECT_EQ(Round(6, 503), 505);
    EXPECT_EQ(Round(6, 699), 700);
    EXPECT_EQ(Round(6, 701), 700);
}

TEST_F(ReductionRounding, WhatTheServerRefusesReachesTheCaller)
{
    // The order of the rows matters. Nothing in the loop withdraws a grant or puts the bounds
    // back, so the row without a privilege comes first and the one that removes the bounds comes
    // last.
    const struct
    {
        const char *What;
        bool Granted;
        bool BoundsStored;
        int Price;
        const char *Reason; // the server's own words; empty: refused for want of the privilege
    } cases[] = {
        {"without the reduction screens' privileges", false, true, 100, ""},
        {"a negative price", true, true, -5, "Cena nie może być ujemna"},
        {"the three-band method without stored bounds", true, false, 100, "nie ma zapisanych progów"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Granted)
            Grant(server::ReductionsTag);
        if (!c.BoundsStored)
            server::putReductionRoundMethod(Harness.Server(), 6, QStringLiteral("Progowa"),
                                            QStringLiteral("bez progów"));
        EXPECT_THROW((void)Round(6, c.Price), Exception);
        if (!*c.Reason)
            continue;
        // The reason the server gives with its refusal.
        const server::ProcCall call{
            QStringLiteral("dbo"), QStringLiteral("TCK_FarePriceReductionPriceRound"),
            server::parseParamText(QStringLiteral("@ReductionRoundMethod_ID=6\r\n@Price=%1").arg(c.Price)),
            Harness.Server().database(), Harness.UserId()};
        // Calling the procedure directly on the server shows the status and message themselves,
        // where Round only shows that some Exception arrived.
        try {
            (void)Harness.Server().procedures().call(call);
            ADD_FAILURE() << "not refused";
        } catch (const server::ServerError &e) {
            EXPECT_EQ(e.status(), 400);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.Reason))) << e.message().toStdString();
        }
    }
}

TEST_F(ReductionRounding, TheThreeBandBoundsAreReadFromTheServer)
{
    Grant(server::ReductionsTag);
    auto bounds = Create<TReductionRoundMethodParam>();
    ASSERT_TRUE(bounds->ReadFromDatabase(6));
    EXPECT_EQ(bounds->Id(), 6);
    EXPECT_EQ(bounds->Name(), QStringLiteral("Progowa"));
    EXPECT_EQ(bounds->Description(), QStringLiteral("trzy progi"));
    EXPECT_TRUE(bounds->IsReadOnly());
    EXPECT_EQ(bounds->Round5gr(), 500);
    EXPECT_EQ(bounds->Round10gr(), 1000);
    EXPECT_FALSE(bounds->Created().IsZero());
    EXPECT_FALSE(bounds->Changed());
    EXPECT_EQ(GroszeToText(bounds->Round5gr()), QStringLiteral("5,00"));

    // A method without bounds reads them as 0; an id that is no method leaves the object empty.
    ASSERT_TRUE(bounds->ReadFromDatabase(2));
    EXPECT_EQ(bounds->Name(), QStringLiteral("Do 5 gr"));
    EXPECT_EQ(bounds->Round5gr(), 0);
    // True here means that the read was answered, not that a method was found; a caller tells the
    // two apart by the Id of 0. The same object is reused, so this also shows that the values of
    // method 2 are gone.
    ASSERT_TRUE(bounds->ReadFromDatabase(9));
    EXPECT_EQ(bounds->Id(), 0);
    EXPECT_EQ(bounds->Name(), QString());
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();

    // The bounds have no save of their own.
    EXPECT_FALSE(bounds->WriteToDatabase());
}

TEST_F(ReductionRounding, AReadTheServerRefusesLeavesTheBoundsCleared)
{
    auto bounds = Create<TReductionRoundMethodParam>();
    // A value other than 0 is set first, so that the 0 expected below can only come from the
    // refused read clearing it.
    bounds->SetRound5gr(123);
    EXPECT_FALSE(bounds->ReadFromDatabase(6));
    EXPECT_EQ(bounds->Round5gr(), 0);
    EXPECT_EQ(bounds->Id(), 0);
    EXPECT_FALSE(Messages.Errors.isEmpty());
}

} // namespace
