/*
 * Runs a real list page against the test server, so that a test can put entries in, open them and
 * read back the rows the page shows. Entries go from the server into the data module's data set.
 * ShowEntries hands that set to TEntryListPage, whose TEntryListHelper turns records into items
 * and gives their texts and order. The page copies its switches into the helper when the helper is
 * made, so a test sets them before that. Members of ListPageTest depend on their order of
 * declaration: the screens are registered first, then the page is made, then the tester that
 * watches its model.
 */
#pragma once

// A list page over the settings trees of the project's server: a test list helper whose items are
// the tree entries of one application ("LPC_Parameter_GetAll", @APP_ID) and whose sub-items, when
// the test names a sub-item procedure, are the entries of the application numbered as the opened
// item; a row is read again with "LPC_Parameter_Get" (@Id). The page's GUI communication does
// what the test tells it.
#include "companies/widgets/RegisterCompanies.h"
#include "core/objects/BaseGUICommunication.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/LpcParameters.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/lists/BaseListHelper.h"
#include "ui/lists/BaseLPCFrame.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAbstractItemModelTester>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace listpages {

// The application whose settings tree the page lists.
inline constexpr int ListedApplication = 9;

class TEntryItem : public TBaseListItem
{
public:
    QString Name;
    int ParentId = 0;
};

class TEntrySubItem : public TBaseListSubItem
{
public:
    QString Name;
};

class TEntryListHelper : public TBaseListHelper
{
public:
    explicit TEntryListHelper(TframeTreeViewWithSearch &aTree) : TBaseListHelper(aTree)
    {
        // Fixed here for each helper, unlike LoadSubItemsStoredProcName, which the page passes on
        // from the test.
        ReloadItemStoredProcName = QStringLiteral("LPC_Parameter_Get");
    }

    QString ClassName() const override { return QStringLiteral("TEntryListHelper"); }

    void SetTreeViewColumns(TframeTreeViewWithSearch &aTree) override
    {
        // The base goes first, so that the single column set below is what remains. The length
        // must be set before Cols()[0] is touched.
        TBaseListHelper::SetTreeViewColumns(aTree);
        aTree.SetColsLength(1);
        aTree.Cols()[0].Caption = QStringLiteral("Nazwa");
        aTree.Cols()[0].Width = 300;
    }
    QString GetLoadSubItemsParams(TBaseListItem &aItem) override
    {
        // The item's ID serves as an application number: item 12 gives "@APP_ID=12", so its
        // sub-items are the entries put with PutEntry(..., aApplication = 12).
        return QStringLiteral("@APP_ID=") + QString::number(aItem.ID);
    }
    void ItemToStr(TTreeNodeData *aItem, QString &aStr) override
    {
        // For a sub-item, a header or null the cast yields null and aStr keeps what the caller put
        // in it.
        if (const auto *item = dynamic_cast<const TEntryItem *>(aItem))
            aStr = item->Name;
    }
    // Orders by ID whatever the column: 3 against 7 gives -4. The difference has to fit an int,
    // which the small positive IDs of a test ensure.
    int Compare(const TTreeNodeData &aLeft, const TTreeNodeData &aRight, int) override { return aLeft.ID - aRight.ID; }
    QString GetText(const TTreeNodeData &aData, int aColumn) override
    {
        if (const auto *item = dynamic_cast<const TEntryItem *>(&aData))
            return aColumn == 0 ? item->Name : QString();
        // Items were dealt with above; whatever is neither an item nor a sub-item falls through to
        // the header text.
        if (dynamic_cast<const TBaseListSubItem *>(&aData))
            return SubItemGetText(aData, aColumn);
        return HeaderGetText(aData, aColumn);
    }

protected:
    std::unique_ptr<TBaseListItem> AddItemToList(const TClientDataSet &aFields) override
    {
        auto item = std::make_unique<TEntryItem>();
        // Reading the fields is left to FillListItem, so the mapping from columns to an item
        // stands in one place.
        FillListItem(*item, aFields);
        return item;
    }
    void FillListItem(TBaseListItem &aListItem, const TClientDataSet &aFields) override
    {
        // Unchecked cast: it holds because AddItemToList makes nothing but TEntryItem. A second
        // item type would need a check here.
        auto &item = static_cast<TEntryItem &>(aListItem);
        item.ID = aFields.FieldByName(QStringLiteral("ID")).AsInteger();
        item.Name = aFields.FieldByName(QStringLiteral("Name")).AsString();
        item.ParentId = aFields.FieldByName(QStringLiteral("ParentId")).AsInteger();
    }
    std::unique_ptr<TBaseListSubItem> AddSubItemToList(const TClientDataSet &aFields) override
    {
        auto subItem = std::make_unique<TEntrySubItem>();
        subItem->ID = aFields.FieldByName(QStringLiteral("ID")).AsInteger();
        subItem->Name = aFields.FieldByName(QStringLiteral("Name")).AsString();
        return subItem;
    }
    QString SubItemGetText(const TTreeNodeData &aData, int aColumn) override
    {
        // GetText has tested for the base sub-item type alone; the cast relies on AddSubItemToList
        // making TEntrySubItem.
        return aColumn == 0 ? static_cast<const TEntrySubItem &>(aData).Name : QString();
    }
    QString HeaderGetText(const TTreeNodeData &, int aColumn) override
    {
        return aColumn == 0 ? QStringLiteral("Ustawienia aplikacji") : QString();
    }
};

