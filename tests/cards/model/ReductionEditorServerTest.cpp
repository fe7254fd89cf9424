// What the reduction editor reads and checks, against the project's server over real sockets: a
// reduction saved with its switches, limits and versions reads back as it was saved, its versions
// by their days; the groups with their parameters; the checks the server counts from its tables
// (entitlements that hold a reduction, another reduction of the company with the code); the
// rounding methods as their own dictionary; and a caller without the reduction privileges refused.
#include "cards/model/DBClassesFarePriceReduction.h"
#include "cards/model/FarePriceReduction.h"
#include "core/app/ProgramSeams.h"
#include "core/dictionaries/BasicParamList.h"
#include "companies/model/Companies.h"
#include "platform/seam/Seam.h"
#include "server/methods/CardOffice.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionEditor.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/TestDates.h"

#include <gtest/gtest.h>

namespace {

// Saves reductions through the program's own objects, reads them back through fresh ones, and
// looks into the server's tables with SQL where the objects cannot tell. Each test starts with two
// groups, two rounding methods and a user who holds the reductions privilege; a test that needs a
// refusal takes that privilege away after storing its data. Reads, deletes and saves answer with a
// bool and put their message into the shared list of errors, so tests that count messages clear it
// first.
class ReductionEditorServer : public TServerGlobalsFixture
{
protected:
    ReductionEditorServer()
    {
        // FSeams is a member and so already exists when this body fills it; the seams stay in
        // place as long as the fixture.
        InstallServerSeams(FSeams, [] {});
        server::grantPrivileges(Db(), Harness.UserId(), {server::ReductionsTag});
        server::putFarePriceReductionGroup(Harness.Server(), 1, QStringLiteral("Ulgi ustawowe"));
        server::putFarePriceReductionGroup(Harness.Server(), 5, QStringLiteral("Ulgi handlowe"));
        server::putReductionRoundMethod(Harness.Server(), 2, QStringLiteral("Do 5 gr"), QStringLiteral("5 gr"));
        // The bounds 500 and 1000 belong to the method here. The versions saved below do not set
        // them, yet they read back with both.
        server::putReductionRoundMethod(Harness.Server(), 6, QStringLiteral("Progowa"), QStringLiteral("progi"),
                                        server::RoundBounds{500, 1000});
    }

    // A direct way into the server's tables, for seeding rows and checking results without going
    // through the client objects.
    server::Database &Db() { return Harness.Server().database(); }

    // A commercial reduction of the company with its versions given out of their order.
    int SaveCommercial(int aCompany, int aCode)
    {
        auto reduction = Create<TFarePriceReduction>();
        reduction->SetdmMain(DataModule.get());
        reduction->SetName(QStringLiteral("Bilet seniora"));
        // Only the id is set. The group's name seen after a read is therefore the server's.
        reduction->ReductionGroup()->SetId(5);
        reduction->SetReductionNumber(4);
        reduction->SetReductionCode(aCode);
        reduction->SetDescription(QStringLiteral("Dla seniorów"));
        reduction->SetDocumentDescription(QStringLiteral("SENIOR"));
        reduction->SetLegalBasis(QStringLiteral("Uchwała"));
        // 0 stands for no company.
        reduction->Company()->SetId(aCompany);
        // The day limit is left unset on purpose of contrast with these two: it reads back as 0.
        reduction->SetLimitMonth(30);
        reduction->SetLimitYear(300);
        reduction->SetActiveBusSale(true);
        // One switch is off between two that are on, so values stored in each other's place would
        // be noticed.
        reduction->SetActiveKestranoSale(false);
        reduction->SetActiveStationarySale(true);
        reduction->SetNoPlace(true);
        const struct
        {
            // An empty end means that the version is open.
            TDateTime from, to;
            int percent;
            int method;
        } versions[] = {{Day(2024, 10, 1), {}, 30, 6},
                        {Day(2023, 3, 1), Day(2023, 12, 31), 20, 2},
                        {Day(2024, 1, 1), Day(2024, 9, 30), 25, 6}};
        // The newest version is added first, so a read that merely kept the order of saving would
        // fail the checks by day.
        for (const auto &v : versions) {
            auto version = Create<TFarePriceReductionHistory>();
            version->SetValidFrom(v.from);
            version->SetValidTo(v.to);
            version->SetReduction(v.percent);
            version->RoundMethod()->SetId(v.method);
            reduction->ReductionHistory()->Add(std::move(version));
        }
        // An ASSERT needs a function returning void, so a failed save is recorded here and the id
        // is returned all the same; callers may check it.
        EXPECT_TRUE(reduction->WriteToDatabase());
        return reduction->Id();
    }

