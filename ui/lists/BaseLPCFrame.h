#pragma once

// The list page that shows a server data set as a tree: the tree list page on the first sheet,
// the sheet a domain registered (the company tree) on the second, the grid browse frame on the
// third, and a pager below them.
// A descendant chooses the GUI communication by its registered name (what the buttons do), names its caption
// and makes the list helper that turns the data set's rows into the tree's items; the page then
// shows, reloads and filters the list.
#include "core/objects/BaseGUICommunication.h"
#include "ui/lists/BaseFrame.h"
#include "ui/lists/BaseLPCTreeViewFrame.h"

#include <QModelIndex>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class TBaseListHelper;
class TClientDataSet;
class TDatabaseItem;
class TFilterList;
class IListPageSheet;
class TdmMain;
class TframeGlossaryBase;
class TframeGlossaryBasic;
class TframeLPCTreeViewWithSearch;
class TframePagination;

class TframeBaseLPC : public TframeBase, public ILPCListPage
{
public:
    explicit TframeBaseLPC(QWidget *aParent = nullptr);
    ~TframeBaseLPC() override;

    TframeLPCBaseTreeView *FrameBase = nullptr;      // on tsheetBase
    IListPageSheet *FrameBaseTreeView = nullptr;     // on tsheetBaseTreeView, when a domain registered one
    TframeGlossaryBase *FrameBaseGlossary = nullptr; // on tsheetBaseGlossary
    TframePagination *FramePagination = nullptr;     // bottom, hidden
    QAction *actRideListOnBusStop = nullptr;
    QAction *actLineListOnBusStop = nullptr;
    QAction *actDuplicatesListOnBusStop = nullptr;

    TframeLPCTreeViewWithSearch *SearchFrame() const;
    TBaseListHelper *ListHelper() const { return FListHelper.get(); }
    // Also hands the helper to the GUI communication object.
    void SetListHelper(std::unique_ptr<TBaseListHelper> aValue);
    QString ReloadListParams;
    // The data module the page reads through: the global one when none was set.
    TdmMain *dmMain() const;
    // Also the company tree's.
    void SetdmMain(TdmMain *aValue);
    // The list frame shown last (finalized before another is shown).
    QWidget *LastUsedFame() const { return FLastUsedFame; }
    TClientDataSet *ActiveDataSet() const { return FActiveDataSet; }
    TDatabaseItem *ActiveItem() const { return FActiveItem; }

    // The tree list page's GUI communication replaced by a new object of the name registered in
    // the screen registry (none for a name nobody registered).
    void InitGUICommunication(const QString &aName);
    // Shows the open data set as the tree; Initialize's answer.
    bool ShowList(TClientDataSet *aDataSet, TDatabaseItem *aItem, std::function<void()> aFilterPrepareProc = {},
                  TInitializeProc aInitializeProc = {});
    // After an insert, edit, delete or refresh: the data set opened again and shown, the filter
    // kept; after an insert the row with the largest Id focused.
    void Reload(bool aDontChangeFilter, bool aIsInsert) override;
    // After an edit: only the focused row read again; false when the server has no row for it
    // (the caller then reloads the whole list).
    bool ReloadItem() override;
    void SelectItemId(int aId) override;
    int SelectedListItemId() const override;
    void SetVisibleFramePagination(bool aValue);
    // The filter tree's change: top-level rows shown by the selected filter entries' functions
    // and the search text.
    void ApplyFilter();

    // Ready handlers for the grid browse frame.
    static void GetActionsEnabled(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AFrameDatabaseItemSet,
                                  bool &BInsertEnabled, bool &BEditEnabled, bool &BDeleteEnabled,
                                  bool &BProperiesEnabled);
    static void BeforeUserEdit(TDatabaseItem *ADatabaseItem, bool &BContinue);

protected:
    virtual void ConfigBaseFrame(TDatabaseItem *aItem, QString &aCaption);
    virtual void InitializeApplicationListHelper(TDatabaseItem *aItem);

private:
    void FinalizeLastUsedFrame();
    // The tree's expanding handler: the node's sub-items read from the server.
    void LoadSubItemsForNode(const QModelIndex &aNode);
    void SelectMaxId();
    void ShowHistory();
    void UpdateAvailability();

    std::unique_ptr<TBaseListHelper> FListHelper;
    std::unique_ptr<TFilterList> FFilterList;
    TdmMain *FdmMain = nullptr;
    QWidget *FLastUsedFame = nullptr;
    TClientDataSet *FActiveDataSet = nullptr;
    TDatabaseItem *FActiveItem = nullptr;
};
