// The resident groups and their types against the project's server with the demo's groups: the
// caches, the save's id tree, the list's row test, the filter tree, the server's refusals and who
// may ask, and the memberships a person's save carries.
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/users/CurrentUser.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/DBClassesPersonGroupXDriver.h"
#include "residents/model/DBClassesPersonGroups.h"
#include "residents/model/Person.h"
#include "residents/model/PersonGroupXDriver.h"
#include "residents/model/PersonGroups.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/PersonGroups.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"

#include <gtest/gtest.h>

namespace {

using PersonGroups::TPersonGroupType;

// The tests compare three views of the same data: what the client's objects hold, what the journal
// says was requested, and what the server's database contains. The client's caches outlive a
// single test, so they are emptied on both sides of each one.
class PersonGroupsModel : public ::testing::Test, public TDataModuleFixture
{
protected:
    PersonGroupsModel()
    {
        RegisterPersonClasses();
        SeedDemo();
        server::grantPrivileges(Db(), Harness.UserId(),
                                {server::ResidentsTag, server::PersonGroupTypesTag, server::PersonGroupsTag});
        // A group left over from an earlier test would answer a read without a request and spoil
        // the counts of GroupReads().
        PersonGroups::ClearPersonGroupCaches();
    }
    ~PersonGroupsModel() override { PersonGroups::ClearPersonGroupCaches(); }

    server::Database &Db() { return Harness.Server().database(); }
    // Goes straight to the server's database, past the client's cache and the journal. It can
    // therefore check a result without changing the number of requests a test counts.
    qint64 Scalar(const QString &aSql, const QList<server::SqlValue> &aParams = {})
    {
        return server::toInt64(Db().scalar(aSql, aParams));
    }
    // The slash at the end keeps reads of TPersonGroupType out of the count, as that name begins
    // with the same letters.
    int GroupReads() const { return Requests("GetObject/PersonGroups.TPersonGroup/").size(); }
    // A demo group with members, and one without.
    int GroupWithMembers()
    {
        // The id is taken from a membership row, so the group is certain to have at least one
        // member.
        return static_cast<int>(Scalar(QStringLiteral("SELECT PersonGroup_ID FROM person_group_x_driver LIMIT 1")));
    }
    // The lowest id is also the type named "Grupy ulgowe", which two tests below rely on.
    int FirstType() { return static_cast<int>(Scalar(QStringLiteral("SELECT MIN(ID) FROM person_group_types"))); }
};

TEST_F(PersonGroupsModel, ASecondReadOfTheSameIdAsksTheServerNothingAndKeepsWhatItRead)
{
    const int id = GroupWithMembers();
    ASSERT_GT(id, 0);
    const std::unique_ptr<PersonGroups::TPersonGroup> first = Create<PersonGroups::TPersonGroup>();
    ASSERT_TRUE(first->ReadFromDatabase(id));
    // The first read must reach the server once; this is the base for the unchanged number after
    // the second read.
    EXPECT_EQ(GroupReads(), 1);
    const QString name = first->Name();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_GT(first->GroupType_ID(), 0);

    // Changed on the server meanwhile: the run keeps the copy it read.
    Db().query(QStringLiteral("UPDATE person_groups SET name = 'Zmieniona' WHERE id = ?1"), {qint64(id)});
    // A new object, so the old name can come only from the shared cache and not from fields read
    // earlier.
    const std::unique_ptr<PersonGroups::TPersonGroup> second = Create<PersonGroups::TPersonGroup>();
    ASSERT_TRUE(second->ReadFromDatabase(id));
    EXPECT_EQ(GroupReads(), 1);
    EXPECT_EQ(second->Name(), name);
    EXPECT_EQ(second->Id(), id);

    // An id the server does not have: an empty item, read again next time.
    const std::unique_ptr<PersonGroups::TPersonGroup> missing = Create<PersonGroups::TPersonGroup>();
    // True says that the read went through, not that something was found. A caller has to look at
    // Id(), which stays 0 for an unknown id.
    EXPECT_TRUE(missing->ReadFromDatabase(9999));
    EXPECT_EQ(missing->Id(), 0);
    // Misses are kept out of the cache; otherwise a group created later under that id would stay
    // invisible for the rest of the run.
    EXPECT_FALSE(PersonGroups::PersonGroupCache().Contains(9999));
}

TEST_F(PersonGroupsModel, ANewGroupTakesItsIdFromTheSavesIdTreeAndEntersTheCache)
{
    const std::unique_ptr<PersonGroups::TPersonGroup> group = Create<PersonGroups::TPersonGroup>();
    group->SetGroupType_ID(FirstType());
    group->SetName(QStringLiteral("Rada osiedla"));
    group->SetDescription(QStringLiteral("Członkowie rady"));
    group->SetTopOfList(true);
    ASSERT_TRUE(group->WriteToDatabase());
    ASSERT_GT(group->Id(), 0);
    // Asks the database for the flag by id and name together, so the row must carry the new id,
    // the name and the flag at once.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TopOfList FROM person_groups WHERE id = ?1 AND name = 'Rada osiedla'"),
                     {qint64(group->Id())}),
              1);
    // The save itself puts the group into the cache, without a read in between. The lookup by the
    // new id works only if the id was taken over first.
    ASSERT_TRUE(PersonGroups::PersonGroupCache().Contains(group->Id()));
    EXPECT_EQ(PersonGroups::PersonGroupCache().Find(group->Id())->Name(), QStringLiteral("Rada osiedla"));

    // Read back from the cache: no request.
    Harness.ClearJournal();
    const std::unique_ptr<PersonGroups::TPersonGroup> read = Create<PersonGroups::TPersonGroup>();
    ASSERT_TRUE(read->ReadFromDatabase(group->Id()));
    EXPECT_EQ(read->Description(), QStringLiteral("Członkowie rady"));
    EXPECT_EQ(GroupReads(), 0);

    // Unchanged: nothing is sent, and the answer is True.
    read->SetChanged(false);
    ASSERT_TRUE(read->WriteToDatabase());
    // The True of the write does not prove that a request was made, so the journal is checked as
    // well.
    EXPECT_TRUE(Requests("SetPersonGroup").isEmpty());
}

