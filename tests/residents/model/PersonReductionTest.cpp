// A resident's entitlements: the record's shape, and the card symbol of a company reduction as the
// person's read from the project's server derives it.
#include "core/app/ProgramSeams.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "server/methods/CardOffice.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

TEST(PersonReductionRecord, HasTheServersArraysAndNoPersistenceOfItsOwn)
{
    RegisterPersonClasses();
    const std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
    EXPECT_EQ(reduction->GetPropertyArrayLength(diptInteger), 3);
    EXPECT_EQ(reduction->GetPropertyArrayLength(diptDateTime), 4);
    EXPECT_EQ(reduction->GetPropertyArrayLength(diptString), 4);
    // The setter cuts the text off at 500 characters instead of refusing it, so a longer
    // description loses its end without an error.
    reduction->SetDescription(QString(600, QLatin1Char('x')));
    EXPECT_EQ(reduction->Description().size(), 500);
    // Reading and deleting answer false, while writing throws. An entitlement is therefore read
    // and saved through its person, as the next test does.
    EXPECT_FALSE(reduction->ReadFromDatabase(1));
    EXPECT_FALSE(reduction->DeleteFromDatabase(1, QString(), nullptr));
    EXPECT_ANY_THROW((void)reduction->WriteToDatabase());
}

class PersonReductionSymbols : public TServerGlobalsFixture
{
protected:
    PersonReductionSymbols()
    {
        // The classes are registered before any person is created, and the user needs the
        // residents privilege for the calls this test makes to the server.
        RegisterPersonClasses();
        server::registerResidentsAndCompanies(Harness.Server());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag});
        InstallServerSeams(FSeams, [] {});
    }

private:
    // As a member of the derived class it is destroyed before the base class with the test server.
    TSeamGuards FSeams;
};

TEST_F(PersonReductionSymbols, OnlyACompanyReductionValidTodayGivesItsCardSymbol)
{
    // The server judges validity by the real current date, so each date in the table is an offset
    // from it.
    const QDate today = QDate::currentDate();
    struct Case
    {
        // The group decides whether a reduction counts as a company one: 6 and 11 give a symbol
        // here, 8 does not.
        int Group;
        QDate From;
        QDate To;
        const char *Text;
        const char *Symbol;
    };
    // Spaces and tabs around the text are stripped: " K6 " becomes "K6". Both limits of the
    // validity are inclusive, so a reduction that ends today still gives its symbol.
    const Case cases[] = {
        {6, today.addDays(-1), {}, " K6 ", "K6"},
        {8, today.addDays(-1), {}, " K6 ", ""},                // no company reduction
        {6, today.addDays(1), {}, " K6 ", ""},                 // not started yet
        {6, today.addDays(-5), today.addDays(-2), " K6 ", ""}, // ended the day before yesterday
        {6, today.addDays(-5), today, " K6 ", "K6"},           // ends today: still valid
        {11, today.addDays(-1), {}, "\tPRAC\t", "PRAC"},
        {5, today, {}, "", ""},
    };
    for (int group : {5, 6, 8, 11})
        server::putFarePriceReductionGroup(Harness.Server(), group, QStringLiteral("Grupa %1").arg(group));
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    person->SetPersonType(TPerson::ptResident);
    person->SetLastName(QStringLiteral("Wiśniewska"));
    int id = 0;
    for (const Case &c : cases) {
        // Ids start at 1, so the reduction of cases[i] has id i + 1, which the loop at the end
        // relies on.
        ++id;
        server::putFarePriceReduction(Harness.Server(), id, QStringLiteral("Ulga %1").arg(id), c.From, c.To, c.Group);
        server::putFarePriceReductionDocumentDescription(Harness.Server(), id, QString::fromUtf8(c.Text));
        std::unique_ptr<TPersonReduction> entitlement =
            Create<TPersonReduction>(static_cast<TDatabaseItem *>(person.get()));
        entitlement->SetReduction_ID(id);
        // Every entitlement started 30 days ago and has no end, so only the dates of the reduction
        // itself can make a case fail.
        entitlement->SetValidFrom(TDateTime::FromQDate(today.addDays(-30)));
        person->PersonReductionList()->Add(std::move(entitlement));
    }
    ASSERT_TRUE(person->WriteToDatabase());

    // A second, empty person is read, so the symbols come from the server and not from the objects
    // just saved.
    const std::unique_ptr<TPerson> read = Create<TPerson>();
    ASSERT_TRUE(read->ReadFromDatabase(person->Id()));
    // The count must match before the loop, which uses the same index for the list and for cases.
    ASSERT_EQ(read->PersonReductionList()->Count(), std::size(cases));
    for (int i = 0; i < read->PersonReductionList()->Count(); ++i) {
        const auto *entitlement = static_cast<const TPersonReduction *>(read->PersonReductionList()->Items(i));
        EXPECT_EQ(entitlement->Reduction_ID(), i + 1);
        EXPECT_EQ(entitlement->MifareSymbol(), QString::fromUtf8(cases[i].Symbol)) << "case " << i + 1;
        // Sent by the server only as the row's card order: none here.
        EXPECT_EQ(entitlement->CardOrder(), 0);
        // Filling in the derived symbol must not mark the entitlement as changed, or the next save
        // would send it.
        EXPECT_FALSE(entitlement->Changed());
    }
}

} // namespace
