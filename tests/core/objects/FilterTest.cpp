// The filter model that data objects fill and list frames show.
#include "core/objects/Filter.h"
#include "platform/exceptions/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Builds a detached entry whose ownership passes to the list it is added to. The filter text is
// derived from the ID, so ID 31 gives GetBlock=31.
std::unique_ptr<TFilter> Entry(const QString &aCaption, int aId, int aGroup = 0)
{
    auto filter = std::make_unique<TFilter>();
    filter->Caption = aCaption;
    filter->Filter = QStringLiteral("GetBlock=%1").arg(aId);
    filter->Id = aId;
    filter->Group = aGroup;
    return filter;
}

} // namespace

TEST(Filter, NewAndClearedEntries)
{
    TFilter filter;
    EXPECT_EQ(filter.Id, -1);
    EXPECT_EQ(filter.Children().Count(), 0);

    filter.Caption = "Aktywne";
    filter.Filter = "GetBlock=0";
    filter.Group = 2;
    filter.IsDefault = true;
    filter.Tag = 5;
    filter.Children().Add(Entry("dziecko", 1));
    filter.Clear();
    EXPECT_TRUE(filter.Caption.isEmpty());
    EXPECT_TRUE(filter.Filter.isEmpty());
    // Clearing returns the ID to -1, the value of a new entry, not to 0.
    EXPECT_EQ(filter.Id, -1);
    EXPECT_EQ(filter.Group, 0);
    EXPECT_FALSE(filter.IsDefault);
    EXPECT_EQ(filter.Children().Count(), 0);
    EXPECT_EQ(filter.Tag, 5); // tags are the builder's
}

TEST(Filter, AssignCopiesTheTreeButNotTheTags)
{
    TFilter source;
    source.Caption = "Kierowcy";
    source.Id = 3;
    source.Group = 1;
    source.IsDefault = true;
    source.Tag1 = 9;
    source.Children().Add(Entry("Zablokowani", 31));
    // A second level of children, so that a copy stopping at the first level would be noticed.
    source.Children().GetItem(0)->Children().Add(Entry("Od dziś", 311));

    TFilter copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.Caption, "Kierowcy");
    EXPECT_EQ(copy.Id, 3);
    EXPECT_EQ(copy.Group, 1);
    EXPECT_TRUE(copy.IsDefault);
    EXPECT_EQ(copy.Tag1, 0);
    ASSERT_EQ(copy.Children().Count(), 1);
    EXPECT_NE(copy.Children().GetItem(0), source.Children().GetItem(0)); // deep, not shared
    EXPECT_EQ(copy.Children().GetItem(0)->Children().GetItem(0)->Id, 311);
    EXPECT_THROW(copy.Assign(nullptr), EConvertError);

    // An entry can take the contents of one of its own children.
    copy.Assign(copy.Children().GetItem(0));
    // The source belongs to the tree being replaced, so its contents must be taken before the old
    // children are freed. The copy moves one level down: 31 becomes the root and 311 its child.
    EXPECT_EQ(copy.Id, 31);
    EXPECT_EQ(copy.Children().GetItem(0)->Id, 311);
}

TEST(Filter, ListOwnsAndFindsItsEntries)
{
    TFilterList list;
    EXPECT_EQ(list.SelectId, -1);
    list.Add(Entry("Wszyscy", 1));
    list.Add(Entry("Aktywni", 2));
    list.Insert(0, Entry("Nowi", 3));
    EXPECT_EQ(list.GetByName("Aktywni")->Id, 2);
    EXPECT_EQ(list.GetByName("aktywni"), nullptr); // exact caption only
    // Inserting at 0 gave the order 3, 1, 2, so this entry moved from index 0 to 1.
    EXPECT_EQ(list.IndexOf(list.GetByName("Wszyscy")), 1);

    std::unique_ptr<TFilter> former = list.SetItem(0, Entry("Zamiast", 4));
    EXPECT_EQ(former->Id, 3); // handed back, not freed
    // Removes the replacement with ID 4, leaving 1 and 2; index 2 is then the first invalid one.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.GetItem(2), EListError);
    EXPECT_THROW(list.Insert(5, Entry("x", 5)), EListError);

    list.SelectId = 2;
    list.IsCollapse = true;
    TFilterList copy;
    copy.SelectId = 7;
    copy.Assign(&list);
    // Assign brings over the entries but neither the selection nor the collapse state.
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.SelectId, 7); // the receiver keeps its own
    EXPECT_FALSE(copy.IsCollapse);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear drops the selection, which could name a removed entry, but leaves the collapse state
    // alone.
    EXPECT_EQ(list.SelectId, -1);
    EXPECT_TRUE(list.IsCollapse);
}
