#pragma once

#include "core/objects/BasicClasses.h"
#include "core/objects/DBTransActions.h"
#include "core/objects/DatabaseItemList.h"

#include <QString>

// One identifier switched off for a vehicle type: a document action type (positive) or a part of
// the vehicle editor (negative).
class TBusTypeXBusDocType : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBusTypeXBusDocType)

public:
    enum TIntegerIndex
    {
        intBusDocumentActionType_ID,
        intCount
    };
    int BusDocumentActionType_ID() const { return GetIntegerProperty(intBusDocumentActionType_ID); }
    void SetBusDocumentActionType_ID(int aValue) { SetIntegerProperty(intBusDocumentActionType_ID, aValue); }

protected:
    TBusTypeXBusDocType() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// The vehicle editor's rules of one vehicle type (its Id is the type): what the editor hides and
// which document types it offers. Every identifier listed switches its part off, except -4, whose
// part (the make-and-model memo) shows only when it is listed.
class TBusTypeXBusDocTypeMgr : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TBusTypeXBusDocTypeMgr)

public:
    enum TObjectListIndex
    {
        listItems,
        listCount
    };
    TDatabaseItemList *Items() const { return GetObjectListProperty(listItems); }
    TDatabaseItemList *GetItems() const { return Items(); }
    void AddDocType(int aId);

    bool IsDocTypeVisible(int ADocActionType_ID) const { return !HasItem(ADocActionType_ID); }
    bool IsCombustionStdVisible() const { return !HasItem(-1); }
    bool IsTicketRegisterVisible() const { return !HasItem(-2); }
    bool IsBucPCVisible() const { return !HasItem(-3); }
    bool IsBrandVisible() const { return HasItem(-4); }
    bool IsTabDocsVisible() const { return !HasItem(-10); }
    bool IsTabServiceVisible() const { return !HasItem(-11); }
    bool IsXXXResVisible() const { return !HasItem(-100); }

    using TDatabaseItem::ReadFromDatabase;
    // The rules of vehicle type AId, read from the server.
    [[nodiscard]] bool ReadFromDatabase(int AId) override;

protected:
    TBusTypeXBusDocTypeMgr() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;

private:
    bool HasItem(int aId) const;
};

class TDBBusTypeXBusDocType : public TDBTransActions
{
public:
    explicit TDBBusTypeXBusDocType(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBBusTypeXBusDocType"); }
};

class TDBBusTypeXBusDocTypeMgr : public TDBTransActions
{
public:
    explicit TDBBusTypeXBusDocTypeMgr(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBBusTypeXBusDocTypeMgr"); }
    using TDBTransActions::ReadFromDatabase;
    // Clears the manager and takes the rules of vehicle type id ("GetObject", then
    // "MAT_BusTypeXBusDocumentActionType_Get"); True, also when the server has none.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
};

void RegisterBusTypeXBusDocClasses();