TEST_F(PersonGroupsModel, TheServerRefusesWhatItsDataForbidAndTheClientSaysWhy)
{
    // Each case breaks one rule and keeps the rest in order: a name already in use, a name of
    // blanks, a type that does not exist. The reason text then shows which rule refused it.
    struct Case
    {
        const char *name;
        int type; // -1: the demo's first type
        const char *reason;
    };
    const Case cases[] = {
        {"Seniorzy", -1, "jest już użyta"},
        {"   ", -1, "nie może być pusta"},
        {"Nowa grupa", 777, "Nie ma typu grupy"},
    };
    for (const Case &c : cases) {
        // The cases share one message list. Without clearing it, the check for exactly one error
        // would fail from the second case on.
        Messages.Errors.clear();
        const std::unique_ptr<PersonGroups::TPersonGroup> group = Create<PersonGroups::TPersonGroup>();
        // A negative type is replaced by a real one, so the first two cases can fail through their
        // name alone.
        group->SetGroupType_ID(c.type < 0 ? FirstType() : c.type);
        group->SetName(QString::fromUtf8(c.name));
        EXPECT_FALSE(group->WriteToDatabase()) << c.name;
        // A refused save must leave the object new. With an id set, a later save would look like a
        // change to an existing group.
        EXPECT_EQ(group->Id(), 0) << c.name;
        ASSERT_EQ(Messages.Errors.size(), 1) << c.name;
        EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Nieudana próba zapisu!"))) << c.name;
        EXPECT_TRUE(Messages.Errors.first().contains(QString::fromUtf8(c.reason)))
            << Messages.Errors.first().toStdString();
    }
}

