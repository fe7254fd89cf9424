// Object caches, the registry of current list items, privileges and the list-page contract.
#include "core/objects/BaseGUICommunication.h"
#include "core/objects/BasicClasses.h"
#include "core/util/GlobalList.h"
#include "core/util/GlobalObjects.h"
#include "core/util/VQPrivilagesUtil.h"
#include "platform/seam/Seam.h"
#include "core/app/Globals.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A minimal database item with one integer property. The static count rises in the constructor and
// falls in the destructor, so a test can tell an item that was freed from one that leaked or was
// kept.
class TCachedItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCachedItem)

public:
    enum TIntegerIndex
    {
        intKind,
        intCount
    };
    static int Alive;
    ~TCachedItem() override { --Alive; }
    int Kind() const { return GetIntegerProperty(intKind); }

protected:
    TCachedItem() { ++Alive; }
    // intCount is the array's length only because it stands last in an enumeration counted from
    // zero; a new index has to go before it.
    void InitPropertyArrays() override { SetPropertyArrayLength(diptInteger, intCount); }
};
int TCachedItem::Alive = 0;
IMPLEMENT_PERSISTENT_CLASS(TCachedItem, TDatabaseItem, "GlobalListTest")

std::unique_ptr<TCachedItem> Item(int aId, int aKind = 0)
{
    auto item = Create<TCachedItem>();
    item->SetId(aId);
    item->SetIntegerProperty(TCachedItem::intKind, aKind);
    return item;
}

// Answers which action ran last. An empty Tag means that none has been executed.
class TTestActions : public IMainWindowActions
{
public:
    std::optional<int> Tag;
    std::optional<int> LastExecutedActionTag() const override { return Tag; }
};

class TTestPrivileges : public IUserPrivileges
{
public:
    bool LoggedIn = true;
    std::map<int, bool> ReadOnly;
    bool IsLoggedIn() const override { return LoggedIn; }
    // Three answers are possible: an empty one when the user has no privilege for the tag, false
    // for a privilege with write access, and true for a read-only one.
    std::optional<bool> PrivilegeReadOnly(int aTag) const override
    {
        const auto it = ReadOnly.find(aTag);
        return it == ReadOnly.end() ? std::nullopt : std::optional<bool>(it->second);
    }
};

// Installs both answers for one test.
class TPrivilegeScope
{
public:
    TTestActions Actions;
    TTestPrivileges Privileges;

private:
    // The guards hold the addresses of the two members above, which must stay declared first so
    // that they outlive the guards.
    const TSeamGuard<const IMainWindowActions *> FActions{&SetMainWindowActions, &Actions};
    const TSeamGuard<const IUserPrivileges *> FPrivileges{&SetUserPrivileges, &Privileges};
};

// A list page whose insert, edit and delete permissions depend only on IsReadOnly, and which
// counts its edits so that a double click can be observed.
class TTestCommunication : public TBaseGUICommunication
{
public:
    int Edits = 0;
    bool InsertNew() override { return false; }
    bool EditItem() override
    {
        ++Edits;
        return true;
    }
    void ShowItemProperty() override {}
    bool Delete() override { return false; }
    bool CanInsertNew() override { return !IsReadOnly(); }
    bool CanEditItem() override { return !IsReadOnly(); }
    bool CanDeleteItem() override { return !IsReadOnly(); }
    bool CanShowItemProperty() override { return true; }
    bool CanShowChangeCompanyPanel() override { return false; }
    QString GetReloadListParams() override { return QString(); }
};

} // namespace

TEST(GlobalList, FindAndReuseByIdWhenTheListTakesTheItem)
{
    TCachedItem::Alive = 0;
    {
        // The inner block ends the life of the cache and of the item still held by the caller, so
        // that the zero count after it proves nothing leaked.
        TObjectList<TCachedItem> cache;
        cache.Add(Item(1));
        EXPECT_EQ(FindItemById(&cache, 1), cache.Items(0));
        EXPECT_EQ(FindItemById(&cache, 2), nullptr);
        EXPECT_EQ(FindItemById<TCachedItem>(nullptr, 1), nullptr);

        std::unique_ptr<TCachedItem> again = Item(1);
        // The pointer is passed by reference because the call may empty it. Id 1 is already
        // cached, so the cached object is returned and the newcomer destroyed, which leaves one
        // item alive.
        EXPECT_EQ(AddOrReuseItem(&cache, again), cache.Items(0));
        EXPECT_EQ(again, nullptr); // freed
        EXPECT_EQ(TCachedItem::Alive, 1);

        std::unique_ptr<TCachedItem> fresh = Item(2);
        TCachedItem *raw = fresh.get();
        // Id 2 is new, so the list takes ownership and the same object is returned; the raw
        // pointer was saved beforehand because the smart pointer ends up empty.
        EXPECT_EQ(AddOrReuseItem(&cache, fresh), raw);
        EXPECT_EQ(cache.Items(1), raw); // taken over
        EXPECT_EQ(fresh, nullptr);

        std::unique_ptr<TCachedItem> kept = Item(3);
        // The type is spelled out because it cannot be deduced from nullptr.
        EXPECT_EQ(AddOrReuseItem<TCachedItem>(nullptr, kept), kept.get());
        EXPECT_NE(kept, nullptr); // no list: still the caller's
    }
    EXPECT_EQ(TCachedItem::Alive, 0);
}

