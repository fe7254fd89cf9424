// The module catalogue document and the privilege catalogue and tree built from it.
#include "core/app/Globals.h"
#include "core/users/ModuleCatalogue.h"
#include "core/users/Users.h"

#include <gtest/gtest.h>

namespace {

// Holds near misses on purpose: another company with an application 9, an application 1 of DEMO,
// and a second DEMO entry. Tags 77 and 5 would show up if the wrong one were picked. One tag is
// written as a string, and the top module has tag 0.
const char *const TwoEntriesOfOneCode = R"({"Companies":[
    {"CompanyCode":"X","Applications":[{"Id":9,"Modules":[]}]},
    {"CompanyCode":"DEMO","Applications":[
        {"Id":1,"Modules":[{"Name":"Obca","Tag":77}]},
        {"Id":9,"Modules":[
            {"Name":"Administracja","Tag":0,"Modules":[
                {"Name":"Grupy i użytkownicy","Tag":120},
                {"Name":"Ustawienia","Tag":1000,"Modules":[{"Name":"Sesje","Tag":1005}]}]},
            {"Name":"Tessmira","Tag":"43000","Modules":[{"Name":"Mieszkańcy","Tag":43001}]}]}]},
    {"CompanyCode":"DEMO","Applications":[{"Id":9,"Modules":[{"Name":"Druga","Tag":5}]}]}]})";

// Sets the company code and the catalogue, both global, for each test and empties them afterwards
// so that nothing reaches the next test.
class PrivilegeCatalogue : public ::testing::Test
{
protected:
    PrivilegeCatalogue()
    {
        RegisterUsersClasses();
        SetCompanyCode(QStringLiteral("DEMO"));
        // The optional is dereferenced unchecked, so the document above has to stay one that
        // FromJson accepts.
        SetModuleCatalogue(*TModuleCatalogue::FromJson(TwoEntriesOfOneCode));
    }
    ~PrivilegeCatalogue() override
    {
        SetModuleCatalogue({});
        SetCompanyCode(QString());
    }
};

TEST(ModuleCatalogueDocument, RejectsWrongShapes)
{
    // One fault per text: no JSON at all, an array as root, an object for the companies, a number
    // as company code, a string as application id, a module without a name, and a fractional tag.
    for (const char *bad :
         {"", "[]", R"({"Companies":{}})", R"({"Companies":[{"CompanyCode":1}]})",
          R"({"Companies":[{"CompanyCode":"A","Applications":[{"Id":"x"}]}]})",
          R"({"Companies":[{"CompanyCode":"A","Applications":[{"Id":9,"Modules":[{"Tag":1}]}]}]})",
          R"({"Companies":[{"CompanyCode":"A","Applications":[{"Id":9,"Modules":[{"Name":"n","Tag":1.5}]}]}]})"})
        EXPECT_FALSE(TModuleCatalogue::FromJson(bad).has_value()) << bad;
    // A missing list is accepted as empty, while a list of the wrong type is refused above.
    EXPECT_TRUE(TModuleCatalogue::FromJson(R"({})")->Companies.empty());

    QByteArray deep = R"({"Companies":[{"CompanyCode":"A","Applications":[{"Id":9,"Modules":[)";
    // Forty nested modules, all closed again below. The text is well formed, so it is the depth
    // that gets it refused.
    for (int i = 0; i < 40; ++i)
        deep += R"({"Name":"n","Tag":1,"Modules":[)";
    for (int i = 0; i < 40; ++i)
        deep += "]}";
    deep += "]}]}]}";
    EXPECT_FALSE(TModuleCatalogue::FromJson(deep).has_value());
}

TEST_F(PrivilegeCatalogue, TheFirstEntryOfTheCompanyCodeGivesTheTagsDepthFirst)
{
    TDatabaseItemList privileges;
    BuildGroupPrivileges(privileges, -1);
    QList<int> tags;
    for (const TDatabaseItem *item : privileges) {
        const auto *privilege = static_cast<const TPrivilege *>(item);
        tags << privilege->PrivilegeTag();
        EXPECT_EQ(privilege->OwnerType(), potGroup);
        EXPECT_FALSE(privilege->Enabled());
    }
    // The module with tag 0 gives no privilege of its own, but its children are still visited. The
    // string "43000" arrives as a number.
    EXPECT_EQ(tags, (QList<int>{120, 1000, 1005, 43000, 43001}));

    TDatabaseItemList other;
    // With 1 the single module of DEMO's application 1 is found, whereas -1 above gave the modules
    // of application 9.
    BuildGroupPrivileges(other, 1);
    EXPECT_EQ(other.Count(), 1);
    SetCompanyCode(QStringLiteral("NONE"));
    TDatabaseItemList none;
    BuildGroupPrivileges(none, -1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(PrivilegeCatalogue, TheEditorTreeCopiesHeldPrivilegesUnderTheModuleNames)
{
    TDatabaseItemList held;
    std::unique_ptr<TPrivilege> sessions = Create<TPrivilege>();
    sessions->SetPrivilegeTag(1005);
    sessions->SetEnabled(true);
    sessions->SetReadOnly(true);
    // An outdated caption, which the tree has to replace by the module's name while it keeps the
    // two flags.
    sessions->SetCaption(QStringLiteral("stara"));
    held.Add(std::move(sessions));

    std::vector<std::unique_ptr<TPrivilegeTreeNode>> tree;
    FillPrivilegeTree(held, tree, -1);
    // An ASSERT, because the lines below index into the tree.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0]->Data->Caption(), QStringLiteral("Administracja"));
    EXPECT_EQ(tree[0]->Data->OwnerType(), potSynchro);
    // The path is Administracja, then its second child Ustawienia, then Sesje. Unlike the flat
    // list, the tree keeps the module with tag 0 as a node.
    const TPrivilege &copy = *tree[0]->Children[1]->Children[0]->Data;
    EXPECT_EQ(copy.Caption(), QStringLiteral("Sesje"));
    EXPECT_TRUE(copy.Enabled());
    EXPECT_TRUE(copy.ReadOnly());
    // Not among the held privileges, so its node is there but not enabled.
    EXPECT_FALSE(tree[1]->Children[0]->Data->Enabled());
}

} // namespace
