#pragma once

#include "core/objects/BasicClasses.h"
#include "core/objects/DBTransActions.h"

// One code of a person type's configuration: a positive code is a document action type not
// offered for the type, a negative one names an element of the person editor.
class TDriverTypeXDriverDocType : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TDriverTypeXDriverDocType)

public:
    enum TIntegerIndex
    {
        intDriverDocumentActionType_ID,
        intCount
    };

    int DriverDocumentActionType_ID() const { return GetIntegerProperty(intDriverDocumentActionType_ID); }
    void SetDriverDocumentActionType_ID(int aValue) { SetIntegerProperty(intDriverDocumentActionType_ID, aValue); }

protected:
    TDriverTypeXDriverDocType() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};

// The person editor's configuration of one person type: the list of codes the server keeps for
// the type, in the server's order, and the editor's questions about it. Id is the person type
// once read. Server class path "DriverTypeXDriverDoc.TDriverTypeXDriverDocTypeMgr".
class TDriverTypeXDriverDocTypeMgr : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TDriverTypeXDriverDocTypeMgr)

public:
    // The server's object JSON fills this integer; the program does not read it.
    enum TIntegerIndex
    {
        intServerValue,
        intCount
    };
    enum TObjectListIndex
    {
        listItems,
        listCount
    };

    TDatabaseItemList *Items() const { return GetObjectListProperty(listItems); }
    // Appends one code.
    void AddCode(int aCode);
    // Whether some item holds the code.
    bool Holds(int aCode) const;

    using TDatabaseItem::ReadFromDatabase;
    // The configuration of person type AId. True with Id = AId after a good read; False with no
    // codes and Id 0 when the server could not be read, so that a caller keeping configurations
    // does not keep a failed one.
    [[nodiscard]] bool ReadFromDatabase(int AId) override;

    // The queries of the editors (the sense of each is part of the interface: for -15, -60, -61
    // and -62 the element shows when the answer is False).
    bool IsDocTypeVisible(int ADocActionType_ID) const { return !Holds(ADocActionType_ID); }
    bool IsIDNumberVisible() const { return !Holds(-1); }
    bool IsIDNumberHRSystemVisible() const { return !Holds(-2); }
    bool IsGroupVisible() const { return !Holds(-3); }
    bool IsPositionVisible() const { return Holds(-4); }
    bool IsSystemStartDateVisible() const { return !Holds(-5); }
    bool IsCompanyGov_IDNotrequired() const { return Holds(-6); }
    bool IsTabDocsVisible() const { return !Holds(-10); }
    bool IsTabActionsVisible() const { return !Holds(-11); }
    bool IsTabVehiclesVisible() const { return !Holds(-12); }
    bool IsTabDriverCardsVisible() const { return !Holds(-13); }
    bool IsTabWorkHisotryVisible() const { return !Holds(-14); }
    bool IsTabCategoryVisible() const { return !Holds(-15); }
    bool IsTabDocumentReporVisible() const { return Holds(-16); }
    bool IsPersonProfileVisible() const { return Holds(-17); }
    bool IsTabOSKHisotryVisible() const { return !Holds(-18); }
    bool IsTabDataShareVisible() const { return Holds(-19); }
    bool IsCompany_IDNotrequired() const { return Holds(-50); }
    bool IsCompany_IDNotrequiredDriverManager() const { return Holds(-51); }
    bool IsTabCardVisible() const { return !Holds(-60); }
    bool IsTabReductionVisible() const { return !Holds(-61); }
    bool IsTabGroupsVisible() const { return !Holds(-62); }

protected:
    TDriverTypeXDriverDocTypeMgr() = default;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
};

// The configuration's persistence: no table; the read goes through TDriverTypeObjectFromJSON as
// the current user.
class TDBDriverTypeXDriverDocTypeMgr : public TDBTransActions
{
public:
    explicit TDBDriverTypeXDriverDocTypeMgr(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBDriverTypeXDriverDocTypeMgr"); }

    using TDBTransActions::ReadFromDatabase;
    // Clears AOwner, then fills it with the configuration of person type id; False when the
    // server could not be read (AOwner stays empty).
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
};

// A code's persistence: none of its own.
class TDBDriverTypeXDriverDocType : public TDBTransActions
{
public:
    explicit TDBDriverTypeXDriverDocType(TObject *AOwner) : TDBTransActions(AOwner) {}
    QString ClassName() const override { return QStringLiteral("TDBDriverTypeXDriverDocType"); }
};

// The process-wide configurations by person type (Globals' DriverDocTypeManagers): a copy of the
// cached one, else the configuration read and, when the read succeeded, a copy put in the cache.
// A failed read answers an empty configuration that is not cached: the next caller asks again.
std::unique_ptr<TDriverTypeXDriverDocTypeMgr> CachedDriverTypeConfiguration(int aPersonType);

void RegisterDriverTypeXDriverDocClasses();