TEST(GlobalList, ReuseWithoutTakingTheItemAppendsACopy)
{
    TObjectList<TCachedItem> cache;
    cache.Add(Item(1));
    std::unique_ptr<TCachedItem> same = Item(1);
    // Passing a raw pointer leaves ownership with the caller, so a match returns the cached item
    // and the argument is not freed.
    EXPECT_EQ(AddOrReuseItem(&cache, same.get()), cache.Items(0));

    // The kind 7 shows that the copy carries the item's properties and not just its id. The
    // returned pointer is the caller's own object here, so it must not be taken for one that the
    // cache keeps alive.
    std::unique_ptr<TCachedItem> other = Item(2, 7);
    EXPECT_EQ(AddOrReuseItem(&cache, other.get()), other.get()); // the argument, not the copy
    ASSERT_EQ(cache.Count(), 2);
    EXPECT_NE(cache.Items(1), other.get());
    EXPECT_EQ(cache.Items(1)->Kind(), 7);
}

// The program's caches of dictionary entries and LPC parameter rows, with their own matchers:
// entries by id and kind together, rows by id.
class GlobalCaches : public TServerGlobalsFixture
{
};

TEST_F(GlobalCaches, DictionaryEntriesMatchOnIdAndKindTogether)
{
    const auto entry = [](int aId, TBasicParamKind aKind) {
        std::unique_ptr<TBasicParam> item = TBasicParam::New(aKind);
        item->SetId(aId);
        return item;
    };
    std::unique_ptr<TBasicParam> payment = entry(5, bpkPaymentType);
    TBasicParam *const cached = AddOrReuseBasicParam(payment);
    EXPECT_EQ(payment, nullptr); // the cache took it over
    EXPECT_EQ(FindBasicParam(5, bpkPaymentType), cached);
    EXPECT_EQ(FindBasicParam(5, bpkBusType), nullptr) << "same id, another kind";
    EXPECT_EQ(FindBasicParam(6, bpkPaymentType), nullptr) << "same kind, another id";

    // The same id under another kind is a separate entry, so the cache grows to two. A lookup by
    // id alone would have returned the payment type and freed this one.
    std::unique_ptr<TBasicParam> otherKind = entry(5, bpkBusType);
    TBasicParam *const second = AddOrReuseBasicParam(otherKind);
    EXPECT_NE(second, cached);
    EXPECT_EQ(BasicParamCache()->Count(), 2);
    std::unique_ptr<TBasicParam> again = entry(5, bpkPaymentType);
    EXPECT_EQ(AddOrReuseBasicParam(again), cached);
    EXPECT_EQ(again, nullptr); // the newcomer is freed, the cached entry survives
    EXPECT_EQ(BasicParamCache()->Count(), 2);
}

TEST_F(GlobalCaches, LPCParameterRowsMatchOnId)
{
    const auto row = [](int aId) {
        std::unique_ptr<TLPCParameter> item = Create<TLPCParameter>();
        item->SetId(aId);
        return item;
    };
    std::unique_ptr<TLPCParameter> first = row(301);
    TLPCParameter *const cached = AddOrReuseLPCParameter(first);
    EXPECT_EQ(FindLPCParameter(301), cached);
    EXPECT_EQ(FindLPCParameter(302), nullptr);
    // The second row with id 301 is freed in favour of the cached one, so after row 302 is added
    // the count is two, not three.
    std::unique_ptr<TLPCParameter> again = row(301);
    EXPECT_EQ(AddOrReuseLPCParameter(again), cached);
    EXPECT_EQ(again, nullptr);
    std::unique_ptr<TLPCParameter> other = row(302);
    TLPCParameter *const second = AddOrReuseLPCParameter(other);
    EXPECT_EQ(FindLPCParameter(302), second);
    EXPECT_EQ(LPCParameterCache()->Count(), 2);
}

