#pragma once

// The tree browse frame of the list pages: its hosted list is a tree list with a filter tree, and
// every button goes to the page's GUI communication object, which decides what insert, edit,
// delete, properties and the extra buttons do, whether they are available, and whether the list
// must be read again afterwards. Reading the list again is the owning page's.
#include "core/objects/BaseGUICommunication.h"
#include "ui/lists/FrameGlossaryBaseTreeView.h"

#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QShowEvent;
class QToolButton;
class TDatabaseItem;
class TframeLPCTreeViewWithSearch;

// What the tree list page needs of the page that owns it (TframeBaseLPC implements it).
class ILPCListPage
{
public:
    virtual ~ILPCListPage() = default;
    virtual void Reload(bool aDontChangeFilter, bool aIsInsert) = 0;
    virtual bool ReloadItem() = 0;
    virtual void SelectItemId(int aId) = 0;
    virtual int SelectedListItemId() const = 0; // the page's list helper's GetSelectedId
};

class TframeLPCBaseTreeView : public TframeGlossaryBaseTreeView
{
    Q_OBJECT

public:
    explicit TframeLPCBaseTreeView(QWidget *aParent = nullptr);
    ~TframeLPCBaseTreeView() override;

    ILPCListPage *Page() const { return FPage; }
    void SetPage(ILPCListPage *aPage) { FPage = aPage; }                                // not owned
    TBaseGUICommunication *GUICommunication() const { return FGUICommunication.get(); } // owned
    void SetGUICommunication(std::unique_ptr<TBaseGUICommunication> aValue);
    TDatabaseItem &ActiveCompany() const { return *FActiveCompany; } // a TCompany made with the frame
    // The page's SelectedListItemId (0 without a page).
    int SelectedID() const;
    TframeLPCTreeViewWithSearch *TreeViewFrame() const;
    // The hosted frame's item.
    TDatabaseItem *DatabaseItem() const;
    TInitializeProc InitializeDatabaseItemProc;
    std::function<void()> FilterPrepareProc;
    // Set after an edit or properties call to have the call made again.
    bool EditAgain = false;

    virtual void DoReload(bool aIsInsert); // page Reload(true, aIsInsert)
    virtual bool DoReloadItem();           // page ReloadItem()

    bool InsertNew();
    bool EditItem();
    void EditClick();
    void ShowItemPropertyClick();
    void DeleteClick();
    void RefreshClick();
    void MultiInsert();
    void MultiEdit();
    void ListDblClick();

    // Availability from the GUI communication object's answers (run after loading and after every
    // focus change).
    void SetInsertNewAvailability();
    void SetEditItemAvailability();
    void SetShowItemPropertyAvailability();
    void SetDeleteAvailability();
    void SetHistoryAvailability();
    // The navigation buttons from the focused row's visible siblings.
    void SetNavButtons();

    // An entry of the insert / edit button's drop-down menu (the menu is attached with the first).
    void AddInsertMenuPosition(const QString &aCaption, std::function<void()> aOnClick);
    void AddEditMenuPosition(const QString &aCaption, std::function<void()> aOnClick);
    // Both menus emptied and detached.
    void ClearInsertMenu();

    void FirstClick();
    void PriorClick();
    void NextClick();
    void LastClick();

    QToolButton *toolbtnOther = nullptr;
    QToolButton *toolbtnOther2 = nullptr;
    QToolButton *toolbtnOther3 = nullptr;

    // What a domain adds to the frame (ui/widgets/ScreenRegistry.h, RegisterListFrameExtension):
    // a button of the property tool bar, placed after the frame's own ones (hidden, with an image
    // of the shared image lists or none for a negative index).
    QToolButton *AddPropertyButton(const QString &aName, const QString &aCaption, const QString &aHint,
                                   int aImageIndex);
    // The object prepared for a call; raises when there is none.
    TBaseGUICommunication &Communication();
    // The object prepared for a call; nullptr when there is none.
    TBaseGUICommunication *PreparedCommunication();
    // The item reads the selected record from the server; false when there is no item or no record.
    bool ReadSelectedItem();

signals:
    // The owning page shows a list: before the page configures the frame for it.
    void ListShowing();
    // The availability of the buttons was set again from the GUI communication object's answers.
    void AvailabilitySet();
    // The frame is shown for the first time, inside the page it belongs to.
    void FirstShown();

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    void BuildExtraButtons();
    void RouteButtons();
    void InsertClick();
    void OtherClick(void (TBaseGUICommunication::*aClick)(), bool TBaseGUICommunication::*aReload);
    // Insert or edit of several records at once: the item carries the many-records Tag meanwhile.
    void RunForManyRecords(bool (TBaseGUICommunication::*aOperation)());
    void AddMenuPosition(QMenu *aMenu, QToolButton *aButton, const QString &aCaption, std::function<void()> aOnClick);

    ILPCListPage *FPage = nullptr;
    std::unique_ptr<TBaseGUICommunication> FGUICommunication;
    std::unique_ptr<TDatabaseItem> FActiveCompany;
    QMenu *pmInsert = nullptr;
    QMenu *pmEdit = nullptr;
    bool FShownBefore = false;
};