// What the page's buttons do: the test's functions; everything allowed.
class TEntryCommunication : public TBaseGUICommunication
{
public:
    // The defaults make both buttons report false. A test assigns its own function; an empty one
    // would throw std::bad_function_call when the button calls it.
    std::function<bool()> OnInsertNew = [] { return false; };
    std::function<bool()> OnEditItem = [] { return false; };

    bool InsertNew() override { return OnInsertNew(); }
    bool EditItem() override { return OnEditItem(); }
    void ShowItemProperty() override {}
    bool Delete() override { return false; }
    bool CanInsertNew() override { return true; }
    bool CanEditItem() override { return true; }
    bool CanDeleteItem() override { return true; }
    bool CanShowItemProperty() override { return true; }
    bool CanShowChangeCompanyPanel() override { return false; }
    // Gives "9", the same parameter ShowEntries opens the data set with, so a reload asks for the
    // same application.
    QString GetReloadListParams() override { return QString::number(ListedApplication); }
};

// The fixture registers TEntryCommunication under this key and its constructor asks for it by the
// same key; the cast in Communication() depends on the two matching.
inline const QString EntryCommunicationKind = QStringLiteral("Entries");

class TEntryListPage : public TframeBaseLPC
{
public:
    // When false, the page sets no TEntryListHelper and Helper() must not be called, since it
    // dereferences and casts without a check.
    bool MakesHelper = true;
    bool HasChildren = false;
    QString LoadSubItemsStoredProcName;

    TEntryListHelper &Helper() const { return static_cast<TEntryListHelper &>(*ListHelper()); }
    TEntryCommunication &Communication() const
    {
        return static_cast<TEntryCommunication &>(*FrameBase->GUICommunication());
    }

protected:
    void ConfigBaseFrame(TDatabaseItem *aItem, QString &aCaption) override
    {
        aCaption = QStringLiteral("Ustawienia");
        // The caption is passed by reference after it is filled in, so the base receives it and
        // may still change it.
        TframeBaseLPC::ConfigBaseFrame(aItem, aCaption);
    }
    void InitializeApplicationListHelper(TDatabaseItem *aItem) override
    {
        TframeBaseLPC::InitializeApplicationListHelper(aItem);
        if (!MakesHelper)
            return;
        auto helper = std::make_unique<TEntryListHelper>(*SearchFrame());
        helper->SetHasChildren(HasChildren);
        helper->LoadSubItemsStoredProcName = LoadSubItemsStoredProcName;
        // Ownership moves to the page here, so the helper's settings are made above, while the
        // local pointer is still valid.
        SetListHelper(std::move(helper));
    }
};