TEST(GlobalObjects, RegistryKeepsOneRecordPerViewAndClass)
{
    // The registry is global to the process, so it is emptied first in case another test has left
    // records in it.
    ClearGlobalDatabaseItems();
    SetGlobalDatabaseItem("Mieszkańcy", "TPerson", 1);
    SetGlobalDatabaseItem("Mieszkańcy", "TPerson", 2);
    // The class name is compared with case: "TPerson" was set twice and keeps one record with the
    // later id 2, while "tperson" gets a record of its own at index 1.
    SetGlobalDatabaseItem("Mieszkańcy", "tperson", 3);
    ASSERT_EQ(GlobalDatabaseItemList().size(), 2u);
    EXPECT_EQ(GlobalDatabaseItemList()[0].ID, 2);
    int index = -1;
    EXPECT_TRUE(FindGlobalDatabaseItem("Mieszkańcy", "tperson", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(FindGlobalDatabaseItem("Karty", "TPerson", index));
    ClearGlobalDatabaseItems();
    EXPECT_TRUE(GlobalDatabaseItemList().empty());
}

TEST(Privileges, ReadOnlyOnlyForAReadOnlyPrivilegeOfTheLastAction)
{
    EXPECT_FALSE(CurrentActionReadOnly()); // nothing installed
    TPrivilegeScope scope;
    // Tag 10 has a read-only privilege, 11 a writable one and 12 none. Read-only results only when
    // a user is logged in, an action has run and its privilege says so; in the other cases below
    // the answer is false.
    scope.Privileges.ReadOnly = {{10, true}, {11, false}};
    EXPECT_FALSE(CurrentActionReadOnly()); // no action executed yet
    scope.Actions.Tag = 12;
    EXPECT_FALSE(CurrentActionReadOnly()); // no privilege for the action
    scope.Actions.Tag = 11;
    EXPECT_FALSE(CurrentActionReadOnly());
    scope.Actions.Tag = 10;
    EXPECT_TRUE(CurrentActionReadOnly());
    // The tag is still 10, so the login alone changes the answer.
    scope.Privileges.LoggedIn = false;
    EXPECT_FALSE(CurrentActionReadOnly());
}

TEST(BaseGUICommunication, DefaultsReadOnlyAndDoubleClick)
{
    TTestCommunication communication;
    EXPECT_TRUE(communication.CloseAllDatasetsOnReload);
    EXPECT_FALSE(communication.ReloadListAfterEdit);
    EXPECT_EQ(communication.ActiveFilterAfterInsert, 0);
    EXPECT_FALSE(communication.CanDo());
    // A double click on the list goes to EditItem. No privileges are installed yet, so nothing
    // makes the page read-only.
    communication.ListDblClick();
    EXPECT_EQ(communication.Edits, 1);

    TPrivilegeScope scope;
    scope.Privileges.ReadOnly = {{4, true}};
    // The page was created before the scope and no method of it is called in between: permissions
    // are worked out at each query from the last action's tag. Tag 4 is read-only, and tag 5 has
    // no privilege and so allows editing.
    scope.Actions.Tag = 4;
    EXPECT_FALSE(communication.CanEditItem());
    scope.Actions.Tag = 5;
    EXPECT_TRUE(communication.CanEditItem());
}

TEST(BaseGUICommunication, OwnedCompanyIsFreedWithThePage)
{
    TCachedItem::Alive = 0;
    std::unique_ptr<TCachedItem> shared = Item(1);
    {
        TTestCommunication communication;
        // A raw pointer is only borrowed, while the unique_ptr passed below hands ownership to the
        // page. ActiveCompanyOwner tells the two apart.
        communication.SetActiveCompany(shared.get());
        EXPECT_FALSE(communication.ActiveCompanyOwner());
        communication.SetActiveCompany(Item(2));
        EXPECT_TRUE(communication.ActiveCompanyOwner());
        EXPECT_EQ(communication.ActiveCompany()->Id(), 2);
        // Replacing the borrowed company did not free it, so both items are alive.
        EXPECT_EQ(TCachedItem::Alive, 2);
    }
    EXPECT_EQ(TCachedItem::Alive, 1); // the shared one is the caller's
}