    TSeamGuards FSeams;
};

TEST_F(ReductionEditorServer, ASavedReductionReadsBackWithItsVersionsByTheirDays)
{
    const int id = SaveCommercial(0, 0);
    // Without an id from the save the rest of the test would have nothing to read.
    ASSERT_GT(id, 0);
    // A fresh object, so that each value checked below has come from the server and is not left
    // over from the save.
    auto read = Create<TFarePriceReduction>();
    read->SetdmMain(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(id));
    EXPECT_EQ(read->Id(), id);
    EXPECT_EQ(read->Name(), QStringLiteral("Bilet seniora"));
    EXPECT_EQ(read->ReductionNumber(), 4);
    EXPECT_EQ(read->DocumentDescription(), QStringLiteral("SENIOR"));
    EXPECT_EQ(read->LegalBasis(), QStringLiteral("Uchwała"));
    EXPECT_EQ(read->ReductionGroup()->Id(), 5);
    EXPECT_EQ(read->ReductionGroup()->Name(), QStringLiteral("Ulgi handlowe"));
    EXPECT_EQ(read->LimitMonth(), 30);
    EXPECT_EQ(read->LimitYear(), 300);
    EXPECT_EQ(read->LimitDay(), 0);
    EXPECT_TRUE(read->ActiveBusSale());
    EXPECT_FALSE(read->ActiveKestranoSale());
    EXPECT_TRUE(read->ActiveStationarySale());
    EXPECT_TRUE(read->NoPlace());
    // Filling the object from the server does not count as an edit.
    EXPECT_FALSE(read->Changed());

    ASSERT_EQ(read->ReductionHistory()->Count(), 3);
    // The list hands out its items by their base type. The cast relies on the saved versions being
    // percentage versions, and the index on the count asserted just before.
    const auto version = [&](int i) {
        return static_cast<TFarePriceReductionHistory *>((*read->ReductionHistory())[i]);
    };
    // This version was given second and comes first, as 1 March 2023 is the earliest start of the
    // three.
    EXPECT_EQ(version(0)->ValidFrom(), Day(2023, 3, 1));
    EXPECT_EQ(version(0)->ValidTo(), Day(2023, 12, 31));
    EXPECT_EQ(version(0)->Reduction(), 20);
    EXPECT_EQ(version(0)->RoundMethod()->Id(), 2);
    EXPECT_EQ(version(1)->ValidFrom(), Day(2024, 1, 1));
    EXPECT_EQ(version(2)->ValidFrom(), Day(2024, 10, 1));
    // The open end survives the trip as an empty date and not as some far day.
    EXPECT_TRUE(version(2)->ValidTo().IsZero());
    EXPECT_EQ(version(2)->RoundMethod()->Name(), QStringLiteral("Progowa"));
    // These come from the bounds of method 6, set up in the fixture.
    EXPECT_EQ(version(2)->RoundFive(), 500);
    EXPECT_EQ(version(2)->RoundTen(), 1000);
    // Versions made during the read belong to the object that read them.
    EXPECT_EQ(version(2)->Owner(), read.get());
}

TEST_F(ReductionEditorServer, AnUnknownReductionReadsNothing)
{
    auto read = Create<TFarePriceReduction>();
    read->SetdmMain(DataModule.get());
    EXPECT_FALSE(read->ReadFromDatabase(4711));
    // A failed read leaves the id at 0, so the object does not pass for a stored reduction.
    EXPECT_EQ(read->Id(), 0);
}

TEST_F(ReductionEditorServer, TheGroupsComeWithTheirParameters)
{
    // Number 2 is stored before number 1, which lets the test see that parameters are read by
    // their number and not by their time of storing.
    server::putReductionGroupParameter(Harness.Server(), 1, 2, QStringLiteral("Dopłata"), QStringLiteral("tak"));
    server::putReductionGroupParameter(Harness.Server(), 1, 1, QStringLiteral("Kod ustawy"), QStringLiteral("042"));
    std::vector<std::unique_ptr<TFarePriceReductionGroup>> groups;
    ASSERT_TRUE(TFarePriceReductionGroup::ReadListFromDatabase(groups, DataModule.get()));
    // Both groups of the fixture and no more; the indexing below depends on it.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->Id(), 1);
    ASSERT_EQ(groups[0]->Parameters()->Count(), 2);
    const auto *first = static_cast<TFarePriceReductionGroupParameter *>((*groups[0]->Parameters())[0]);
    EXPECT_EQ(first->Name(), QStringLiteral("Kod ustawy"));
    // The value is text: as a number it would lose its leading zero.
    EXPECT_EQ(first->Value(), QStringLiteral("042"));
    EXPECT_EQ(first->Number(), 1);
    // A group without parameters has an empty list, so it can be counted without a check for null.
    EXPECT_EQ(groups[1]->Parameters()->Count(), 0);

    // The same group read on its own must bring its parameters too, as the list did.
    auto group = Create<TFarePriceReductionGroup>();
    group->SetdmMain(DataModule.get());
    ASSERT_TRUE(group->ReadFromDatabase(1));
    EXPECT_EQ(group->Name(), QStringLiteral("Ulgi ustawowe"));
    EXPECT_EQ(group->Parameters()->Count(), 2);
    EXPECT_FALSE(group->ReadFromDatabase(77));
}

TEST_F(ReductionEditorServer, AReductionHeldByResidentsCannotBeDeletedNorChangeItsCompany)
{
    server::registerResidentsAndCompanies(Harness.Server());
    const int id = SaveCommercial(0, 0);
    // The same calls are made before and after the entitlements are added, so the change in their
    // answers can only come from those rows.
    EXPECT_TRUE(TDBFarePriceReduction::CanDeletedReduction(id, DataModule.get()));
    EXPECT_TRUE(TDBFarePriceReduction::CanModifyCompanyInReduction(id, DataModule.get()));
    EXPECT_EQ(TDBFarePriceReduction::AmountReductionUses(id, 0, DataModule.get()), 0);
    // The one bound id fills both rows, giving the reduction two holders, drivers 1 and 2. That is
    // the 2 counted below.
    Db().query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID)"
                              " VALUES (1, ?1), (2, ?1)"),
               {qint64(id)});
    EXPECT_FALSE(TDBFarePriceReduction::CanDeletedReduction(id, DataModule.get()));
    EXPECT_FALSE(TDBFarePriceReduction::CanModifyCompanyInReduction(id, DataModule.get()));
    EXPECT_EQ(TDBFarePriceReduction::AmountReductionUses(id, 3, DataModule.get()), 2);
}

