// The screen registry: an editor registered for a class name opens through the item's UserEdit,
// UserInsert, UserShowProperty and UserShowHistory with nothing else wired; a descendant reaches
// its nearest registered ancestor's; the action tables keep their rows in order.
#include "ui/widgets/ScreenRegistry.h"

#include "core/objects/BasicClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "tests/ui/TestCard.h"

#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A throw-away editor of the test card: a dialog over the card's name; the user types a new one
// and confirms, and the name goes back into the card.
bool EditTestCardName(TDatabaseItem &aItem, const QString &aTyped)
{
    // A cast to a reference throws std::bad_cast when the item is not a TTestCard, so a wrong
    // registration cannot pass unnoticed.
    auto &card = dynamic_cast<TTestCard &>(aItem);
    QDialog dialog;
    auto *name = new QLineEdit(card.Name(), &dialog);
    name->setObjectName(QStringLiteral("edtName"));
    // Queued before exec(), because exec() blocks until the dialog closes and its own event loop
    // has to run this. Queued afterwards, it would never be reached. With the dialog as context,
    // the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, name, aTyped]() {
        name->setText(aTyped);
        dialog.accept();
    });
    // A rejected dialog leaves the card's name as it was and reports false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    card.SetName(name->text());
    return true;
}

} // namespace

TEST(ScreenRegistry, AnEditorRegisteredForAClassOpensThroughTheItemsOwnCalls)
{
    QList<TItemScreen> opened;
    TScreenRegistry registry = Screens();
    registry.RegisterEditor(QStringLiteral("TTestCard"),
                            [&opened](TItemScreen aScreen, TDatabaseItem &aItem, int, int, const TVariantArray &) {
                                // Recorded before the screen is examined, so the two show calls,
                                // which get false and open no dialog, are listed too.
                                opened.append(aScreen);
                                return aScreen == TItemScreen::Edit || aScreen == TItemScreen::Insert
                                           ? EditTestCardName(aItem, QStringLiteral("Karta miejska"))
                                           : false;
                            });
    auto card = Create<TTestCard>();
    card->SetName(QStringLiteral("Karta"));

    EXPECT_TRUE(card->UserEdit({}, -1, -1));
    EXPECT_EQ(card->Name(), QStringLiteral("Karta miejska"));
    // Emptied so that the next name check can pass only if the insert itself wrote the name.
    card->SetName(QString());
    EXPECT_TRUE(card->UserInsert({}, -1, -1));
    EXPECT_EQ(card->Name(), QStringLiteral("Karta miejska"));
    // The show calls hand back nothing that is checked here; the list of opened screens is the
    // evidence that they arrived.
    card->UserShowProperty({}, 10, 20);
    card->UserShowHistory({}, 10, 20);
    EXPECT_EQ(opened, (QList<TItemScreen>{TItemScreen::Edit, TItemScreen::Insert, TItemScreen::ShowProperty,
                                          TItemScreen::ShowHistory}));
}

