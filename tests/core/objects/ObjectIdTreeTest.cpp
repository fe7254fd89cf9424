// The id tree with which a save returns the ids of an item graph, and the change-list lines.
#include "core/objects/BasicClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Checks the two halves of handing back ids after a save: GetObjectIdList writes an item graph as
// a JSON tree of Tag, id, Items and Lists, and SetObjectIdFromList reads such a tree into the
// graph. Node and AddTo build the graphs, while Tree and Text build the expected or answered JSON.
// List items are matched by Tag, so SetListPositionToTag has to run before an answer is applied;
// sub-items are matched by order. The last test stands apart and covers the splitting of one
// change-list line.
class TTreeNode : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TTreeNode)

public:
    enum TDatabaseItemIndex
    {
        itemFirst,
        itemSecond,
        itemCount
    };
    enum TObjectListIndex
    {
        listFirst,
        listSecond,
        listCount
    };
    // Raised by the constructor and lowered by the destructor. It is static and carries over
    // between tests, so a test that checks it sets it to 0 before creating nodes.
    static int Alive;
    ~TTreeNode() override { --Alive; }
    // The cast is unchecked; it holds because the tests put nothing but TTreeNode objects into
    // these slots.
    TTreeNode *Sub(TDatabaseItemIndex ix) const { return static_cast<TTreeNode *>(GetDatabaseItemProperty(ix)); }
    TDatabaseItemList *List(TObjectListIndex ix) const { return GetObjectListProperty(ix); }

protected:
    TTreeNode() { ++Alive; }
};
int TTreeNode::Alive = 0;
IMPLEMENT_PERSISTENT_CLASS(TTreeNode, TDatabaseItem, "TreeTest")

// An item with two sub-item slots and two list slots (the lists left out unless asked for).
std::unique_ptr<TTreeNode> Node(int aId, bool aWithLists = false)
{
    auto node = Create<TTreeNode>();
    node->SetPropertyArrayLength(diptDatabaseItem, TTreeNode::itemCount);
    node->SetPropertyArrayLength(diptObjectList, TTreeNode::listCount);
    if (aWithLists) {
        node->CreateObjectList(TTreeNode::StaticClass(), TTreeNode::listFirst);
        node->CreateObjectList(TTreeNode::StaticClass(), TTreeNode::listSecond);
    }
    node->SetId(aId);
    return node;
}

// Returns a plain pointer for later checks. The list owns the item, so the pointer is good only
// while the item stays in the list.
TTreeNode *AddTo(TDatabaseItemList *aList, int aId)
{
    auto item = Node(aId);
    // Taken before the move, because item no longer holds the node afterwards.
    TTreeNode *raw = item.get();
    aList->Add(std::move(item));
    return raw;
}

QString Text(const QJsonObject &aObject)
{
    return QString::fromUtf8(QJsonDocument(aObject).toJson(QJsonDocument::Compact));
}

// Items and Lists are present even when empty, so a node without either must still be written with
// two empty arrays to match.
QJsonObject Tree(int aTag, int aId, const QJsonArray &aItems = {}, const QJsonArray &aLists = {})
{
    return QJsonObject{{"Tag", aTag}, {"id", aId}, {"Items", aItems}, {"Lists", aLists}};
}

} // namespace

TEST(ObjectIdTree, UnsavedItemIsEmptyObject)
{
    auto node = Node(0, true);
    // The sub-item has id 5, yet the result is a bare {}: nothing below an item with id 0 is
    // written.
    node->ReplaceDatabaseItemProperty(TTreeNode::itemFirst, Node(5).release(), true);
    EXPECT_EQ(Text(node->GetObjectIdList()), "{}");
}

TEST(ObjectIdTree, WriterLeavesOutDeletedAndAbsentItems)
{
    auto root = Node(10, true);
    root->ReplaceDatabaseItemProperty(TTreeNode::itemSecond, Node(11).release(), true);
    AddTo(root->List(TTreeNode::listFirst), 20);
    AddTo(root->List(TTreeNode::listFirst), 21)->SetDeleted(true);
    AddTo(root->List(TTreeNode::listFirst), 0);
    root->SetListPositionToTag();
    root->FreeAndNilDatabaseItemProperties(TTreeNode::itemFirst);

    // Three items went into the first list but two elements come out: the deleted one is left out,
    // the one with id 0 becomes {}. The empty second list still gets its own array, which keeps
    // list positions aligned.
    const QJsonObject expected = Tree(0, 10, {Tree(0, 11)}, {QJsonArray{Tree(0, 20), QJsonObject()}, QJsonArray()});
    EXPECT_EQ(Text(root->GetObjectIdList()), Text(expected));
}

