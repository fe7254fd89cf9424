// The list page against the project's server: showing a data set as a tree, reading one row again
// after an edit, reloading after an insert, lazily read sub-items and the filter tree.
#include "companies/widgets/CompanyFrame.h"
#include "tests/ui/lists/pages/ListPageFixture.h"
#include "ui/lists/FramePagination.h"

#include <QFont>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace listpages;

namespace {

// Puts three entries on the server but does not show the list. Each test calls ShowEntries itself,
// after any changes to the page's settings or the server's rows that must be in place by then.
class ListPage : public ListPageTest
{
protected:
    ListPage()
    {
        // The arguments are the id and the name, then optionally the parent and the application
        // the entry belongs to.
        PutEntry(10, QStringLiteral("Drukarki"));
        PutEntry(11, QStringLiteral("Karty"));
        PutEntry(12, QStringLiteral("Hasła"));
    }
};

} // namespace

TEST_F(ListPage, ShowListNamesWhatIsMissingBeforeTouchingTheTree)
{
    // Opened before the requests are counted, so a request sent by a refused ShowList would change
    // the count checked below.
    ASSERT_TRUE(DataModule->DataSetOpen(&Rows(), QString::number(ListedApplication), true));
    const int requests = Harness.RequestCount();
    struct TCase
    {
        const char *What;
        bool WithDataSet;
        QString Kind;
        bool MakesHelper;
        // The full text of the exception, which tells the three checks apart.
        QString Raised;
    };
    // Each case lacks exactly one of the three things ShowList needs, so the message shows which
    // check stopped it.
    const TCase cases[] = {
        {"no data set", false, EntryCommunicationKind, true, QStringLiteral("Brak ADataSet (TframeBaseLPC)!")},
        {"no GUI communication", true, QStringLiteral("Nieznana"), true,
         QStringLiteral("Nieznana klasa GUIComunication (TframeBaseLPC)!")},
        {"no list helper", true, EntryCommunicationKind, false,
         QStringLiteral("TframeBaseLPC.ConfigBaseFrame: Brak zaincijowanego ListHelpera")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        Page.InitGUICommunication(c.Kind);
        Page.MakesHelper = c.MakesHelper;
        EXPECT_EQ(RaisedText([&] { Page.ShowList(c.WithDataSet ? &Rows() : nullptr, nullptr); }), c.Raised);
        EXPECT_EQ(Page.ListHelper(), nullptr) << "no helper was made, no row read";
        EXPECT_EQ(Model().rowCount(), 0);
    }
    // Without GUI communication a reload cannot ask for its parameters either.
    Page.InitGUICommunication(QStringLiteral("Nieznana"));
    EXPECT_EQ(RaisedText([&] { Page.Reload(true, false); }),
              QStringLiteral("Nieznana klasa GUIComunication (TframeBaseLPC)!"));
    EXPECT_EQ(Harness.RequestCount(), requests) << "nothing was asked of the server";
    EXPECT_EQ(Rows().RecordCount(), 3) << "the data set is left as it was";

    // A list shown before is finalized first.
    Page.InitGUICommunication(EntryCommunicationKind);
    // The last case left MakesHelper false and the reload check left an unknown kind. Both have to
    // be put back before a list can be shown.
    Page.MakesHelper = true;
    ShowEntries();
    ASSERT_EQ(Model().rowCount(), 3);
    // The old rows are gone even though the new call fails, so a caller cannot count on the
    // previous list surviving a refused ShowList.
    EXPECT_EQ(RaisedText([&] { Page.ShowList(nullptr, nullptr); }), QStringLiteral("Brak ADataSet (TframeBaseLPC)!"));
    EXPECT_EQ(Model().rowCount(), 0);
}

TEST_F(ListPage, ShowListLoadsTheRowsInDataSetOrderAndFocusesTheFirst)
{
    ShowEntries();
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Karty", "Hasła"}));
    EXPECT_EQ(FocusedId(), 10);
    EXPECT_EQ(Page.SelectedListItemId(), 10);
    ASSERT_EQ(Page.Helper().ItemList().size(), 3U);
    // An item's ItemIndex is its position in ItemList. Filter functions receive such an index and
    // look the item up with it, so the two must agree.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Page.Helper().ItemList()[i]->ItemIndex, i);
    EXPECT_EQ(Model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nazwa"));
    EXPECT_EQ(Page.PageControl()->currentWidget(), Page.tsheetBase);
    EXPECT_EQ(Page.LastUsedFame(), Page.FrameBase);
    EXPECT_FALSE(View().rootIsDecorated()) << "a list without sub-items shows no expand buttons";
    EXPECT_TRUE(Page.FramePagination->isHidden());
    const auto *companyTree = dynamic_cast<const TframeCompany *>(Page.FrameBaseTreeView);
    ASSERT_NE(companyTree, nullptr) << "the companies' registered tree is the second sheet";
    EXPECT_EQ(companyTree->FramePagination(), Page.FramePagination);
    EXPECT_EQ(companyTree->dmMain(), DataModule.get()) << "the company tree reads through the page's module";

    // Focus moves to the last row first; otherwise the fallback to row 10 below could not be told
    // from focus that never moved.
    Page.SelectItemId(12);
    EXPECT_EQ(FocusedId(), 12);
    Page.SelectItemId(99);
    EXPECT_EQ(FocusedId(), 10) << "an Id not in the list focuses the first row";
}

TEST_F(ListPage, ReloadItemReadsTheFocusedRowAgain)
{
    ShowEntries();
    Page.SelectItemId(11);
    // Changes only the server's row; the tree keeps the old name until ReloadItem runs.
    PutEntry(11, QStringLiteral("Karty miejskie"));

    EXPECT_TRUE(Page.ReloadItem());
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Karty miejskie", "Hasła"}));
    // Only the focused row is asked for, by its id, not the whole list.
    EXPECT_EQ(BodyOf(Requests("GetDataSet").last()).value(QLatin1String("params")).toString(),
              QStringLiteral("@Id=11"));
    EXPECT_EQ(FocusedId(), 11);
    EXPECT_FALSE(DataModule->CustomDataSet(1)->Active()) << "the data set it was read into is closed";
}

TEST_F(ListPage, ReloadItemWithoutARowOnTheServerAnswersFalseAndTheEditReloadsTheList)
{
    ShowEntries();
    Page.SelectItemId(11);
    RemoveEntry(11);
    // False means that the row no longer exists. ReloadItem leaves the reaction to its caller, so
    // the outdated row is still shown at this point.
    EXPECT_FALSE(Page.ReloadItem());
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Karty", "Hasła"})) << "the page itself changes nothing";
    EXPECT_FALSE(DataModule->CustomDataSet(1)->Active());

    // An edit whose row is gone: the tree list page reloads the whole list.
    Page.Communication().OnEditItem = [] { return true; };
    // Showing the list has already called this procedure, so the test compares against a count
    // taken now.
    const int listReads = ProcedureCalls(QStringLiteral("LPC_Parameter_GetAll"));
    EXPECT_TRUE(Page.FrameBase->EditItem());
    EXPECT_EQ(ProcedureCalls(QStringLiteral("LPC_Parameter_GetAll")), listReads + 1);
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Hasła"}));
}

TEST_F(ListPage, ReloadItemWithTwoRowsOnTheServerRaises)
{
    ShowEntries();
    Page.SelectItemId(12);
    // Reading by id now finds two rows, while the list of the shown application still has only one
    // with id 12.
    PutEntry(12, QStringLiteral("Hasła portalu"), 0, 3); // the same id in another application's tree

    EXPECT_EQ(RaisedText([&] { (void)Page.ReloadItem(); }),
              QStringLiteral("TframeBaseLPC.ReloadItem zbyt duża ilość wierszy do odświeżenia."));
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Karty", "Hasła"}));
    // The data set is closed on the failing path too, not only after a successful read.
    EXPECT_FALSE(DataModule->CustomDataSet(1)->Active());
}

// The same on the user's click of "Edytuj": the message is shown and the page stays open.
TEST_F(ListPage, AnEditWhoseRowComesBackTwiceShowsTheMessageAndThePageStays)
{
    ShowEntries();
    Page.show();
    Page.SelectItemId(12);
    PutEntry(12, QStringLiteral("Hasła portalu"), 0, 3);
    int edits = 0;
    Page.Communication().OnEditItem = [&edits] {
        ++edits;
        return true;
    };
    auto *edit = Page.FrameBase->findChild<QToolButton *>(QStringLiteral("tbtnEdit"));
    ASSERT_NE(edit, nullptr);
    // Enabled by hand, because a disabled button ignores clicks and the edit would never start.
    edit->setEnabled(true);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edits, 1);
    // The exception raised while reading the row ends as one shown message and does not escape
    // from the click.
    EXPECT_EQ(Messages.Errors,
              QStringList{QStringLiteral("TframeBaseLPC.ReloadItem zbyt duża ilość wierszy do odświeżenia.")});
    EXPECT_TRUE(Page.isVisible());
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Karty", "Hasła"}));
    // A second click still reaches the editor, so the error has not left the page or the button
    // stuck.
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(edits, 2);
}

TEST_F(ListPage, ReloadItemOfAHelperWithoutAProcedureHasNothingToDo)
{
    ShowEntries();
    Page.Helper().ReloadItemStoredProcName.clear();
    const int requests = Harness.RequestCount();
    // With no procedure name there is nothing to read, yet the answer must be true: false would
    // make the edit reload the whole list.
    EXPECT_TRUE(Page.ReloadItem());
    EXPECT_EQ(Harness.RequestCount(), requests);
}

TEST_F(ListPage, ReloadAfterInsertFocusesTheLargestIdAmongTheVisibleRows)
{
    // Rows come ordered by parent, then id: the largest ids are not the last rows.
    PutEntry(30, QStringLiteral("Kody pocztowe"), 10);
    // Set before ShowEntries, since the filter tree is built from these entries when the list is
    // shown. The first entry has no filter function and so lets every row through.
    FilterPrepare = [this] {
        auto all = std::make_unique<TTreeViewFilterItem>();
        all->Caption = QStringLiteral("Wszystkie");
        auto notFifty = std::make_unique<TTreeViewFilterItem>();
        notFifty->Caption = QStringLiteral("Bez 50");
        // The function gets a position in the item list, not an id, so it has to go through
        // ItemList to reach the id. at() throws if the position is out of range.
        notFifty->FilterFunction = [this](int aItemIndex, TTreeViewFilterItem *) {
            return Page.ListHelper()->ItemList().at(static_cast<std::size_t>(aItemIndex))->ID != 50;
        };
        Tree().FilterList().push_back(std::move(all));
        Tree().FilterList().push_back(std::move(notFifty));
    };
    ShowEntries();
    Tree().SelectFilterNode(1);
    ASSERT_EQ(Tree().ActiveFilterItemIndex(), 1);

    Page.Communication().ActiveFilterAfterInsert = -1; // the insert leaves the filter as it is
    // Two rows are added so that the largest id, 50, is one the active filter hides. The focus
    // must then go to 40, the largest id still visible.
    Page.Communication().OnInsertNew = [this] {
        PutEntry(40, QStringLiteral("Bramki"));
        PutEntry(50, QStringLiteral("Czytniki"));
        return true;
    };
    EXPECT_TRUE(Page.FrameBase->InsertNew());
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Karty", "Hasła", "Bramki", "Kody pocztowe"}))
        << "the filter chosen before stays";
    EXPECT_EQ(FocusedId(), 40) << "50 is filtered out";

    // Without a filter the largest Id of all.
    Tree().SelectFilterNode(0);
    // The second argument marks a reload after an insert, which is what sends the focus to the
    // largest id.
    Page.Reload(true, true);
    EXPECT_EQ(VisibleRows().size(), 6);
    EXPECT_EQ(FocusedId(), 50);
    EXPECT_EQ(Page.ReloadListParams, QString::number(ListedApplication));
}

TEST_F(ListPage, WithoutAFilterEntryEveryTopLevelRowIsVisibleWhateverTheSearchText)
{
    FilterPrepare = [this] {
        auto all = std::make_unique<TTreeViewFilterItem>();
        all->Caption = QStringLiteral("Wszystkie");
        auto evenIndex = std::make_unique<TTreeViewFilterItem>();
        evenIndex->Caption = QStringLiteral("Co druga");
        // Lets through positions 0 and 2, that is "Drukarki" and "Hasła".
        evenIndex->FilterFunction = [](int aItemIndex, TTreeViewFilterItem *) { return aItemIndex % 2 == 0; };
        Tree().FilterList().push_back(std::move(all));
        Tree().FilterList().push_back(std::move(evenIndex));
    };
    ShowEntries();
    // Matches none of the names, so rows that stay visible show that the search text was not
    // applied.
    Tree().SearchEdit()->setText(QStringLiteral("zzz"));
    Tree().SelectFilterNode(0);
    Page.ApplyFilter();
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Karty", "Hasła"}));

    // With an entry that filters, rows pass its function and the search text.
    Tree().SearchEdit()->setText(QStringLiteral("a"));
    Tree().SelectFilterNode(1);
    Page.ApplyFilter();
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki", "Hasła"}));
    // Both conditions must hold: "Hasła" passes the function but not this text. The search ignores
    // case.
    Tree().SearchEdit()->setText(QStringLiteral("DRUK"));
    Page.ApplyFilter();
    EXPECT_EQ(VisibleRows(), (QStringList{"Drukarki"}));
}

TEST_F(ListPage, ExpandingWithoutASubItemProcedureLoadsNothingAndTheExpandMarkerStays)
{
    // Must be set before the list is shown, because each row gets its expand marker while the rows
    // are loaded.
    Page.HasChildren = true;
    ShowEntries();
    EXPECT_TRUE(View().rootIsDecorated());
    const QModelIndex printers = RowOf(10);
    // The marker is a single child row without node data. It gives the view something to expand
    // before any sub-item has been read.
    ASSERT_EQ(Model().rowCount(printers), 1);
    EXPECT_EQ(Model().NodeData(Model().index(0, 0, printers)), nullptr);

    const int requests = Harness.RequestCount();
    View().expand(printers);
    EXPECT_EQ(Harness.RequestCount(), requests);
    ASSERT_EQ(Model().rowCount(printers), 1);
    EXPECT_EQ(Model().NodeData(Model().index(0, 0, printers)), nullptr);
    EXPECT_TRUE(Model().hasChildren(printers));
}

TEST_F(ListPage, ExpandingReadsTheSubItemsUnderAHeaderRow)
{
    // Stored under application 10 because expanding a row passes that row's id as @APP_ID, and the
    // row expanded below has id 10.
    PutEntry(1, QStringLiteral("Parametry ogólne"), 0, 10);
    PutEntry(2, QStringLiteral("Formaty dat"), 1, 10);
    Page.HasChildren = true;
    Page.LoadSubItemsStoredProcName = QStringLiteral("LPC_Parameter_GetAll");
    ShowEntries();

    const QModelIndex printers = RowOf(10);
    View().expand(printers);
    EXPECT_EQ(BodyOf(Requests("GetDataSet").last()).value(QLatin1String("params")).toString(),
              QStringLiteral("@APP_ID=10"));
    // One header and two entries; the marker row has been replaced. Entry 2 has entry 1 as its
    // parent but is still listed beside it, not below it.
    ASSERT_EQ(Model().rowCount(printers), 3);
    const QModelIndex header = Model().index(0, 0, printers);
    EXPECT_TRUE(Page.Helper().IsNodeHeader(header));
    EXPECT_EQ(Model().Text(header, 0), QStringLiteral("Ustawienia aplikacji"));
    EXPECT_EQ(Model().Text(Model().index(1, 0, printers), 0), QStringLiteral("Parametry ogólne"));
    EXPECT_EQ(Model().Text(Model().index(2, 0, printers), 0), QStringLiteral("Formaty dat"));
    EXPECT_TRUE(Page.Helper().IsNodeListSubItem(Model().index(2, 0, printers)));
    EXPECT_FALSE(DataModule->CustomDataSet(1)->Active());

    // The header is focused: it has no Id.
    EXPECT_TRUE(Page.Helper().IsSelectedHeader());
    EXPECT_EQ(Page.Helper().GetSelectedItem(), nullptr);
    EXPECT_EQ(RaisedText([&] { (void)Page.SelectedListItemId(); }),
              QStringLiteral("TEntryListHelper.GetSelectedId: Brak informacji o klasie Itema. "
                             "FTreeView.FocusedNode IS ASSIGNED"));
    // Header rows are painted in bold, the others not.
    QFont font;
    // The plain row goes first because both calls share one font object; bold set by the header
    // would otherwise still be there.
    Page.Helper().DataPaintText(Model().index(1, 0, printers), font);
    EXPECT_FALSE(font.bold());
    Page.Helper().DataPaintText(header, font);
    EXPECT_TRUE(font.bold());
}

TEST_F(ListPage, TheTreeStaysConsistentThroughExpandCollapseReloadAndRemoval)
{
    PutEntry(1, QStringLiteral("Parametry ogólne"), 0, 10);
    Page.HasChildren = true;
    Page.LoadSubItemsStoredProcName = QStringLiteral("LPC_Parameter_GetAll");
    ShowEntries();

    View().expand(RowOf(10));
    // The header and the one entry of application 10.
    EXPECT_EQ(Model().rowCount(RowOf(10)), 2);
    View().collapse(RowOf(10));
    const int subItemReads = ProcedureCalls(QStringLiteral("LPC_Parameter_GetAll"));
    View().expand(RowOf(10));
    EXPECT_EQ(ProcedureCalls(QStringLiteral("LPC_Parameter_GetAll")), subItemReads + 1)
        << "every opening reads the sub-items again";
    // Still 2: the second reading replaces the earlier sub-items instead of adding to them.
    EXPECT_EQ(Model().rowCount(RowOf(10)), 2);

    PutEntry(13, QStringLiteral("Czytniki"));
    Page.Reload(true, false);
    ASSERT_EQ(Model().rowCount(), 4);
    // The reload drops the sub-items that were read, so row 10, which had been expanded, is back
    // to its single marker as well.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Model().rowCount(Row(row)), 1) << "each row has its expand marker again";
    ASSERT_EQ(Page.Helper().ItemList().size(), 4U);

    // A row the model drops leaves the helper's item list too.
    Model().RemoveNode(RowOf(11));
    std::vector<int> ids;
    for (const TBaseListItem *item : Page.Helper().ItemList())
        ids.push_back(item->ID);
    EXPECT_EQ(ids, (std::vector<int>{10, 12, 13}));
    Page.SelectItemId(12);
    EXPECT_EQ(Page.Helper().GetSelectedIdList(), (QList<int>{12}));
    // Row 12 has moved from position 2 to 1 since 11 was dropped. Reading it again must still
    // update that row and not the one now at its old position.
    PutEntry(12, QStringLiteral("Hasła użytkowników"));
    EXPECT_TRUE(Page.ReloadItem());
    EXPECT_EQ(Model().Text(RowOf(12), 0), QStringLiteral("Hasła użytkowników"));

    // An empty list: nothing is focused.
    for (const int id : {10, 11, 12, 13})
        RemoveEntry(id);
    Page.Reload(true, false);
    EXPECT_EQ(Model().rowCount(), 0);
    // The message ends in NOT ASSIGNED because no node is focused at all, unlike the header case,
    // where a node is focused but has no item.
    EXPECT_EQ(RaisedText([&] { (void)Page.SelectedListItemId(); }),
              QStringLiteral("TEntryListHelper.GetSelectedId: Brak informacji o klasie Itema. "
                             "FTreeView.FocusedNode NOT ASSIGNED"));
}