TEST_F(ReductionEditorServer, ACompanyHoldsEachReductionCodeOnce)
{
    // Written straight into the table, because a saved reduction carries only the company's id and
    // its name has to come from there.
    Db().query(QStringLiteral("INSERT INTO companies (id, code, name) VALUES (7, 'MPK', 'MPK'), (8, 'PKS', 'PKS')"));
    const int first = SaveCommercial(7, 101);
    // The first argument is the reduction being edited, which is left out of the count. Saving it
    // again with its own code is therefore no conflict, while 0, a reduction not stored yet, meets
    // the stored one.
    EXPECT_EQ(TDBFarePriceReduction::CheckReductionCodeForCompany(first, 7, 101, DataModule.get()), 0)
        << "the reduction itself";
    EXPECT_EQ(TDBFarePriceReduction::CheckReductionCodeForCompany(0, 7, 101, DataModule.get()), 1) << "a new one";
    EXPECT_EQ(TDBFarePriceReduction::CheckReductionCodeForCompany(0, 8, 101, DataModule.get()), 0) << "another company";
    EXPECT_EQ(TDBFarePriceReduction::CheckReductionCodeForCompany(0, 7, 102, DataModule.get()), 0) << "another code";
    // Code 0 means that no code was given and does not clash.
    EXPECT_EQ(TDBFarePriceReduction::CheckReductionCodeForCompany(0, 7, 0, DataModule.get()), 0) << "no code";

    auto read = Create<TFarePriceReduction>();
    read->SetdmMain(DataModule.get());
    ASSERT_TRUE(read->ReadFromDatabase(first));
    EXPECT_EQ(read->Company()->Id(), 7);
    EXPECT_EQ(read->Company()->Name(), QStringLiteral("MPK"));
}

