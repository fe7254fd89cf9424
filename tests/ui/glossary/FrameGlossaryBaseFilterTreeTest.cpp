// A browse frame whose filter tree is built from its rows (one entry per payment type under
// "Wszystkie"): after adding, changing or deleting a record the tree is built again from the
// server's rows and the entry the user stood on is chosen again.
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "tests/ui/glossary/GlossaryFixture.h"
#include "ui/lists/FilterTreeView.h"

#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TFilter> NewEntry(const QString &aCaption, const QString &aFilter, int aId)
{
    auto entry = std::make_unique<TFilter>();
    entry->Caption = aCaption;
    entry->Filter = aFilter;
    entry->Id = aId;
    return entry;
}

class GlossaryFilterTree : public ::testing::Test, public TGlossaryFixture
{
protected:
    // "Wszystkie" (Id 0) and one entry per stored payment type, Id = the type's Id.
    static void FillFromServer(TFilterList &aFilters)
    {
        aFilters.Clear();
        aFilters.Add(NewEntry(QStringLiteral("Wszystkie"), QString(), 0));
        std::unique_ptr<TBasicParamList> list = TBasicParamList::New(bpkPaymentType);
        if (!list->ReadFromDatabase(0))
            return;
        for (int i = 0; i < list->Count(); ++i) {
            const QString name = list->GetItem(i)->Name();
            aFilters.Add(NewEntry(name, QStringLiteral("NAME = '%1'").arg(name), list->GetItem(i)->Id()));
        }
    }

    // The frame over the payment types with a tree its page builds from the rows; without a page
    // the data object is asked for the entries.
    std::unique_ptr<TframeGlossaryBase> NewTreeFrame(bool aPageBuildsTheTree, TDatabaseItem *aItem = nullptr)
    {
        if (!OpenRows())
            return nullptr;
        FillFromServer(Filters);
        auto frame = std::make_unique<TframeGlossaryBase>();
        frame->resize(900, 600);
        QObject::connect(
            frame.get(), &TframeGlossaryBase::AfterCreateGlossary, frame.get(), [this](TframeGlossaryBase *aFrame) {
                aFrame->SetOnRequery([this](TDatabaseItem *, TObject *, const TVariantArray &) { (void)OpenRows(); });
            });
        if (aPageBuildsTheTree)
            QObject::connect(frame.get(), &TframeGlossaryBase::RebuildFilter, frame.get(),
                             [this](TDatabaseItem *, TFilterList *aFilters, const TVariantArray &) {
                                 ++Rebuilds;
                                 FillFromServer(*aFilters);
                             });
        DeleteOnServer(*frame);
        if (!frame->InitializeGridWithSearch({.Action = &Action,
                                              .Caption = QStringLiteral("Rodzaje płatności"),
                                              .DatabaseItem = aItem ? aItem : Entry.get(),
                                              .DisplayFields = &Fields,
                                              .DataSet = Rows(),
                                              .Filters = &Filters,
                                              .RebuildFilter = true}))
            return nullptr;
        frame->show();
        return frame;
    }

