#pragma once

#include "core/objects/BaseGUICommunication.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FrameGlossaryBasic.h"

#include <QMetaMethod>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TClientDataSet;
class TFilterList;
class TStringList;
class TframeGlossaryBase;
class TframeGridWithSearch;
class TGlossaryToolColumn;

using TGlossaryNotifyEvent = std::function<void(QObject *Sender)>;

// What a browse page binds its frame to. The frame borrows the item, the column list, the data
// set and the filter list; the column list is copied.
struct TBrowseGridOptions
{
    // The action whose privilege gates the record buttons; the main window's current view action
    // names the saved column layout when there is one.
    QAction *Action = nullptr;
    QString Caption{};
    // The prototype item of the list's records; the cursor goes to its record when it has an Id.
    TDatabaseItem *DatabaseItem = nullptr;
    // Lines of a field name, "=" and a caption (see TGridWithSearchOptions).
    const TStringList *DisplayFields = nullptr;
    TClientDataSet *DataSet = nullptr;
    TFilterList *Filters = nullptr;
    bool ComboFilter = false;
    bool MultiSelect = false;
    // A closed data set is opened.
    bool OpenDataset = true;
    bool RebuildFilter = false;
    // The grid's tag, set when the grid is created.
    int Tag = 0;
    bool RowSelect = true;
    bool ReportData = false;
    // Refresh clears the search box first.
    bool RefreshWithoutSearch = false;
    bool NotFilterAfterRebuild = false;
    // The saved sort is not applied when the layout is read.
    bool NoSort = false;
};

// The browse page every dictionary-style list uses: a caption bar, a tool column on the left and
// one hosted grid list. The frame knows no entity: each record operation first offers the page an
// event, then goes to the page's GUI communication object when one is attached, else to the
// current data object's own user operation; afterwards the list is read again from the server and
// the cursor put on the record the operation touched. Record operations: FrameGlossaryBaseRecords.cpp.
//
// A page hears the frame through its signals, connected with the page as the context so that the
// page's end disconnects it. A signal with a reference parameter asks the receivers for an answer:
// they run at once, in the frame's thread, and write it there. Where a signal stands for one of the
// frame's own steps (a user operation, a locate, a read, a delete), a connected receiver does the
// work instead of the frame.
class TframeGlossaryBase : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeGlossaryBase)