TEST_F(ReductionEditorServer, TheRoundingMethodsAreTheirOwnDictionary)
{
    // The kind chooses the dictionary, so the groups stored by the same fixture do not turn up
    // among the methods.
    const std::unique_ptr<TBasicParamList> methods = TBasicParamList::New(bpkReductionRoundMethod);
    ASSERT_TRUE(methods->ReadFromDatabase(0));
    ASSERT_EQ(methods->Count(), 2);
    EXPECT_EQ(methods->GetItem(0)->Id(), 2);
    EXPECT_EQ(methods->GetItem(1)->Id(), 6);
    EXPECT_EQ(methods->GetItem(1)->Name(), QStringLiteral("Progowa"));
}

TEST_F(ReductionEditorServer, ANamedNumberTravelsWithItsName)
{
    // Names number 12 of group 5. Since no reduction is saved in this test, the free numbers run
    // from 1 without a gap and number 12 stands at index 11.
    server::putReductionNumberName(Harness.Server(), 5, 12, QStringLiteral("Bilet"));
    QList<QPair<QString, int>> numbers;
    TDBFarePriceReduction::FreeNumberList(numbers, 5, 0, DataModule.get(), 0);
    ASSERT_GE(numbers.size(), 12);
    // The text joins the number and its name with four dollar signs, while the second part of the
    // pair stays the plain number. A number without a name is just its digits.
    EXPECT_EQ(numbers.at(11).first, QStringLiteral("12$$$$Bilet"));
    EXPECT_EQ(numbers.at(11).second, 12);
    EXPECT_EQ(numbers.at(10).first, QStringLiteral("11"));
}

TEST_F(ReductionEditorServer, ACallerWithoutTheReductionPrivilegesIsRefused)
{
    // Saved while the user still may do so; afterwards the reduction exists, so the refusal is not
    // the answer for an unknown id.
    const int id = SaveCommercial(0, 0);
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    auto read = Create<TFarePriceReduction>();
    read->SetdmMain(DataModule.get());
    // A refused read returns false and leaves a message, whereas the check below throws. Callers
    // have to handle the two differently.
    EXPECT_FALSE(read->ReadFromDatabase(id));
    EXPECT_FALSE(Messages.Errors.isEmpty());
    EXPECT_ANY_THROW((void)TDBFarePriceReduction::CanDeletedReduction(id, DataModule.get()));
}