TEST_F(PersonGroupsModel, AGroupWithMembersCannotBeDeletedOneWithoutCan)
{
    using DBClassesPersonGroups::TDBPersonGroup;
    const int withMembers = GroupWithMembers();
    // A one-row set with nothing but the ID column is enough for this form of the check; the
    // answer about members has to come from the server.
    TClientDataSet row;
    row.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    row.CreateDataSet();
    row.Append();
    row.FieldByName(QStringLiteral("ID")).SetAsInteger(withMembers);
    row.Post();
    EXPECT_FALSE(TDBPersonGroup::CanDeleteFromDatabase(&row, DataModule.get()));

    // This object is never read or filled. The delete works on the id passed in, so one object can
    // serve for several groups.
    const std::unique_ptr<PersonGroups::TPersonGroup> prototype = Create<PersonGroups::TPersonGroup>();
    EXPECT_FALSE(prototype->DeleteFromDatabase(withMembers, DataModule.get()));
    // Exactly one message for the two calls so far: the question whether a group can be deleted
    // stays silent, and only the attempted delete reports the refusal.
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().contains(QStringLiteral("Grupa ma członków")))
        << Messages.Errors.first().toStdString();
    // The refusal must also leave the row in place, which the client's False alone would not show.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups WHERE id = ?1"), {qint64(withMembers)}), 1);

    // A type some group has cannot go either; an empty new group can.
    const std::unique_ptr<TPersonGroupType> type = Create<TPersonGroupType>();
    ASSERT_TRUE(type->ReadFromDatabase(FirstType()));
    EXPECT_FALSE(DBClassesPersonGroups::TDBPersonGroupType::CanDeleteFromDatabase(type.get(), DataModule.get()));
    const std::unique_ptr<PersonGroups::TPersonGroup> empty = Create<PersonGroups::TPersonGroup>();
    // A group made here cannot have members yet, so it gives the opposite answer to the same
    // check.
    empty->SetGroupType_ID(FirstType());
    empty->SetName(QStringLiteral("Pusta"));
    ASSERT_TRUE(empty->WriteToDatabase());
    EXPECT_TRUE(TDBPersonGroup::CanDeleteFromDatabase(empty.get(), DataModule.get()));
    EXPECT_TRUE(prototype->DeleteFromDatabase(empty->Id(), DataModule.get()));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups WHERE id = ?1"), {qint64(empty->Id())}), 0);
    // A protected group refuses too, members or not.
    EXPECT_FALSE(prototype->DeleteFromDatabase(
        static_cast<int>(Scalar(QStringLiteral("SELECT id FROM person_groups WHERE ReadOnly = 1"))), DataModule.get()));
}

TEST_F(PersonGroupsModel, TheListsRowTestRefusesProtectedAndPopulatedRows)
{
    struct Case
    {
        bool readOnly;
        int count; // -1: no "_Count" column
        bool expected;
    };
    // Either reason is enough to refuse: a protected row fails with a count of 0, and an
    // unprotected one fails with 3 members. Without the count column the protection alone decides,
    // so {false, -1} is allowed and {true, -1} is not.
    const Case cases[] = {{true, 0, false}, {false, 3, false}, {false, 0, true}, {false, -1, true}, {true, -1, false}};
    for (const Case &c : cases) {
        TClientDataSet rows;
        rows.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
        rows.FieldDefs().Add(QStringLiteral("ReadOnly"), TFieldType::ftBoolean);
        // Columns have to be defined before CreateDataSet(), so the case without a count is built
        // by leaving the column out, not by leaving it empty.
        if (c.count >= 0)
            rows.FieldDefs().Add(QStringLiteral("_Count"), TFieldType::ftInteger);
        rows.CreateDataSet();
        rows.Append();
        rows.FieldByName(QStringLiteral("ID")).SetAsInteger(5);
        rows.FieldByName(QStringLiteral("ReadOnly")).SetAsBoolean(c.readOnly);
        if (c.count >= 0)
            rows.FieldByName(QStringLiteral("_Count")).SetAsInteger(c.count);
        rows.Post();
        EXPECT_EQ(Create<PersonGroups::TPersonGroup>()->CanDeleteFromDatabase(&rows), c.expected)
            << c.readOnly << " " << c.count;
        // The same row goes to the type's check, since both lists are expected to follow the same
        // rule.
        EXPECT_EQ(Create<TPersonGroupType>()->CanDeleteFromDatabase(&rows), c.expected) << c.readOnly << " " << c.count;
    }
    // Without a data set there is no row to judge, and the answer is a refusal instead of a crash.
    EXPECT_FALSE(Create<PersonGroups::TPersonGroup>()->CanDeleteFromDatabase(nullptr));
}

