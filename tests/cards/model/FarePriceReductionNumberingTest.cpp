// The numbering of the fare reductions: how the rows of one reduction are made to agree, the save
// body, and the list and the save against the project's server over real sockets.
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/model/FarePriceReductionNumberingJSONHelper.h"

#include "core/app/ProgramSeams.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"
#include "server/methods/MethodHost.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionNumbering.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Rows are written as bare lists of six numbers, so the field order is what gives each number its
// meaning. All fields are int, so swapping two of them would still compile and quietly change
// every test's data.
struct TRowSpec
{
    int Number;
    int Group;
    int Bus;
    int Stationary;
    int Card;
    int Relief;
};

// Builds a numbering in memory without a server. The rows get no ids here; a test that needs them
// sets them afterwards.
std::unique_ptr<TFarePriceReductionNumbering> NumberingOf(const QList<TRowSpec> &aRows)
{
    auto numbering = Create<TFarePriceReductionNumbering>();
    for (const TRowSpec &spec : aRows) {
        auto row = Create<TFarePriceReductionNumber>();
        row->SetReductionNumber(spec.Number);
        row->SetGroupId(spec.Group);
        row->SetBusSaleOrder(spec.Bus);
        row->SetStationarySaleOrder(spec.Stationary);
        row->SetCardOrder(spec.Card);
        row->SetReliefTicketOrder(spec.Relief);
        // The list takes over the row, so the local pointer is empty after this line.
        numbering->List()->Add(std::move(row));
    }
    return numbering;
}

// ListOrganize treats zero and negative positions as no position. For 7 and 3 both rows get 3, for
// -2 and 4 both get 4, and for 0 and 0 there is nothing to take, so they stay at 0. Bus,
// stationary and relief positions follow this rule alike.
TEST(ReductionNumbering, RowsOfOneReductionTakeTheirSmallestPositivePosition)
{
    const struct
    {
        const char *What;
        int First;
        int Second;
        int Expected;
    } cases[] = {
        {"7 and 3", 7, 3, 3}, {"0 and 5", 0, 5, 5}, {"0 and 0", 0, 0, 0}, {"-2 and 4", -2, 4, 4}, {"4 and 4", 4, 4, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The two rows of reduction 12 stand apart, a row of another reduction between them.
        auto numbering = NumberingOf(
            {{12, 1, c.First, c.First, 8, c.First}, {13, 1, 9, 9, 2, 9}, {12, 1, c.Second, c.Second, 6, c.Second}});
        numbering->ListOrganize();
        // Row 1 is left out because it belongs to reduction 13.
        for (int i : {0, 2}) {
            EXPECT_EQ(numbering->Row(i)->BusSaleOrder(), c.Expected);
            EXPECT_EQ(numbering->Row(i)->StationarySaleOrder(), c.Expected);
            EXPECT_EQ(numbering->Row(i)->ReliefTicketOrder(), c.Expected);
        }
        // Card positions stay each row's own; the other reduction keeps its positions.
        EXPECT_EQ(numbering->Row(0)->CardOrder(), 8);
        EXPECT_EQ(numbering->Row(2)->CardOrder(), 6);
        EXPECT_EQ(numbering->Row(1)->BusSaleOrder(), 9);
    }
}

// Number 0 together with group 0 identifies no reduction, so positions 4, 5 and 7 are cleared to
// 0. The card position stays 6 because ListOrganize does not touch that channel.
TEST(ReductionNumbering, AFirstRowWithoutNumberAndGroupTakesNoPosition)
{
    auto numbering = NumberingOf({{0, 0, 4, 5, 6, 7}, {3, 1, 2, 2, 2, 2}});
    numbering->ListOrganize();
    EXPECT_EQ(numbering->Row(0)->BusSaleOrder(), 0);
    EXPECT_EQ(numbering->Row(0)->StationarySaleOrder(), 0);
    EXPECT_EQ(numbering->Row(0)->ReliefTicketOrder(), 0);
    EXPECT_EQ(numbering->Row(0)->CardOrder(), 6);
}

// Each maximum starts from 0, so an empty list gives 0 and so do the stationary positions -3 and
// -1. A maximum is therefore never negative.
TEST(ReductionNumbering, MaximaPerChannel)
{
    auto empty = Create<TFarePriceReductionNumbering>();
    empty->ListOrganize();
    EXPECT_EQ(empty->MaxBusSale(), 0);
    EXPECT_EQ(empty->MaxStationarySale(), 0);
    EXPECT_EQ(empty->MaxCard(), 0);
    EXPECT_EQ(empty->MaxReliefTicket(), 0);
    auto numbering = NumberingOf({{1, 1, 4, -3, 0, 2}, {2, 1, 9, -1, 0, 1}});
    EXPECT_EQ(numbering->MaxBusSale(), 9);
    EXPECT_EQ(numbering->MaxStationarySale(), 0);
    EXPECT_EQ(numbering->MaxCard(), 0);
    EXPECT_EQ(numbering->MaxReliefTicket(), 2);
}

// The rows must appear in list order and each must carry its own id. The ids 501 and 502 are set
// by hand so that the two rows can be told apart in the body.
TEST(ReductionNumbering, TheSaveBodyHoldsTheNumberingWithItsRows)
{
    auto numbering = NumberingOf({{12, 1, 3, 0, 1, 0}, {14, 2, 1, 0, 2, 0}});
    numbering->SetOrderType(otCard);
    numbering->Row(0)->SetId(501);
    numbering->Row(1)->SetId(502);
    const QJsonObject body = NumberingToJSON(*numbering);
    ASSERT_EQ(body.keys(), QStringList{QStringLiteral("Numbering")});
    const QJsonObject inner = body.value(QLatin1String("Numbering")).toObject();
    // The order type, which tells the channel to be saved, is the first integer property of the
    // numbering.
    EXPECT_EQ(inner.value(QLatin1String("fIntegerProperties")).toArray().at(0).toInt(), otCard);
    const QJsonArray rows = inner.value(QLatin1String("NumberingList")).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toObject().value(QLatin1String("FId")).toInt(), 501);
    EXPECT_EQ(rows.at(1).toObject().value(QLatin1String("FId")).toInt(), 502);
    const QJsonArray integers = rows.at(1).toObject().value(QLatin1String("fIntegerProperties")).toArray();
    // Integer properties are sent as an array without names, so a value is known only by its
    // index. The size check catches a property added or dropped, which could shift the others.
    ASSERT_EQ(integers.size(), TFarePriceReductionNumber::intCount);
    EXPECT_EQ(integers.at(TFarePriceReductionNumber::intReductionNumber).toInt(), 14);
    EXPECT_EQ(integers.at(TFarePriceReductionNumber::intCardOrder).toInt(), 2);
}