TEST(ScreenRegistry, ADescendantOpensItsNearestRegisteredAncestorsEditorAndNoneStillRefuses)
{
    // The refusals expected next need a state with no editor for TTestCard or its ancestors, so a
    // registration left over from another test would break them.
    auto card = Create<TTestCard>();
    // Nothing registered: the item refuses as before, naming the missing operation.
    for (const auto &call : {std::function<void()>([&] { (void)card->UserEdit({}, -1, -1); }),
                             std::function<void()>([&] { (void)card->UserInsert({}, -1, -1); }),
                             std::function<void()>([&] { card->UserShowProperty({}, -1, -1); }),
                             std::function<void()>([&] { card->UserShowHistory({}, -1, -1); })})
        EXPECT_THROW(call(), Exception);

    QStringList opened;
    TScreenRegistry registry = Screens();
    // The two editors answer differently, false here and true for TAutoDatabaseItem, so the result
    // of UserEdit tells which of them ran.
    registry.RegisterEditor(QStringLiteral("TDatabaseItem"),
                            [&opened](TItemScreen, TDatabaseItem &, int, int, const TVariantArray &) {
                                opened << QStringLiteral("TDatabaseItem");
                                return false;
                            });
    // False is the editor's own answer. Without an editor the call would throw, as it did above.
    EXPECT_FALSE(card->UserEdit({}, -1, -1));
    registry.RegisterEditor(QStringLiteral("TAutoDatabaseItem"),
                            [&opened](TItemScreen, TDatabaseItem &, int, int, const TVariantArray &) {
                                opened << QStringLiteral("TAutoDatabaseItem");
                                return true;
                            });
    // TAutoDatabaseItem lies nearer to TTestCard than TDatabaseItem does, so its editor wins
    // although it was registered later and the other is still there.
    EXPECT_TRUE(card->UserEdit({}, -1, -1));
    // An empty function takes the registration back: the search passes this class by and reaches
    // TDatabaseItem again.
    registry.RegisterEditor(QStringLiteral("TAutoDatabaseItem"), {});
    EXPECT_FALSE(card->UserEdit({}, -1, -1));
    // One entry for each call shows that a single editor runs; the answer false does not send the
    // search on to another ancestor.
    EXPECT_EQ(opened, (QStringList{"TDatabaseItem", "TAutoDatabaseItem", "TDatabaseItem"}));
}

TEST(ScreenRegistry, AnActionTableKeepsItsRowsInOrderAndARowOfTheSameNameReplacesItsPlace)
{
    TScreenRegistry registry = Screens();
    const QString table = QStringLiteral("actmanTest");
    registry.RegisterViewAction(table, {QStringLiteral("actFirst"), 1, QStringLiteral("Pierwszy")});
    registry.RegisterViewAction(table, {QStringLiteral("actSecond"), 2, QStringLiteral("Drugi")});
    // The third row carries the first one's name, so it takes over position 0 with tag 3 instead
    // of being appended: the result is actFirst/3, actSecond/2.
    registry.RegisterViewAction(table, {QStringLiteral("actFirst"), 3, QStringLiteral("Pierwszy znowu")});
    const QList<TViewAction> rows = registry.ViewActions(table);
    // Fatal on purpose, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Name, QStringLiteral("actFirst"));
    EXPECT_EQ(rows[0].Tag, 3);
    EXPECT_EQ(rows[1].Name, QStringLiteral("actSecond"));
    EXPECT_TRUE(registry.ViewActions(QStringLiteral("actmanNone")).isEmpty());
}

TEST(ScreenRegistry, NamedListsAndPickListsAreFoundByTheirNameOnly)
{
    TScreenRegistry registry = Screens();
    // A name nobody registered gives an entry with an empty Prototype rather than an exception, so
    // callers have to test it before calling it.
    EXPECT_FALSE(registry.NamedList(QStringLiteral("TTestCard")).Prototype);
    EXPECT_FALSE(registry.PickList(QStringLiteral("Card")));
    // Only Prototype is named in the initializer; the other members keep their defaults, which is
    // why Pagination is empty below.
    registry.RegisterNamedList(QStringLiteral("TTestCard"), {.Prototype = [] { return Create<TTestCard>(); }});
    // The picked id goes out through aId and the result says whether there is one. "7" gives 7 and
    // true; text that is no number gives 0 from toInt() and so false.
    registry.RegisterPickList(QStringLiteral("Card"), [](int &aId, TdmMain *, TVariantArray *, const QString &aSearch) {
        aId = aSearch.toInt();
        return aId > 0;
    });
    const TNamedList list = registry.NamedList(QStringLiteral("TTestCard"));
    ASSERT_TRUE(list.Prototype);
    EXPECT_EQ(list.Prototype()->ClassName(), QStringLiteral("TTestCard"));
    EXPECT_FALSE(list.Pagination) << "a list read whole has no driver";
    int id = 0;
    // The null pointers are fine for this pick list because its function ignores both parameters.
    EXPECT_TRUE(registry.PickList(QStringLiteral("Card"))(id, nullptr, nullptr, QStringLiteral("7")));
    EXPECT_EQ(id, 7);
    EXPECT_FALSE(registry.PickList(QStringLiteral("card"))) << "names are matched as written";
}