public:
    explicit TframeGlossaryBase(QWidget *aParent = nullptr);
    ~TframeGlossaryBase() override;

    bool InsertEnabled = true;
    bool EditEnabled = true;
    bool DeleteEnabled = true;
    bool RefreshEnabled = true;
    bool ShowPropertyEnabled = true;
    bool HistoryEnabled = false;
    bool CompareEnabled = false;
    bool MergeEnabled = false;
    bool BusFeeListEnabled = false;
    bool ShowCopyConfirmation = true;
    bool ReportData = false;
    bool IsHistry = false;
    bool ColumnSearch = false;
    bool IsLoadDBGrid = false;
    bool RefreshWithoutSearch = false;
    QString MessageOnDeleteItem;
    bool EditPanelVisible() const;
    void SetEditPanelVisible(bool aValue);
    QString SuperFilter() const;
    void SetSuperFilter(const QString &aValue);
    TDatabaseItem *DatabaseItem() const;
    void SetDatabaseItem(TDatabaseItem *aValue);
    TframeGlossaryBasic *Glossary() const;
    TframeGridWithSearch *GridWithSearch() const { return FGrid; }
    TBaseGUICommunication *GUICommunication() const { return FGUICommunication.get(); }
    void SetGUICommunication(std::unique_ptr<TBaseGUICommunication> aValue);
    TInitializeProc InitializeDatabaseItemProc;
    TOnRequery OnRequery() const;
    void SetOnRequery(TOnRequery aValue);

    // Binds the frame to a page's data; whether the list is active (false after any error).
    bool InitializeGridWithSearch(const TBrowseGridOptions &aOptions);
    void Finalize(bool AClearDatabaseItem, bool ACloseGlossary);
    void Finalize();
    void RefreshToolButtons();
    // Every button of the frame's toolbars disabled (a paging driver whose page could not be read).
    void DisableAllButtons();
    void ReadFromDatabase(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *aframeDatabaseItemSet);
    bool InsertNew();
    bool EditItem();
    void ShowItemProperty();
    void AutosizeGridColumns();
    void Requery();
    void ClickFilterButton(int AID, const QString &AName);
    bool DoRebuildFilter(TFilterList *aFilters, const TVariantArray &aParams);
    bool IsFirstRecord();
    bool IsLastRecord();
    void SetLastAction();
    void FreeGui();
    void ShowDuplicate(QObject *Sender);
    void SetPropertiesOfButtonCustom1(int aImageIndex, const QString &aHint, TGlossaryNotifyEvent aOnClick);
    void SetPropertiesOfButtonCustom2(int aImageIndex, const QString &aHint, TGlossaryNotifyEvent aOnClick);
    void SetPropertiesOfButtonCustom3(int aImageIndex, const QString &aHint, TGlossaryNotifyEvent aOnClick);
    void SetPropertiesOfButtonCustom4(int aImageIndex, const QString &aHint, TGlossaryNotifyEvent aOnClick);
    // The same with an action: it takes the picture and the hint, and a click triggers it.
    void SetPropertiesOfButtonCustom1(int aImageIndex, const QString &aHint, QAction *aAction);
    void SetPropertiesOfButtonCustom2(int aImageIndex, const QString &aHint, QAction *aAction);
    void SetPropertiesOfButtonCustom3(int aImageIndex, const QString &aHint, QAction *aAction);
    void SetPropertiesOfButtonCustom4(int aImageIndex, const QString &aHint, QAction *aAction);
    // A further button for aAction at the end of one of this frame's toolbars (toolbarBase,
    // toolbarEdit, tllbarProperty), made like the custom buttons; nullptr for any other parent.
    QToolButton *AddNewButton(QWidget *AParentToolBar, int AImageIndex, const QString &AHint, QAction *AAction);
    void AddInsertDatabaseItemPopupMenu(TDatabaseItem *ADatabaseItem, const QString &ATitle);
    void AddEditDatabaseItemPopupMenu(TDatabaseItem *ADatabaseItem, const QString &ATitle);
    void AddCopyDatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent);
    void AddCustom1_DatabaseItemPopupMenu(TDatabaseItem *ADatabaseItem, const QString &ATitle);
    void AddCustom1DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent);
    void AddCustom2DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent);
    void AddCustom3DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent);
    void AddCustom4DatabaseItemPopupMenu(const QString &ATitle, TGlossaryNotifyEvent ANotifyEvent);
    void ClearInsertPopupMenu();
    void ClearEditPopupMenu();
    void ClearCopyPopupMenu();
    void ClearCustom1PopupMenu();
    void ClearCustom2PopupMenu();
    void ClearCustom3PopupMenu();
    void ClearCustom4PopupMenu();
    virtual void ClearEvents();

    // The message line's text while it is shown; empty when hidden.
    QString MessageText() const;
    QToolButton *ToolButton(const QString &aName) const;

    // The tool column; each button is also reachable by its object name.
    QToolButton *tbtnFirst = nullptr;
    QToolButton *tbtnPrior = nullptr;
    QToolButton *tbtnNext = nullptr;
    QToolButton *tbtnLast = nullptr;
    QToolButton *tbtnRefresh = nullptr;
    QToolButton *tbtnInsert = nullptr;
    QToolButton *tbtnDelete = nullptr;
    QToolButton *tbtnEdit = nullptr;
    QToolButton *tbtnCopy = nullptr;
    QToolButton *tbRemote = nullptr;
    QToolButton *tbtnHistory = nullptr;
    QToolButton *tbtnMerge = nullptr;
    QToolButton *tbtnProperies = nullptr;
    QToolButton *tbtnCurrency = nullptr;
    QToolButton *tbtnCompare = nullptr;
    QToolButton *tbtnRestore = nullptr;
    QToolButton *tbtnCustom1 = nullptr;
    QToolButton *tbtnCustom2 = nullptr;
    QToolButton *tbtnCustom3 = nullptr;
    QToolButton *tbtnCustom4 = nullptr;
    QToolButton *btnHelp = nullptr;