TEST(ObjectIdTree, ListItemsMatchByTagWhateverTheOrder)
{
    TTreeNode::Alive = 0;
    {
        auto root = Node(0, true);
        TDatabaseItemList *list = root->List(TTreeNode::listSecond);
        TTreeNode *first = AddTo(list, 0);
        TTreeNode *deleted = AddTo(list, 0);
        TTreeNode *stored = AddTo(list, 33);
        TTreeNode *last = AddTo(list, 0);
        // Tags become 0, 1, 2 and 3 while all four items are undeleted, so last is matched by Tag
        // 3 although its answer comes first.
        root->SetListPositionToTag();
        deleted->SetDeleted(true);
        bool deletedFreed = false;
        // The item is freed while the answer is applied, so the test watches a flag instead of
        // touching the pointer again.
        deleted->SetOnNotifyDestroy([&deletedFreed](TDatabaseItem *) { deletedFreed = true; });

        // The server's answer lists the items in another order; the first list is empty, so the
        // answer for the second list is the second element.
        const QJsonObject answer =
            Tree(0, 7, {}, {QJsonArray(), QJsonArray{Tree(3, 103), QJsonObject(), Tree(2, 102), Tree(0, 100)}});
        root->SetObjectIdFromList(Text(answer));

        EXPECT_EQ(root->Id(), 7);
        EXPECT_TRUE(deletedFreed);
        ASSERT_EQ(list->Count(), 3);
        EXPECT_EQ(list->Items(0), first);
        EXPECT_EQ(first->Id(), 100);
        EXPECT_EQ(stored->Id(), 33); // an item that has an id keeps it
        EXPECT_EQ(last->Id(), 103);
    }
    EXPECT_EQ(TTreeNode::Alive, 0);
}

TEST(ObjectIdTree, SubItemsFollowTheWritersCompaction)
{
    auto root = Node(0);
    root->ReplaceDatabaseItemProperty(TTreeNode::itemFirst, Node(0).release(), true);
    root->ReplaceDatabaseItemProperty(TTreeNode::itemSecond, Node(0).release(), true);
    // Both sub-items have id 0; only the deleted mark keeps the first from taking 51.
    root->Sub(TTreeNode::itemFirst)->SetDeleted(true);

    // The writer sent only the second sub-item, so the first answer element is the second's.
    root->SetObjectIdFromList(Text(Tree(0, 1, {Tree(0, 51)})));
    EXPECT_EQ(root->Sub(TTreeNode::itemFirst)->Id(), 0);
    EXPECT_EQ(root->Sub(TTreeNode::itemSecond)->Id(), 51);

    // The same with an empty slot in front.
    auto other = Node(0);
    other->ReplaceDatabaseItemProperty(TTreeNode::itemSecond, Node(0).release(), true);
    other->SetObjectIdFromList(Text(Tree(0, 1, {Tree(0, 61)})));
    EXPECT_EQ(other->Sub(TTreeNode::itemSecond)->Id(), 61);
}

TEST(ObjectIdTree, ForeignOrDeletedTreesChangeNothing)
{
    auto root = Node(0, true);
    root->SetTag(2);
    root->SetObjectIdFromList(Text(Tree(1, 9)));
    EXPECT_EQ(root->Id(), 0);

    // The tag now equals the answer's, so the deleted mark alone must stop the id.
    root->SetTag(1);
    root->SetDeleted(true);
    root->SetObjectIdFromList(Text(Tree(1, 9)));
    EXPECT_EQ(root->Id(), 0);
}

TEST(ObjectIdTree, OddlyShapedAnswersAreIgnoredAndBadTextRaises)
{
    auto root = Node(0, true);
    AddTo(root->List(TTreeNode::listFirst), 0);
    root->SetListPositionToTag();
    // Wrong types, a missing Tag, a non-array list and an id too large for an int are each passed
    // over without raising. One root serves every row because its ids must still be 0 after each.
    for (const char *text :
         {"{\"Tag\":0,\"id\":\"x\",\"Items\":5,\"Lists\":[[1,\"a\",{\"id\":4},{\"Tag\":\"0\",\"id\":5}]]}",
          "{\"Tag\":0,\"Lists\":[7,[{\"Tag\":0,\"id\":6}]]}", "{\"Tag\":0,\"Lists\":{\"a\":1}}",
          "{\"Tag\":0,\"id\":1e40}"}) {
        root->SetObjectIdFromList(QString::fromUtf8(text));
        EXPECT_EQ(root->Id(), 0) << text;
        EXPECT_EQ(root->List(TTreeNode::listFirst)->Items(0)->Id(), 0) << text;
    }
    // The text must parse to a JSON object; valid JSON with an array at the top is refused just
    // like plain text.
    EXPECT_THROW(root->SetObjectIdFromList("[{}]"), EConvertError);
    EXPECT_THROW(root->SetObjectIdFromList("Internal error"), EConvertError);
}

TEST(ChangeList, StringFieldCompareSplitsTheLine)
{
    // The line reads field;new;old, and parts that are missing come back empty.
    const struct
    {
        const char *Line, *Field, *New, *Old;
    } cases[] = {
        {"Name;Nowak;Kowalski", "Name", "Nowak", "Kowalski"},
        {"Name;;Kowalski", "Name", "", "Kowalski"},
        {"Name;Nowak;", "Name", "Nowak", ""},
        {"Name", "Name", "", ""},
    };
    for (const auto &c : cases) {
        QString field, newValue, oldValue;
        TDatabaseItem::StringFieldCompare(QString::fromUtf8(c.Line), field, newValue, oldValue);
        EXPECT_EQ(field, c.Field) << c.Line;
        EXPECT_EQ(newValue, c.New) << c.Line;
        EXPECT_EQ(oldValue, c.Old) << c.Line;
    }
}