    static QStringList NodeTexts(TFilterTreeView &aTree)
    {
        QStringList texts;
        for (QTreeWidgetItemIterator it(&aTree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }
    static void Choose(TFilterTreeView &aTree, const QString &aCaption) { aTree.SelectFilterNode(aCaption); }
    static QString Chosen(const TFilterTreeView &aTree)
    {
        return aTree.currentItem() && aTree.currentItem()->isSelected() ? aTree.currentItem()->text(0) : QString();
    }

    TFilterList Filters;
    int Rebuilds = 0;
};

TEST_F(GlossaryFilterTree, RecordOperationsBuildTheTreeAgainAndKeepTheChosenEntry)
{
    RegisterEntryScreens([](TBasicParam &aEntry, TItemScreen aScreen) {
        if (aScreen == TItemScreen::Insert)
            aEntry.SetName(QStringLiteral("BLIK"));
        else if (aScreen == TItemScreen::Edit)
            aEntry.SetName(aEntry.Name() + QStringLiteral(" bankowy"));
        else
            return false;
        return aEntry.WriteToDatabase();
    });
    std::unique_ptr<TframeGlossaryBase> frame = NewTreeFrame(true);
    ASSERT_NE(frame, nullptr);
    TFilterTreeView &tree = *frame->GridWithSearch()->FilterTree();
    ASSERT_TRUE(NodeTexts(tree).contains(QStringLiteral("Przelew")));

    // Added under "Wszystkie": the new entry gets its node, the list shows every row and stands on it.
    Choose(tree, QStringLiteral("Wszystkie"));
    frame->tbtnInsert->click();
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Dodano nowy rekord!"));
    EXPECT_TRUE(NodeTexts(tree).contains(QStringLiteral("BLIK")));
    EXPECT_EQ(Chosen(tree), QStringLiteral("Wszystkie"));
    EXPECT_EQ(frame->GridWithSearch()->GetString(QStringLiteral("NAME")), QStringLiteral("BLIK"));

    // Renamed while its own entry is chosen: the entry keeps its place and Id, so it is chosen
    // again under its new caption and the list filters by the new name.
    const int transfer = IdOf(QStringLiteral("Przelew"));
    Choose(tree, QStringLiteral("Przelew"));
    frame->GridWithSearch()->LocateById(transfer);
    frame->tbtnEdit->click();
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Zaktualizowano rekord!"));
    EXPECT_FALSE(NodeTexts(tree).contains(QStringLiteral("Przelew")));
    EXPECT_EQ(Chosen(tree), QStringLiteral("Przelew bankowy"));
    EXPECT_EQ(frame->GridWithSearch()->FilterAsString(), QStringLiteral("((NAME = 'Przelew bankowy'))"));
    EXPECT_EQ(frame->GridWithSearch()->CurrentDatabaseItem_ID(), transfer);

    // Deleted under "Wszystkie": its node goes, "Wszystkie" stays chosen.
    Choose(tree, QStringLiteral("Wszystkie"));
    frame->GridWithSearch()->LocateById(IdOf(QStringLiteral("BLIK")));
    Messages.Answer = true;
    frame->tbtnDelete->click();
    EXPECT_EQ(frame->MessageText(), QStringLiteral("Usunięto rekord!"));
    EXPECT_FALSE(NodeTexts(tree).contains(QStringLiteral("BLIK")));
    EXPECT_EQ(Chosen(tree), QStringLiteral("Wszystkie"));
    EXPECT_EQ(ListedNames(), StoredNames());
    EXPECT_EQ(Rebuilds, 3);
}

TEST_F(GlossaryFilterTree, AnEntryThatLostItsPlaceIsNotChosenAgain)
{
    std::unique_ptr<TframeGlossaryBase> frame = NewTreeFrame(true);
    ASSERT_NE(frame, nullptr);
    TFilterTreeView &tree = *frame->GridWithSearch()->FilterTree();
    Choose(tree, QStringLiteral("Przelew"));
    const TFilterNodePlace place = tree.ChosenPlace(false);
    ASSERT_GE(place.Index, 1);
    EXPECT_EQ(place.Id, IdOf(QStringLiteral("Przelew")));
    EXPECT_FALSE(tree.ChoosePlace({place.Index, place.Id + 1000}, true));
    EXPECT_FALSE(tree.ChoosePlace({int(NodeTexts(tree).size()), 0}, true));
    EXPECT_TRUE(tree.ChoosePlace({0, 0}, false));
    EXPECT_EQ(Chosen(tree), QStringLiteral("Wszystkie"));
    EXPECT_EQ(Filters.SelectId, 0);
}

// A record class without a filter of its own: the refresh that extends the tree from the data
// object fails in it, and says so; the list stays open with the rows read again.
class TUnlistedRecord : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TUnlistedRecord)

protected:
    TUnlistedRecord() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TUnlistedRecord, TDatabaseItem, "FrameGlossaryBaseFilterTreeTest")

TEST_F(GlossaryFilterTree, ARefreshWhoseTreeCannotBeExtendedShowsTheMessageAndTheListStays)
{
    std::unique_ptr<TDatabaseItem> record = Create<TUnlistedRecord>();
    std::unique_ptr<TframeGlossaryBase> frame = NewTreeFrame(false, record.get());
    ASSERT_NE(frame, nullptr);
    server::putBasicParam(Harness.Server(), bpkPaymentType, QStringLiteral("Bon"), QStringLiteral("Bon podarunkowy"),
                          false);
    Messages.Errors.clear();
    QTest::mouseClick(frame->tbtnRefresh, Qt::LeftButton);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("No implementation")))
        << Messages.Errors.first().toStdString();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(ListedNames().contains(QStringLiteral("Bon")));
    EXPECT_TRUE(frame->tbtnRefresh->isEnabled());
}

} // namespace
