#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/variant/Variant.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;
class TDatabaseItem;
class TFilterList;
class TObject;
class TdmMain;
class TframeGlossaryBasic;

using TDISAfterScroll = std::function<void(TframeGlossaryBasic *AFrameDatabaseItemSet)>;
// Builds the list's filters for the list; whether it did (a host with nobody to ask answers false).
using TRebuildFilterProc = std::function<bool(TFilterList *aFilters, const TVariantArray &aParams)>;
using TOnRequery =
    std::function<void(TDatabaseItem *ADatabaseItem, TObject *ADataSource, const TVariantArray &aParams)>;
using TOnGlossaryDatabaseItemEvent =
    std::function<void(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *ADatabaseItemSet)>;
using TOnBeforeOperation = std::function<void(TDatabaseItem *ADatabaseItem, bool &BContinue)>;
using TOnGetActionsEnabled =
    std::function<void(TDatabaseItem *ADatabaseItem, TframeGlossaryBasic *AFrameDatabaseItemSet, bool &BInsertEnabled,
                       bool &BEditEnabled, bool &BDeleteEnabled, bool &BPropertiesEnabled)>;
using TListNotifyEvent = std::function<void(QObject *Sender)>;

// The contract every list of the program keeps, whether a grid over a data set or a tree: the
// browse frame, the pick list and the domain screens talk to a list only through it. An operation
// a list does not provide raises "No implementation for method <name> in Object of class
// TframeGlossaryBasic" and changes nothing.
class TframeGlossaryBasic : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeGlossaryBasic)

public:
    explicit TframeGlossaryBasic(QWidget *aParent = nullptr);
    ~TframeGlossaryBasic() override;

    // The data object the rows stand for (not owned).
    TDatabaseItem *DatabaseItem() const { return FDatabaseItem; }
    void SetDatabaseItem(TDatabaseItem *aItem) { FDatabaseItem = aItem; }
    bool AssignedDatabaseItem() const { return FDatabaseItem != nullptr; }
    TDISAfterScroll OnAfterScroll;
    TRebuildFilterProc RebuildFilterProc;
    TOnRequery OnRequery;
    TListNotifyEvent OnInitializeMenuPopupItems;
    TDISAfterScroll OnAfterOpen;
    QString ValidDateFieldName = QStringLiteral("ValidFrom");
    QString IDFieldName = QStringLiteral("ID");
    const QString &SuperFilter() const { return FSuperFilter; }
    // Stores the text, runs DoAfterSuperFilterSet, then Filter.
    void SetSuperFilter(const QString &aFilter);
    // The data module to use: the global one when none was set.
    TdmMain *dmMain() const;
    void SetdmMain(TdmMain *aModule) { FdmMain = aModule; }
    // The main-window action that opened the list; its name names the saved column layout. The
    // action belongs to its window, which may go first: a list kept past it reads no action.
    QAction *Action() const { return FAction; }
    void SetAction(QAction *aAction) { FAction = aAction; }
    TObject *Source() const { return FSource; }
    void SetSource(TObject *aSource) { FSource = aSource; }
    bool Active() { return GetActive(); }
    void SetActive(bool aValue) { SetActiveState(aValue); }

    virtual void DoAfterSuperFilterSet() {}
    virtual int CurrentDatabaseItem_ID();
    virtual int PriorDatabaseItem_ID();
    virtual TDateTime CurrentDatabaseItem_ValidDate();
    virtual bool CurrentDatabaseItem_ValidRef();
    virtual bool CurrentDatabaseItem_InRef();
    virtual void FirstItem();
    virtual void PriorItem();
    virtual void NextItem();
    virtual void LastItem();
    virtual void Refresh() = 0;
    virtual bool Eof();
    virtual bool Bof();
    virtual bool IsFirst();
    virtual bool IsLast();
    virtual bool GetActive();
    virtual void SetActiveState(bool aValue);
    virtual void Open();
    virtual void Close();
    virtual void DisableControls();
    virtual void EnableControls();
    virtual bool IsEmpty();
    virtual bool LocateById(int AID);
    virtual bool LocateByValidDate(TDateTime AValidDate);
    virtual void AutosizeGridColumns();
    virtual void Initialize(const TVariantArray &aParams) = 0;
    virtual void Finalize(bool aWithSave, bool aNilDataset);
    virtual void RebuildItemFilter(TDatabaseItem *ADatabaseItem, TFilterList *aFilters);
    virtual void ClickFilterButton(int AID, const QString &aStartString);
    virtual void ClearPopupMenu();
    virtual QAction *AddPopupMenu(const QString &APopupMenuItemName);
    virtual void InsertItem();
    virtual void Edititem();
    virtual void DeleteItem();
    virtual void ShowItemProperty();
    // Whether the last InsertItem, Edititem or DeleteItem wrote the record (False after a cancel).
    bool ItemOperationDone() const { return FItemOperationDone; }
    virtual QString DataSetName() { return QString(); }
    virtual int GetInteger(const QString &AName);
    virtual QString GetString(const QString &AName);
    virtual Variant GetValue(const QString &AName);
    virtual TDateTime GetDateTime(const QString &AName);
    virtual bool GetBoolean(const QString &AName);
    virtual void Filter();
    virtual void RefreshItems(TObject *Sender);
    virtual void Requery(const TVariantArray &aParams) { DoRequery(aParams); }
    virtual QString FilterBarExpr() { return QString(); }
    virtual int SelectedCount() { return 0; }

    void DoAfterScroll();
    void DoAfterOpen();
    // Fires RebuildFilterProc; false when none is set or it built nothing (the caller then builds
    // its own filters).
    bool DoRebuildFilter(TFilterList *aFilters, const TVariantArray &aParams);
    // "FilterExpression=" + AExpression, the option Requery callers pass, and its reader.
    static QString RequeryFilterExpression(const QString &AExpression);
    static QString GetRequeryFilterExpression(const TVariantArray &aParams);
    void ClearEvents();
    bool DataSetNameEquals(const QString &AName);

protected:
    bool FItemOperationDone = false;
    virtual void DoInitializeMenuPopupItems();
    bool DoRequery(const TVariantArray &aParams);
    static void ShowHourglassCursor();
    static void ShowDefaultCursor();
    [[noreturn]] static void NoImplementation(const char *aOperation);

private:
    TDatabaseItem *FDatabaseItem = nullptr;
    QString FSuperFilter;
    TdmMain *FdmMain = nullptr;
    QPointer<QAction> FAction;
    TObject *FSource = nullptr;
};

// The list contract under the name the rest of the program uses for it.
using TframeBaseList = TframeGlossaryBasic;