Q_SIGNALS:
    // The "?" button: the main window opens its help topic.
    void HelpRequested();

    // The record buttons' conditions of the page, each true on entry.
    void GetActionsEnabled(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AFrameDatabaseItemSet,
                           bool &BInsertEnabled, bool &BEditEnabled, bool &BDeleteEnabled, bool &BPropertiesEnabled);
    // Puts the cursor on AID (else the list locates by Id).
    void Locate(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AGlossary, int AID);
    // Reads the current row's record into the item (else the item reads itself by the row's Id).
    void ReadFromDatabaseRequested(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *ADatabaseItemSet);
    // Asked before the operation; BContinue false stops it.
    void BeforeInsert(TDatabaseItem *ADatabaseItem, bool &BContinue);
    void BeforeEdit(TDatabaseItem *ADatabaseItem, bool &BContinue);
    void BeforeShowProperty(TDatabaseItem *ADatabaseItem, bool &BContinue);
    void BeforeHistory(TDatabaseItem *ADatabaseItem, bool &BContinue);
    // The page's own record operations instead of the item's; BResult: the record was written
    // (the delete of a row of a multiple selection enters true).
    void UserInsert(TDatabaseItem *ADatabaseItem, bool &BResult);
    void UserEdit(TDatabaseItem *ADatabaseItem, bool &BResult);
    void UserDelete(TDatabaseItem *ADatabaseItem, bool &BResult);
    void UserCopy(TDatabaseItem *ADatabaseItem, bool &BResult);
    void UserShowProperty(TDatabaseItem *ADatabaseItem, bool &BResult);
    void UserShowHistory(TDatabaseItem *ADatabaseItem, bool &BResult);
    // After a successful operation, before the list is read again; BContinue false: the list
    // is not read again (an edit) or only refreshed where it is (a delete). Finalize disconnects
    // the copy's receivers.
    void AfterUserInsert(QObject *Sender, TObject *ASource, TDatabaseItem *ADataBaseItem, bool &BContinue);
    void AfterUserEdit(QObject *Sender, TObject *ASource, TDatabaseItem *ADataBaseItem, bool &BContinue);
    void AfterUserDelete(QObject *Sender, TObject *ASource, TDatabaseItem *ADataBaseItem, bool &BContinue);
    void AfterUserCopy(QObject *Sender, TObject *ASource, TDatabaseItem *ADataBaseItem, bool &BContinue);
    // After every insert, done or not.
    void AfterInsert(QObject *Sender);
    // The page's delete on the server instead of the item's; Bresult: deleted.
    void DeleteFromDatabase(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AGlossary, bool &Bresult);
    // Clears the item on Finalize; BCleared false lets the item clear itself.
    void ClearDatabaseItem(TDatabaseItem *ADatabaseItem, bool &BCleared);
    // The list asks for its filter tree.
    void RebuildFilter(TDatabaseItem *ADatabaseItem, TFilterList *aFilters, const TVariantArray &aParams);
    // The list was opened again on a new source.
    void Reinitialized(QObject *Sender);
    void AfterInitialization(TframeGlossaryBase *AGlossaryBaseFrame);
    // The hosted list was made (once per frame).
    void AfterCreateGlossary(TframeGlossaryBase *AGlossaryBaseFrame);
    void AfterScroll(QObject *Sender);
    // The custom buttons of a page without a GUI communication object.
    void Custom1ButtonClick(QObject *Sender);
    void Custom2ButtonClick(QObject *Sender);
    void Custom3ButtonClick(QObject *Sender);

protected:
    virtual void DoGetActionsEnabled(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AFrameDatabaseItemSet,
                                     bool &BInsertEnabled, bool &BEditEnabled, bool &BDeleteEnabled,
                                     bool &BPropertiesEnabled);
    virtual void DoLocate(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AGlossary, int AID);
    virtual bool Reinitialize(TObject *ASource);
    virtual void DoSuperFilterChanged() {}
    virtual bool DoUserEdit(TDatabaseItem *ADatabaseItem);
    virtual bool DoUserInsert(TDatabaseItem *ADatabaseItem);
    virtual bool DoUserDelete(TDatabaseItem *ADatabaseItem);
    virtual bool DoUserCopy(TDatabaseItem *ADatabaseItem);
    virtual void DoUserShowProperty(TDatabaseItem *ADatabaseItem);
    virtual bool DoUserShowHistory(TDatabaseItem *ADatabaseItem);
    virtual bool DoUserShowDuplicate(TDatabaseItem *ADatabaseItem);
    virtual bool DoCanDeleteFromDatabase(TDatabaseItem *ADatabaseItem);
    virtual bool DoDeleteFromDatabase(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AGlossary, TdmMain *ADmMain);
    virtual QString GetLocalizationKey() const;
    virtual void DoAfterInitialization();
    virtual void DoAfterCreateGlossary();