// ---- against the server ----

class ReductionNumberingServer : public TServerGlobalsFixture
{
protected:
    ReductionNumberingServer()
    {
        InstallServerSeams(FSeams, [] {});
        server::MethodHost &host = Harness.Server();
        server::putFarePriceReductionGroup(host, 1, QStringLiteral("Ustawowe"));
        server::putFarePriceReductionGroup(host, 2, QStringLiteral("Gminne"));
        const QDate from(2020, 1, 1);
        // An empty end date leaves the reduction valid without limit. Reductions 1 to 4 are open
        // in this way; only 5 has ended, in 2021.
        server::putFarePriceReduction(host, 1, QStringLiteral("Studenci"), from, {}, 1);
        server::putFarePriceReduction(host, 2, QStringLiteral("Uczniowie"), from, {}, 1);
        server::putFarePriceReduction(host, 3, QStringLiteral("Seniorzy"), from, {}, 2);
        // The seniors' reduction in a second version, and one that has expired.
        server::putFarePriceReduction(host, 4, QStringLiteral("Seniorzy 2"), QDate(2024, 1, 1), {}, 2);
        server::putFarePriceReduction(host, 5, QStringLiteral("Bezrobotni"), from, QDate(2021, 12, 31), 2);
        // Reduction 1 has number 51 and card position 1. Reductions 3 and 4 share number 150 but
        // are stored with bus positions 5 and 3, so a read has something to bring into agreement.
        server::putReductionNumbering(host, {1, 51, 0, true, true, 7, 2, 1, 0});
        server::putReductionNumbering(host, {2, 49, 0, true, false, 1, 0, 2, 0});
        server::putReductionNumbering(host, {3, 150, 0, true, true, 5, 3, 0, 0});
        server::putReductionNumbering(host, {4, 150, 0, true, true, 3, 0, 0, 0});
    }