// The deletes the reduction lists offer: a reduction nobody holds goes with its versions, one a
// resident holds stays and the clerk reads the server's reason; a version goes unless it is the
// only one; a group goes with its parameters unless reductions belong to it or it is read-only.
TEST_F(ReductionEditorServer, DeletesOfAReductionAVersionAndAGroupAsTheServerAllows)
{
    server::registerResidentsAndCompanies(Harness.Server());
    // The two are saved alike, so the holder added below is the only difference between them.
    const int held = SaveCommercial(0, 0);
    const int free = SaveCommercial(0, 0);
    Db().query(QStringLiteral("INSERT INTO driver_fare_price_reductions (Driver_ID, FarePriceReduction_ID)"
                              " VALUES (1, ?1)"),
               {qint64(held)});
    // Takes the statement as plain text with one id to bind, so the same two queries serve both
    // reductions.
    const auto count = [this](const char *aSql, qint64 aId) {
        return server::toInt64(Db().scalar(QString::fromLatin1(aSql), {aId}));
    };
    const char *reductions = "SELECT COUNT(*) FROM fare_price_reductions WHERE id = ?1";
    const char *versions = "SELECT COUNT(*) FROM fare_price_reduction_versions WHERE reduction_id = ?1";
    auto reduction = Create<TFarePriceReduction>();
    reduction->SetdmMain(DataModule.get());

    struct TCase
    {
        const char *What;
        int Id;
        // A text here picks the overload that takes a transaction id.
        QString Guid;
        bool Deleted;
        // nullptr asks for no message at all, which also holds for the delete within a
        // transaction, although that one answers false.
        const char *Reason;
    } cases[] = {
        {"held by a resident",
         held,
         {},
         false,
         "Nie można usunąć ulgi \"Bilet seniora\": mają ją przypisaną mieszkańcy (1)."},
        {"within a transaction", free, QStringLiteral("{tx}"), false, nullptr},
        {"nobody holds it", free, {}, true, nullptr},
        {"gone already", free, {}, false, "Ulga %1 nie istnieje."},
    };
    // The order of the rows matters: the reduction must survive the transaction row to be deleted
    // in the next, and must be gone for the last.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // Messages pile up across calls, so each row starts with an empty list.
        Messages.Errors.clear();
        const bool deleted = c.Guid.isEmpty() ? reduction->DeleteFromDatabase(c.Id, DataModule.get())
                                              : reduction->DeleteFromDatabase(c.Id, c.Guid, DataModule.get());
        EXPECT_EQ(deleted, c.Deleted);
        if (c.Reason) {
            ASSERT_EQ(Messages.Errors.size(), 1);
            QString reason = QString::fromUtf8(c.Reason);
            // The id is known only at run time, so the one row that needs it is completed here.
            if (reason.contains(QStringLiteral("%1")))
                reason = reason.arg(c.Id);
            EXPECT_TRUE(Messages.Errors.first().contains(reason)) << Messages.Errors.first().toStdString();
        } else {
            EXPECT_TRUE(Messages.Errors.isEmpty());
        }
    }
    EXPECT_EQ(count(reductions, held), 1);
    EXPECT_EQ(count(versions, held), 3);
    EXPECT_EQ(count(reductions, free), 0);
    // The versions have gone together with their reduction.
    EXPECT_EQ(count(versions, free), 0);

    // Versions: one read by its id, one deleted, the only one refused.
    ASSERT_TRUE(reduction->ReadFromDatabase(held));
    // The list runs by start day: index 0 starts on 1 March 2023 and index 2 on 1 October 2024.
    const int first = (*reduction->ReductionHistory())[0]->Id();
    const int last = (*reduction->ReductionHistory())[2]->Id();
    auto version = Create<TFarePriceReductionHistory>();
    version->SetdmMain(DataModule.get());
    ASSERT_TRUE(version->ReadFromDatabase(last));
    EXPECT_EQ(version->Id(), last);
    EXPECT_EQ(version->ValidFrom(), Day(2024, 10, 1));
    EXPECT_EQ(version->Reduction(), 30);
    EXPECT_EQ(version->RoundFive(), 500);
    EXPECT_FALSE(version->Changed());
    EXPECT_FALSE(version->ReadFromDatabase(999999));
    // The id passed decides what is deleted. The object itself was last read from the newest
    // version, which stays.
    EXPECT_TRUE(version->DeleteFromDatabase(first, QString(), DataModule.get()));
    // Here a transaction id does not stop the delete, unlike for a whole reduction above.
    EXPECT_TRUE(version->DeleteFromDatabase((*reduction->ReductionHistory())[1]->Id(), QStringLiteral("{tx}"),
                                            DataModule.get()));
    EXPECT_EQ(count(versions, held), 1);
    // Keeps the date part only. The reduction began on 2023-03-01 with its first version and now
    // begins with the one that is left.
    EXPECT_EQ(server::toText(Db().scalar(
                  QStringLiteral("SELECT substr(valid_from, 1, 10) FROM fare_price_reductions WHERE id = ?1"),
                  {qint64(held)})),
              QStringLiteral("2024-10-01"))
        << "the reduction's days follow its versions";
    Messages.Errors.clear();
    EXPECT_FALSE(version->DeleteFromDatabase(last, QString(), DataModule.get()));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("jedynej wersji ulgi")));
    // The refused delete has left the version in place.
    EXPECT_EQ(count(versions, held), 1);

    // Groups: one with reductions, a read-only one and an empty one with a parameter.
    server::putFarePriceReductionGroup(Harness.Server(), 9, QStringLiteral("Pusta"));
    server::putFarePriceReductionGroup(Harness.Server(), 10, QStringLiteral("Chroniona"));
    // Groups are read-only unless marked otherwise.
    Db().query(QStringLiteral("UPDATE fare_price_reduction_groups SET readonly = (id = 10) WHERE id IN (5, 9, 10)"));
    // The server gives the parameter's id as 64 bits; the read takes an int, hence the casts.
    const qint64 parameter =
        server::putReductionGroupParameter(Harness.Server(), 9, 1, QStringLiteral("Kod"), QStringLiteral("007"));
    auto groupParameter = Create<TFarePriceReductionGroupParameter>();
    groupParameter->SetdmMain(DataModule.get());
    ASSERT_TRUE(groupParameter->ReadFromDatabase(int(parameter)));
    EXPECT_EQ(groupParameter->Name(), QStringLiteral("Kod"));
    EXPECT_EQ(groupParameter->Value(), QStringLiteral("007"));
    EXPECT_FALSE(groupParameter->ReadFromDatabase(int(parameter) + 100));

    auto group = Create<TFarePriceReductionGroup>();
    group->SetdmMain(DataModule.get());
    const struct
    {
        // Group 5 still has the one held reduction, the other having been deleted above, so its
        // reason counts 1. Group 9 is empty and not read-only, and only that one goes.
        int Id;
        bool Deleted;
        const char *Reason;
    } groups[] = {{5, false, "należą do niej ulgi (1)"}, {10, false, "tylko do odczytu"}, {9, true, nullptr}};
    for (const auto &g : groups) {
        SCOPED_TRACE(g.Id);
        Messages.Errors.clear();
        EXPECT_EQ(group->DeleteFromDatabase(g.Id, DataModule.get()), g.Deleted);
        if (g.Reason) {
            ASSERT_EQ(Messages.Errors.size(), 1);
            EXPECT_TRUE(Messages.Errors.first().contains(QString::fromUtf8(g.Reason)))
                << Messages.Errors.first().toStdString();
        }
    }
    // Groups 1, 5 and 10: two from the fixture and two added here, less the deleted 9.
    EXPECT_EQ(server::toInt64(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_groups"))), 3);
    EXPECT_EQ(server::toInt64(Db().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM fare_price_reduction_group_parameters WHERE group_id = 9"))),
              0);
    EXPECT_FALSE(group->WriteToDatabase()) << "groups are not written from the program";

    // Someone without the reduction privilege deletes nothing.
    Db().query(QStringLiteral("DELETE FROM driver_fare_price_reductions"));
    // The holders are removed just before, so they can no longer be the reason for a refusal. What
    // is left is the privilege, and the statutory one does not cover this reduction of group 5.
    Db().query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {Harness.UserId()});
    server::grantPrivileges(Db(), Harness.UserId(), {server::StatutoryReductionsTag});
    EXPECT_FALSE(reduction->DeleteFromDatabase(held, DataModule.get()));
    EXPECT_EQ(count(reductions, held), 1);
}

// The lookups by value, code and number: by value the server finds the reduction; by code and by
// number the program does not look (0), and there is nothing cached to clear.
TEST_F(ReductionEditorServer, TheReductionLookups)
{
    Db().query(QStringLiteral("INSERT INTO companies (id, code, name) VALUES (7, 'MPK', 'MPK')"));
    // Code 0, but number 4 and company 7, which the lookups at the end ask for.
    const int id = SaveCommercial(7, 0);
    TdmMain *module = DataModule.get();
    const struct
    {
        const char *Name;
        // The value is the percentage of a version: 30 and 20 are stored, 99 is not. Company 0
        // does not narrow the search, as the reduction is of company 7 and is still found, while
        // company 8 finds nothing.
        int Group, Value, Company;
        // A given day must be the version's first one: 2 March 2023 lies within the version of 20%
        // and still finds nothing. An empty date leaves the start out of the search.
        TDateTime From;
        int Expected;
    } cases[] = {
        {"Bilet seniora", 5, 30, 0, {}, id},
        {"Bilet seniora", 5, 20, 7, Day(2023, 3, 1), id},
        {"Bilet seniora", 5, 20, 7, Day(2023, 3, 2), 0},
        {"Bilet seniora", 5, 30, 8, {}, 0},
        {"Bilet seniora", 1, 30, 0, {}, 0},
        {"Bilet juniora", 5, 30, 0, {}, 0},
        {"Bilet seniora", 5, 99, 0, {}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCustomFarePriceReduction::IdFromValue(QString::fromUtf8(c.Name), c.Group, c.Value, 3, c.Company,
                                                         c.From, module),
                  c.Expected)
            << c.Name << " " << c.Value << " " << c.Company;
    // A reduction with group 5 and number 4 is stored, so the 0 does not come from a lack of data.
    EXPECT_EQ(TCustomFarePriceReduction::GetReductionCode(5, 4, module), 0);
    EXPECT_EQ(TFarePriceReduction::IdFromReductionCodeAndCompany(0, 7, module), 0);
    EXPECT_EQ(TFarePriceReduction::IdFromGrupNumber(5, 4, 7, module), 0);
    EXPECT_TRUE(TCustomFarePriceReduction::CanDeletedReduction(id, module));
    TCustomFarePriceReduction::ReductionClear(module);
}

} // namespace
