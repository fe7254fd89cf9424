#pragma once

#include "platform/object/Object.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TBaseListHelper;
class TClientDataSet;
class TDatabaseItem;

using TInitializeProc = std::function<void()>;

// The contract through which a generic list page asks its entity-specific object what the
// toolbar buttons do and whether they are allowed. Every list page owns one descendant.
class TBaseGUICommunication : public TObject
{
public:
    TBaseGUICommunication();
    ~TBaseGUICommunication() override;

    QString ClassName() const override { return QStringLiteral("TBaseGUICommunication"); }

    // The template item of the page's entity class for inserts and edits (not owned).
    TDatabaseItem *DataBaseItem() const { return FDataBaseItem; }
    void SetDataBaseItem(TDatabaseItem *aValue) { FDataBaseItem = aValue; }
    const TInitializeProc &InitializeDatabaseItemProc() const { return FInitializeDatabaseItemProc; }
    void SetInitializeDatabaseItemProc(TInitializeProc aValue) { FInitializeDatabaseItemProc = std::move(aValue); }

    // The company (a TCompany) the page shows data of; owned only when given as unique_ptr.
    TDatabaseItem *ActiveCompany() const { return FActiveCompany; }
    bool ActiveCompanyOwner() const { return FOwnedActiveCompany != nullptr; }
    void SetActiveCompany(TDatabaseItem *aValue);
    void SetActiveCompany(std::unique_ptr<TDatabaseItem> aValue);

    // None of these is owned.
    TClientDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TClientDataSet *aValue) { FDataSet = aValue; }
    TBaseListHelper *ListHelper() const { return FListHelper; }
    void SetListHelper(TBaseListHelper *aValue) { FListHelper = aValue; }
    QWidget *BaseLPCTreeViewFrame() const { return FBaseLPCTreeViewFrame; }
    void SetBaseLPCTreeViewFrame(QWidget *aValue) { FBaseLPCTreeViewFrame = aValue; }

    // The page reloads its list after the corresponding action.
    bool ReloadListAfterEdit = false;
    bool ReloadListAfterShowItemProperty = false;
    bool ReloadListAfterOtherButton = false;
    bool ReloadListAfterOtherButton2 = false;
    bool ReloadListAfterOtherButton3 = false;
    bool ReloadListAfterOtherButton4 = false;
    // Index of the filter the page selects after an insert.
    int ActiveFilterAfterInsert = 0;
    bool CloseAllDatasetsOnReload = true;
    // Set by a descendant when the editor is to be opened again after saving.
    bool EditAgain = false;

    // True results of InsertNew, EditItem and Delete mean that something changed.
    virtual bool InsertNew() = 0;
    virtual bool EditItem() = 0;
    virtual void ShowItemProperty() = 0;
    virtual bool Delete() = 0;
    virtual void OtherButtonClick() {}
    virtual void OtherButton2Click() {}
    virtual void OtherButton3Click() {}
    virtual void OtherButton4Click() {}
    virtual void ListDblClick();
    virtual bool CanInsertNew() = 0;
    virtual bool CanEditItem() = 0;
    virtual bool CanDeleteItem() = 0;
    virtual bool CanShowItemProperty() = 0;
    virtual bool CanShowChangeCompanyPanel() = 0;
    virtual bool CanDo();
    // The parameter text of a list reload.
    virtual QString GetReloadListParams() = 0;

    // The current view is read-only for the user; descendants refuse inserts, edits and deletes.
    bool IsReadOnly() const;

private:
    TDatabaseItem *FDataBaseItem = nullptr;
    TInitializeProc FInitializeDatabaseItemProc;
    TDatabaseItem *FActiveCompany = nullptr;
    std::unique_ptr<TDatabaseItem> FOwnedActiveCompany;
    TClientDataSet *FDataSet = nullptr;
    TBaseListHelper *FListHelper = nullptr;
    QWidget *FBaseLPCTreeViewFrame = nullptr;
};