    void Grant(int aTag) { server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {aTag}); }

    // The date is fixed, not today's, so which versions are valid does not depend on the day the
    // test runs. The date and the order type must be set before the read, because they choose the
    // rows it returns.
    std::unique_ptr<TFarePriceReductionNumbering> Read(int aOrderType)
    {
        auto numbering = Create<TFarePriceReductionNumbering>();
        numbering->SetdmMain(DataModule.get());
        numbering->SetDate(TDateTime::EncodeDate(2026, 6, 1));
        numbering->SetOrderType(aOrderType);
        Read(*numbering);
        return numbering;
    }
    // This overload expects the read to succeed, so a test of a refused read must call
    // ReadFromDatabase itself.
    void Read(TFarePriceReductionNumbering &aNumbering) { EXPECT_TRUE(aNumbering.ReadFromDatabase(0)); }

    TSeamGuards FSeams;
};

TEST_F(ReductionNumberingServer, TheListHoldsTheVersionsValidAtTheDateOrganised)
{
    Grant(server::ReductionNumberingTag);
    auto numbering = Read(otBusSale);
    ASSERT_EQ(numbering->Count(), 4);
    EXPECT_EQ(numbering->Row(0)->ReductionNumber(), 49);
    // Rows stand by group and number, not by sale position: 51 has bus position 7 and still comes
    // before 150, which has 3.
    EXPECT_EQ(numbering->Row(1)->ReductionNumber(), 51);
    EXPECT_EQ(numbering->Row(1)->GroupName(), QStringLiteral("Ustawowe"));
    // Both versions of the seniors' reduction stand at its smaller bus position.
    EXPECT_EQ(numbering->Row(2)->ReductionNumber(), 150);
    EXPECT_EQ(numbering->Row(3)->ReductionNumber(), 150);
    EXPECT_EQ(numbering->Row(2)->BusSaleOrder(), 3);
    EXPECT_EQ(numbering->Row(3)->BusSaleOrder(), 3);
    // Lp: the reductions numbered by group and number.
    EXPECT_EQ(numbering->Row(0)->Lp(), 1);
    // The two versions of 150 share one Lp: 49 has 1, 51 has 2 and both rows of 150 have 3.
    EXPECT_EQ(numbering->Row(3)->Lp(), 3);
    // Organising moved one bus position from 5 to 3, yet the numbering counts as unchanged.
    // Otherwise merely opening the list would look like an edit and the next save would send it.
    EXPECT_FALSE(numbering->IsChanged());
    // The uczniowie's reduction is not offered on stationary machines.
    EXPECT_EQ(Read(otStationarySale)->Count(), 3);
}

// "Numer ulgi" is the reduction's own number once it has one; the numbering's stands in only for
// a reduction without one.
TEST_F(ReductionNumberingServer, TheNumberShownIsTheReductionsOwn)
{
    Grant(server::ReductionNumberingTag);
    // Reduction 2 now has its own number 1, while its numbering row still says 49.
    Harness.Server().database().query(
        QStringLiteral("UPDATE fare_price_reductions SET reduction_number = 1 WHERE id = 2"));
    auto numbering = Read(otCard);
    // Rows are looked up by id because a changed number can change a row's place. An id missing
    // from the list gives 0, which fails the checks.
    QHash<int, int> numberOf;
    for (int i = 0; i < numbering->Count(); ++i)
        numberOf.insert(numbering->Row(i)->Id(), numbering->Row(i)->ReductionNumber());
    EXPECT_EQ(numberOf.value(2), 1) << "its own number, not the numbering's 49";
    EXPECT_EQ(numberOf.value(1), 51) << "no number of its own";
}

// A save with no edits succeeds without a request. After an edit the whole list goes out in one
// request, although two rows changed, and success clears the changed mark.
TEST_F(ReductionNumberingServer, ASavedPositionIsReadBackAndAnUnchangedSaveSendsNothing)
{
    Grant(server::ReductionNumberingTag);
    auto numbering = Read(otCard);
    EXPECT_TRUE(numbering->WriteToDatabase());
    EXPECT_TRUE(Requests(QStringLiteral("SetReductionNumbering")).isEmpty());

    for (int i = 0; i < numbering->Count(); ++i)
        if (numbering->Row(i)->ReductionNumber() == 150)
            numbering->Row(i)->SetCardOrder(3);
    EXPECT_TRUE(numbering->WriteToDatabase());
    EXPECT_FALSE(numbering->IsChanged());
    ASSERT_EQ(Requests(QStringLiteral("SetReductionNumbering")).size(), 1);

    auto again = Read(otCard);
    for (int i = 0; i < again->Count(); ++i) {
        SCOPED_TRACE(i);
        const TFarePriceReductionNumber *row = again->Row(i);
        // The expected card positions are 3 for both versions of 150, as just saved, and the
        // untouched 1 for 51 and 2 for 49.
        EXPECT_EQ(row->CardOrder(), row->ReductionNumber() == 150 ? 3 : row->ReductionNumber() == 51 ? 1 : 2);
        // Only the card channel was written.
        if (row->ReductionNumber() == 150) {
            EXPECT_EQ(row->BusSaleOrder(), 3);
        }
    }
}