class ListPageTest : public ::testing::Test, public TDataModuleFixture
{
protected:
    // Base classes and members are complete before this body runs: DataModule exists, and the
    // communication kind is registered by the time the page asks for it.
    ListPageTest()
    {
        Page.SetdmMain(DataModule.get());
        Page.InitGUICommunication(EntryCommunicationKind);
        Page.resize(1000, 600);
    }

    // Writes to the server alone; an already opened data set doesn't show the entry until it is
    // read again.
    void PutEntry(int aId, const QString &aName, int aParentId = 0, int aApplication = ListedApplication)
    {
        server::putLpcParameterTreeEntry(Harness.Server(), aId, aName, aParentId, aApplication);
    }
    void RemoveEntry(int aId)
    {
        // Goes straight to the database, past the page and its data set, which still hold the row
        // afterwards.
        Harness.Server().database().query(QStringLiteral("DELETE FROM lpc_parameter_tree WHERE id = ?1"), {aId});
    }
    TClientDataSet &Rows() const { return *DataModule->cdsStoredProcLPC_Parameters; }
    // The listed application's entries opened and shown.
    void ShowEntries()
    {
        // A failed ASSERT leaves this method but not the test that called it. FilterPrepare is
        // passed as it stands at this moment, so a test sets it beforehand.
        ASSERT_TRUE(DataModule->DataSetOpen(&Rows(), QString::number(ListedApplication), true));
        ASSERT_TRUE(Page.ShowList(&Rows(), nullptr, FilterPrepare));
    }

    TframeLPCTreeViewWithSearch &Tree() const { return *Page.SearchFrame(); }
    TTreeModel &Model() const { return Tree().Model(); }
    QTreeView &View() const { return *Tree().Tree(); }
    QModelIndex Row(int aRow) const { return Model().index(aRow, 0); }
    QModelIndex RowOf(int aId) const { return Model().FindId(aId); }
    // The texts of the top-level rows shown.
    QStringList VisibleRows() const
    {
        QStringList rows;
        // The model counts filtered rows too; whether a row is hidden is known to the view, so the
        // view is asked row by row.
        for (int row = 0; row < Model().rowCount(); ++row)
            if (!View().isRowHidden(row, QModelIndex()))
                rows << Model().Text(Row(row), 0);
        return rows;
    }
    int FocusedId() const
    {
        // With no node under the focus the result is -1, so tests give their entries other IDs.
        const TTreeNodeData *data = Model().NodeData(Tree().FocusedRow());
        return data ? data->ID : -1;
    }
    // Calls of a stored procedure the server received.
    int ProcedureCalls(const QString &aName) const
    {
        int calls = 0;
        // Counts over the whole journal, the calls made while opening included; to measure one
        // action, compare the counts before and after it. The key must match the request body
        // letter for letter, as a missing one reads as empty text.
        for (const server::JournalEntry &entry : Harness.Journal())
            if (BodyOf(entry).value(QLatin1String("stroredprocname")).toString() == aName)
                ++calls;
        return calls;
    }

    std::function<void()> FilterPrepare;
    // The companies' screens registered as the program's composition does, before the page is made.
    const bool CompaniesRegistered = [] {
        TScreenRegistry screens = Screens();
        RegisterCompanies(screens);
        screens.RegisterGUICommunication(EntryCommunicationKind,
                                         [] { return std::make_unique<TEntryCommunication>(); });
        return true;
    }();
    // Must stay between CompaniesRegistered and Tester. Members are destroyed in reverse, so the
    // tester is gone before the model it watches; in Fatal mode a broken model rule ends the test
    // program.
    TEntryListPage Page;
    // Qt's model tester watches the page's tree through every test.
    QAbstractItemModelTester Tester{&Page.SearchFrame()->Model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// The exception's text, or empty when aCall raised none.
inline QString RaisedText(const std::function<void()> &aCall)
{
    try {
        // Exceptions of other types pass through to the test. One raised with an empty message
        // can't be told from none.
        aCall();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

} // namespace listpages