TEST_F(PersonGroupsModel, TheFilterTreeHoldsOneEntryPerTypeAndStandsWithoutTypes)
{
    // Builds a new tree on each call and checks the fixed part, "wszystkie" with "Typ Grupy" below
    // it, before returning the type entries. It uses EXPECT because GoogleTest's ASSERT macros
    // need a function that returns nothing.
    const auto typeEntries = [this]() {
        TFilterList tree;
        Create<PersonGroups::TPersonGroup>()->Filters(&tree, {}, DataModule.get());
        EXPECT_EQ(tree.Count(), 1);
        const TFilter *all = tree[0];
        EXPECT_EQ(all->Caption, QStringLiteral("wszystkie"));
        EXPECT_TRUE(all->Filter.isEmpty());
        EXPECT_EQ(all->Children().Count(), 1);
        const TFilter *byType = all->Children()[0];
        EXPECT_EQ(byType->Id, 4);
        EXPECT_EQ(byType->Caption, QStringLiteral("Typ Grupy"));
        QStringList entries;
        for (const auto &entry : byType->Children())
            entries << entry->Caption + QLatin1Char('|') + entry->Filter;
        return entries;
    };
    const QStringList withTypes = typeEntries();
    // The number is compared with the table and not with a constant, so the demo's types may
    // change without breaking the test.
    ASSERT_EQ(withTypes.size(), Scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_types")));
    EXPECT_TRUE(withTypes.contains(QStringLiteral("Grupy ulgowe|GroupType_ID=%1").arg(FirstType())))
        << withTypes.join(u',').toStdString();

    Db().exec(QStringLiteral("DELETE FROM person_group_types"));
    // The helper has run its checks of the two upper entries again at this point, so an empty
    // result means that only the types are gone.
    EXPECT_TRUE(typeEntries().isEmpty());
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(PersonGroupsModel, TheCountsAndPagesFollowTheSearchAndTheFilter)
{
    using DBClassesPersonGroups::TDBPersonGroup;
    const int type = FirstType();
    const qint64 ofType = Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups WHERE GroupType_ID = ?1"), {type});
    // More than one group of the type is needed, or a count that merely finds something could pass
    // for a working filter.
    ASSERT_GT(ofType, 1);
    EXPECT_EQ(TDBPersonGroup::Count(DataModule.get(), QString(), QString()),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM person_groups")));
    EXPECT_EQ(TDBPersonGroup::Count(DataModule.get(), QString(), QStringLiteral("GroupType_ID=%1").arg(type)), ofType);
    // The search narrows by text while the filter stays empty, so each of the two arguments is
    // checked without the other.
    EXPECT_EQ(TDBPersonGroup::Count(DataModule.get(), QStringLiteral("Senior"), QString()), 1);
    EXPECT_EQ(DBClassesPersonGroups::TDBPersonGroupType::Count(DataModule.get(), QString()),
              Scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_types")));
    // An empty search is sent as "@search=" with nothing after it.
    EXPECT_TRUE(Requests("PersonGroupTypeCount").last().body.contains("\"@search=\""));

    // The protected group marked to be shown first leads the page; each row counts its members.
    TClientDataSet page;
    DataModule->DataSetFromJSON(
        page, QStringLiteral("GetPersonGroupPagination"),
        QJsonArray::fromStringList(DBClassesPersonGroups::PageParams(QString(), 1, 20, QString(), QString())));
    // The next check reads the current row, so an empty page has to stop the test first.
    ASSERT_FALSE(page.IsEmpty());
    EXPECT_TRUE(page.FieldByName(QStringLiteral("TopOfList")).AsBoolean());
    // "_Count" is the column that the list's row test uses to refuse a delete. A wrong number here
    // would offer or forbid the deletion of the wrong groups.
    for (page.First(); !page.Eof(); page.Next())
        EXPECT_EQ(page.FieldByName(QStringLiteral("_Count")).AsInteger(),
                  Scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_x_driver WHERE PersonGroup_ID = ?1"),
                         {qint64(page.FieldByName(QStringLiteral("ID")).AsInteger())}));
}

TEST_F(PersonGroupsModel, AMembershipRowMapsDriverIdToPersonIdUnchanged)
{
    const qint64 person = Scalar(QStringLiteral("SELECT Driver_ID FROM person_group_x_driver ORDER BY ID LIMIT 1"));
    ASSERT_TRUE(DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_PersonGroupXDriver_GetAll"),
                                           QStringLiteral("@Driver_ID=%1").arg(person), 1, true));
    // A reference to the data module's set number 1, not a copy. It must not be used after
    // StoredProcClose(1) below.
    TClientDataSet &rows = *DataModule->CustomDataSet(1);
    ASSERT_FALSE(rows.IsEmpty());
    const std::unique_ptr<TPersonGroupXDriver> membership = Create<TPersonGroupXDriver>();
    TDBPersonGroupXDriver::ReadFromDataSet(*membership, rows);
    EXPECT_EQ(membership->Person_ID(), person);
    EXPECT_EQ(membership->PersonGroup_ID(), rows.FieldByName(QStringLiteral("PersonGroup_ID")).AsInteger());
    EXPECT_GT(membership->Id(), 0);
    // Filling the object from a row must not count as an edit, or a membership that was merely
    // read would look as if it needed saving.
    EXPECT_FALSE(membership->AnyChanged());
    DataModule->StoredProcClose(1);

    // Its transactional write sends nothing and answers False: the person's save carries it.
    Harness.ClearJournal();
    int index = 0;
    // Marks the membership as changed, so that the missing request below cannot be explained by
    // there being nothing to save.
    membership->SetChanged(true);
    EXPECT_FALSE(membership->WriteToDatabase(index, QString()));
    EXPECT_EQ(Harness.RequestCount(), 0);
}

TEST_F(PersonGroupsModel, AMembershipSavedWithItsPersonShowsAmongTheGroupsMembers)
{
    // Picks a resident without memberships, which lets the last check of this test expect exactly
    // one row.
    const qint64 personId = Scalar(QStringLiteral("SELECT id FROM persons WHERE person_type_id = 60 AND id NOT IN"
                                                  " (SELECT Driver_ID FROM person_group_x_driver) LIMIT 1"));
    const int group = static_cast<int>(Scalar(QStringLiteral("SELECT id FROM person_groups WHERE name = 'Studenci'")));
    std::unique_ptr<TPerson> person = Create<TPerson>();
    person->SetdmMain(DataModule.get());
    ASSERT_TRUE(person->ReadFromDatabase(static_cast<int>(personId)));
    std::unique_ptr<TPersonGroupXDriver> membership =
        Create<TPersonGroupXDriver>(static_cast<TDatabaseItem *>(person.get()));
    // The membership takes the person's id from the object just read, so the person has to be
    // loaded before this point.
    membership->SetPerson_ID(person->Id());
    membership->SetPersonGroup_ID(group);
    // The list takes over ownership in the next step and leaves the unique_ptr empty. This plain
    // pointer stays usable as long as the person and its list do.
    TPersonGroupXDriver *added = membership.get();
    person->PersonGroupXDriverList()->Add(std::move(membership));
    ASSERT_TRUE(person->WriteToDatabase());
    // The membership made no request of its own: its id was filled in by the person's save, which
    // shows that the answer was carried back into the list's object.
    EXPECT_GT(added->Id(), 0);

    // Asks the server from the group's side, so the membership has to be stored and not just
    // present in the person's list.
    const std::unique_ptr<TClientDataSet> members = PersonGroups::TPersonGroup::GetAllInGroup(group, DataModule.get());
    bool found = false;
    for (members->First(); !members->Eof(); members->Next())
        found = found || members->FieldByName(QStringLiteral("PersonID")).AsInteger() == personId;
    EXPECT_TRUE(found);
    // The group now has a member: the server refuses its delete.
    const std::unique_ptr<PersonGroups::TPersonGroup> withMember = Create<PersonGroups::TPersonGroup>();
    ASSERT_TRUE(withMember->ReadFromDatabase(group));
    EXPECT_FALSE(DBClassesPersonGroups::TDBPersonGroup::CanDeleteFromDatabase(withMember.get(), DataModule.get()));
    // One row means that the save neither lost the membership nor stored it twice.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_x_driver WHERE Driver_ID = ?1"), {personId}), 1);
}

TEST_F(PersonGroupsModel, OnlyTheHoldersOfAListsPrivilegeSaveItsEntriesTheResidentDeskReadsThem)
{
    // This user gets the residents' privilege but not the two for groups and group types that the
    // fixture grants to its own user.
    const qint64 clerk = server::addDemoUser(Harness.Server(), QStringLiteral("kasia"), QStringLiteral("kasia-haslo-1"),
                                             QStringLiteral("Kasia"), {43000, server::ResidentsTag});
    ASSERT_GT(clerk, 0);
    // From here on the client works as this user. The reads below must succeed and the save must
    // fail under the same login.
    SetCurrentUser(NewUser(QStringLiteral("kasia"), QStringLiteral("kasia-haslo-1")));
    const std::unique_ptr<TPersonGroupType> type = Create<TPersonGroupType>();
    ASSERT_TRUE(type->ReadFromDatabase(FirstType()));
    EXPECT_EQ(type->Name(), QStringLiteral("Grupy ulgowe"));
    EXPECT_GT(DBClassesPersonGroups::TDBPersonGroupType::Count(DataModule.get(), QString()), 0);

    const std::unique_ptr<TPersonGroupType> added = Create<TPersonGroupType>();
    added->SetName(QStringLiteral("Nie wolno"));
    EXPECT_FALSE(added->WriteToDatabase());
    // Checks the table itself: a False from the save would not tell whether the server had stored
    // the type before it answered.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM person_group_types WHERE Name = 'Nie wolno'")), 0);
}

} // namespace