// The reply without "result" has status 200, so the status alone does not make a save successful:
// the first element of "result" has to confirm it.
TEST_F(ReductionNumberingServer, ASaveTheServerDoesNotConfirmFails)
{
    Grant(server::ReductionNumberingTag);
    const struct
    {
        const char *What;
        QJsonValue Reply; // element 0 of "result"; undefined: a reply without "result"
    } cases[] = {
        {"[false]", QJsonValue(false)},
        {"no result", QJsonValue(QJsonValue::Undefined)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The handler stays with the server after this pass of the loop, so it captures its own
        // copy of the reply and not a reference.
        const QJsonValue reply = c.Reply;
        Harness.Server().addMethod(
            "POST", QStringLiteral("SetReductionNumbering"), [reply](const server::MethodCall &) {
                return reply.isUndefined()
                           ? server::Reply{200, "OK", QByteArray("{\"other\":1}"), "application/json", {}}
                           : server::resultReply(reply);
            });
        auto numbering = Read(otCard);
        // Without an edit the save would send nothing and return true, and the replaced method
        // would never be called.
        numbering->Row(0)->SetCardOrder(9);
        Messages.Errors.clear();
        EXPECT_FALSE(numbering->WriteToDatabase());
        // The edit stays marked as changed, so it can be saved again.
        EXPECT_TRUE(numbering->IsChanged());
        ASSERT_FALSE(Messages.Errors.isEmpty());
        EXPECT_TRUE(Messages.Errors.last().startsWith(QStringLiteral("Nieudana próba zapisu!")));
    }
}

TEST_F(ReductionNumberingServer, WhoMayReadAndSave)
{
    // Without a privilege the list is refused and nothing is read.
    auto numbering = Create<TFarePriceReductionNumbering>();
    numbering->SetdmMain(DataModule.get());
    numbering->SetOrderType(otCard);
    EXPECT_FALSE(numbering->ReadFromDatabase(0));
    EXPECT_EQ(numbering->Count(), 0);
    // The residents' clerk reads the order but may not change it.
    Grant(server::ResidentsTag);
    auto read = Read(otCard);
    read->Row(0)->SetCardOrder(4);
    EXPECT_FALSE(read->WriteToDatabase());
    // Whichever reduction stands first, its card position must be the one from the set-up, 2 for
    // 49 and 1 for 51, and not the refused 4.
    EXPECT_EQ(Read(otCard)->Row(0)->CardOrder(), read->Row(0)->ReductionNumber() == 49 ? 2 : 1);
}

// A save is all or nothing. In the first case only the last row is bad, so the rows before it are
// valid and would show up as stored if the server kept what it had already handled.
TEST_F(ReductionNumberingServer, ARefusedSaveStoresNoneOfItsRows)
{
    Grant(server::ReductionNumberingTag);
    const struct
    {
        const char *What;
        int UnknownId; // given to the last row; 0 keeps the ids
        int OrderType;
    } cases[] = {
        {"a reduction that is not stored", 999, otCard},
        {"a channel that does not exist", 0, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        auto numbering = Read(otCard);
        // The new positions start at 20, well above those of the set-up, so one row stored by
        // mistake is enough to fail the check at the end.
        for (int i = 0; i < numbering->Count(); ++i)
            numbering->Row(i)->SetCardOrder(20 + i);
        if (c.UnknownId)
            numbering->Row(numbering->Count() - 1)->SetId(c.UnknownId);
        // The channel is changed only after the read, which needs a real one.
        numbering->SetOrderType(c.OrderType);
        Messages.Errors.clear();
        EXPECT_FALSE(numbering->WriteToDatabase());
        // Comparing the whole list also proves that the failure is reported once.
        EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nieudana próba zapisu!\nHTTP/1.1 400 Bad Request")});
        auto stored = Read(otCard);
        for (int i = 0; i < stored->Count(); ++i)
            EXPECT_LT(stored->Row(i)->CardOrder(), 20);
    }
}

} // namespace