private:
    // Whether a page listens to aSignal.
    template <typename TSignal> bool Heard(TSignal aSignal) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(aSignal));
    }
    // Disconnects every receiver of each signal.
    template <typename... TSignals> void DisconnectAll(TSignals... aSignals)
    {
        (disconnect(this, aSignals, nullptr, nullptr), ...);
    }
    void BuildForm();
    QToolButton *NewButton(QWidget *aToolBar, const QString &aName, const QString &aCaption, const QString &aHint,
                           int aImageIndex, bool aVisible);
    void SetButtonImage(QToolButton *aButton, int aImageIndex);
    void ArrangeToolBars();
    void UpdateToolButtons(TframeGlossaryBasic *L);
    void ShowMessage(const QString &aText);
    void HideMessage();
    TObject *ListSource() const;
    int RowId();
    // Whether a floating editor panel is shown: the editors then open docked.
    static Variant Docked();
    void GlossaryAfterScroll(TframeGlossaryBasic *aList);
    void InitializeMenuPopupItems(QObject *Sender);
    void GridDoubleClick();
    void RepositionAfterChange(int AID);
    // The filter-tree entry a record operation keeps (TFilterTreeView::ChosenPlace); nowhere unless
    // the list builds its tree from its rows.
    TFilterNodePlace KeptFilterPlace(bool aFirstWhenNone) const;
    // After a record operation: the list is read again and put on AID; a list that builds its filter
    // tree from its rows builds it again, chooses the kept entry again while it stands where it
    // stood and (unless the list says not to filter after a rebuild) filters by it, reads the rows
    // again and puts the cursor on AID once more.
    void RefreshAfterChange(TDatabaseItem *AItem, int AID, const TFilterNodePlace &aKept);
    void SetCustomButton(QToolButton *aButton, QMenu *aMenu, int aImageIndex, const QString &aHint,
                         TGlossaryNotifyEvent aOnClick);
    void SetCustomButton(QToolButton *aButton, QMenu *aMenu, int aImageIndex, const QString &aHint, QAction *aAction);
    void AddMenuEntry(QToolButton *aButton, QMenu *aMenu, const QString &ATitle, std::function<void()> aClick,
                      bool aDropDown);
    void ClearButtonMenu(QToolButton *aButton, QMenu *aMenu);
    void ApplyDropDownMenus();

    // Tool button handlers; the record operations are in FrameGlossaryBaseRecords.cpp.
    void FirstClick();
    void PriorClick();
    void NextClick();
    void LastClick();
    void RefreshClick();
    void InsertClick();
    void EditClick();
    void DeleteClick();
    void DeleteMany(TDatabaseItem *AItem);
    bool DeleteConfirmed(TDatabaseItem *AItem, bool aAsked);
    void ShowDeleteRefused(TDatabaseItem *AItem, int aRowId);
    void CopyClick();
    void PropertiesClick();
    void HistoryClick();
    void RestoreClick();
    void CompareClick();
    void RemoteClick();
    void CurrencyClick();
    void MergeClick();
    void CustomClick(int aNumber, QObject *Sender);
    bool UserInsertItem(TDatabaseItem *AItem);
    bool UserEditItem(TDatabaseItem *AItem);
    void HandOverToGUI();

    QWidget *stxtCaption = nullptr;
    QLabel *lblCaption = nullptr;
    QWidget *pnlChoice = nullptr;
    QWidget *panTool = nullptr;
    QWidget *toolbarBase = nullptr;
    QWidget *toolbarEdit = nullptr;
    QWidget *tllbarProperty = nullptr;
    QWidget *pMain = nullptr;
    QLabel *stxtMessage = nullptr;
    QMenu *ppmInsert = nullptr;
    QMenu *ppmEdit = nullptr;
    QMenu *ppmCopy = nullptr;
    QMenu *ppmCustom1 = nullptr;
    QMenu *ppmCustom2 = nullptr;
    QMenu *ppmCustom3 = nullptr;
    QMenu *ppmCustom4 = nullptr;

    TframeGridWithSearch *FGrid = nullptr;
    std::unique_ptr<TGlossaryToolColumn> FForm;
    std::unique_ptr<TBaseGUICommunication> FGUICommunication;
    std::unique_ptr<TStringList> FDisplayFields;
    TFilterList *FFilters = nullptr;
    TClientDataSet *FGridDataSet = nullptr;
    int FRecordId = 0;
    // Set once the user has answered the delete question with Yes: a delete that then answers
    // false was refused, not declined.
    bool FDeleteAgreed = false;
    bool FEditPanelVisible = true;
    TGlossaryNotifyEvent FCustomClick[4];
};
