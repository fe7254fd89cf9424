#pragma once

#include "core/objects/DatabaseItemList.h"
#include "core/objects/MetaClass.h"
#include "platform/currency/Currency.h"
#include "platform/datetime/DateTime.h"
#include "platform/object/Object.h"
#include "platform/set/Set.h"
#include "platform/strings/StringList.h"
#include "platform/variant/Variant.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDBActions;
class TFilterList;
class TdmMain;
class TJSONObjectWriter;

// The twelve kinds of a data object's property arrays; the ordinal is the kind number.
enum TDatabaseItemPropertyType
{
    diptByte,
    diptInteger,
    diptInt64,
    diptBoolean,
    diptCurrency,
    diptFloat,
    diptDateTime,
    diptString,
    diptVariant,
    diptDatabaseItem,
    diptPersistent,
    diptObjectList,
};
constexpr int DatabaseItemPropertyTypeCount = 12;

// Entity classes never address a property by a bare number: each class declares, for every kind
// it uses, a plain enum T<Kind>Index (TIntegerIndex, TStringIndex, TDatabaseItemIndex ...) whose
// enumerators carry the kind's prefix (byte, int, int64, bool, cur, float, dt, str, var, item,
// pers, list) and end with <prefix>Count, the array length. The order is the object JSON's, so it
// is part of the server interface. A derived class starts its enum of a kind at its parent's Count.

enum TReadParam
{
    rpNoList,
    rpCompanyManager,
    rpAddList,
};
using TReadParams = TSet<TReadParam>;

enum TWriteParam
{
    wpMakeVersion,
    wpSynchronizationAdd,
    wpSynchronizationUpdate,
    wpSynchronizationServerSide,
    wpSynchronizationWithMaster,
    wpFromRemoteServer,
    wpNotMessage,
    wpIsapi,
    wpNoWrite,
    wpLoadMainObjectFromDBOnly,
};
using TWriteParams = TSet<TWriteParam>;

enum TDatabaseItemStateType
{
    disUpdating,
    disClearing,
    disRead,
};
using TDatabaseItemState = TSet<TDatabaseItemStateType>;

using TDatabaseFlagIndex = int; // 0..31
using TNotifyEvent = std::function<void(TDatabaseItem *)>;

// The six switches of JSONPrepare, in its argument order. The JSON writer takes them too, so that
// the JSON of a prepared item can be produced without stripping the caller's object.
struct TJSONPrepareOptions
{
    bool FreeDatabaseItems = false;
    bool FreePersistent = false;
    bool ClearDmMain = false;
    bool FreeDbActions = false;
    bool FreeList = false;
    bool ClearOwner = false;
};
// What the generic "SetObject" save sends: sub-items, persistents and owner kept, object lists dropped.
inline constexpr TJSONPrepareOptions JSONPrepareForSetObject{false, false, true, true, true, false};

// The root of every persistent object: data items and small value objects alike.
class TBasicPersistent : public TObject
{
public:
    ~TBasicPersistent() override = default;

    static const TMetaClass &StaticClass();
    virtual const TMetaClass &ClassType() const;
    QString ClassName() const override;
    bool InheritsFrom(const TMetaClass &aClass) const { return ClassType().InheritsFrom(aClass); }

    // The platform's generic assignment: asks the source to assign itself; a source that cannot
    // raises EConvertError "Cannot assign a X to a Y".
    virtual void Assign(const TBasicPersistent *Source);
    virtual void Clear() = 0;
    virtual bool IsEqual(const TBasicPersistent *Obj) const = 0;

    // Reference counting, off until switched on; while off both calls answer -1.
    void TurnOnAutoReferenceCounting();
    int _AddRef();
    // Frees the object when the count reaches 0. Returns the new count.
    int _Release();
    static int ReleaseRef(TBasicPersistent *aObject); // -1 for nullptr
    static constexpr long E_NOINTERFACE = static_cast<long>(0x80004002L);
    long QueryInterface() const { return E_NOINTERFACE; }

    // Object JSON: one key per field, spelled as the field; object references are written as null
    // and never followed. aPrepare gives the JSON the object would have after JSONPrepare.
    QJsonObject ToJsonObject(const TJSONPrepareOptions &aPrepare = {}) const;
    QString ToJsonStr(const TJSONPrepareOptions &aPrepare = {}) const;
    // The same JSON as UTF-8 text, written straight into one buffer.
    QByteArray ToJsonText(const TJSONPrepareOptions &aPrepare = {}) const;
    void AppendJsonText(QByteArray &aOut, const TJSONPrepareOptions &aPrepare = {}) const;
    // The object with members of the caller's own besides its fields (aMore writes them).
    void AppendJsonText(QByteArray &aOut, const TJSONPrepareOptions &aPrepare,
                        const std::function<void(TJSONObjectWriter &)> &aMore) const;

protected:
    friend class TMetaClass;
    TBasicPersistent() = default;
    // Adds the object's fields to aJson; each class adds its own after its parent's (the writer
    // puts them into key order).
    virtual void WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const;
    virtual void AssignTo(TBasicPersistent *Dest) const;
    // The construction steps that C++ cannot run from a constructor; see TMetaClass.
    virtual void AfterCreate(const TCreateArgs &aArgs);

private:
    int _refCount = 0;
    bool _autoReferenceCounting = false;
};

// A business object: typed property arrays addressed by index, change tracking, owned
// sub-objects, and the persistence strategy object.
class TDatabaseItem : public TBasicPersistent
{
    DECLARE_PERSISTENT_CLASS(TDatabaseItem)

public:
    ~TDatabaseItem() override;

    // --- own values ---
    bool MemoryRead() const { return fMemoryRead; }
    void SetMemoryRead(bool aValue) { fMemoryRead = aValue; }
    int Id() const { return FId; }
    void SetId(int aValue);
    int MasterId() const { return FMasterId; }
    void SetMasterId(int aValue) { FMasterId = aValue; }
    const QString &ObjectName() const { return FObjectName; }
    void SetObjectName(const QString &aValue) { FObjectName = aValue; }
    TDateTime Created() const { return FCreated; }
    void SetCreated(TDateTime aValue);
    TDateTime Modified() const { return FModified; }
    void SetModified(TDateTime aValue);
    bool Deleted() const { return fToDelete; }
    void SetDeleted(bool aValue);
    bool Changed() const { return fChanged; }
    void SetChanged(bool aValue) { fChanged = aValue; }
    int Flags() const { return fFlags; }
    void SetFlags(int aValue) { fFlags = aValue; }
    TDatabaseItemState State() const { return fState; }
    void SetState(TDatabaseItemState aValue) { fState = aValue; }
    int Tag() const { return fTag; }
    void SetTag(int aValue) { fTag = aValue; }
    TReadParams ReadParams() const { return FReadParams; }
    void SetReadParamsValue(TReadParams aValue) { FReadParams = aValue; }
    TWriteParams WriteParams() const { return FWriteParams; }
    void SetWriteParams(TWriteParams aValue) { FWriteParams = aValue; }
    int ProtectIntPropertyIndex() const { return fProtectIntPropertyIndex; }
    void SetProtectIntPropertyIndex(int aValue) { fProtectIntPropertyIndex = aValue; }
    // The attached object. The item frees it only when it was handed over with a unique_ptr; one
    // attached by address, or copied by Assign, stays its owner's to free.
    TObject *DataObject() const { return fData; }
    void SetDataObject(TObject *aValue);
    void SetDataObject(std::unique_ptr<TObject> aValue);
    int CurrentUser_ID() const { return fCurrentUser_ID; }
    void SetCurrentUser_ID(int aValue) { fCurrentUser_ID = aValue; }
    const QString &ChangeDescription() const { return fChangeDescription; }
    void SetChangeDescription(const QString &aValue) { fChangeDescription = aValue; }
    const TNotifyEvent &OnNotifyDestroy() const { return FOnNotifyDestroy; }
    void SetOnNotifyDestroy(TNotifyEvent aValue) { FOnNotifyDestroy = std::move(aValue); }
    bool DoLog() const { return fDoLog; }
    void SetDoLog(bool aValue) { fDoLog = aValue; }

    TDatabaseItem *Owner() const { return fOwner; }
    void SetOwner(TDatabaseItem *aValue);
    virtual int OwnerID() const;
    virtual QString RequeryParam() const;

    // The data module: the item's own, else its actions object's, else none.
    TdmMain *dmMain() const;
    void SetdmMain(TdmMain *aValue);
    void ClearDmMain();

    TDBActions *DBActions() const { return FDBActions.get(); }
    void SetDBActions(std::unique_ptr<TDBActions> aValue);
    void FreeDBActions();

    TStringList &Messages();
    void SetFlag(TDatabaseFlagIndex ix);
    void ClearFlag(TDatabaseFlagIndex ix);
    bool GetFlag(TDatabaseFlagIndex ix) const;
    void ClearFlags() { fFlags = 0; }
    void BeginUpdate() { fState.Include(disUpdating); }
    void EndUpdate() { fState.Exclude(disUpdating); }
    // Adds aParam; rpNoList also goes to every sub-item, recursively.
    void SetReadParams(TReadParam aParam);

    // --- property arrays ---
    void SetPropertyArrayLength(TDatabaseItemPropertyType aPropertyType, int aLength);
    void SafeSetPropertyArrayLength(TDatabaseItemPropertyType aPropertyType, int aLength);
    int GetPropertyArrayLength(TDatabaseItemPropertyType aPropertyType) const;
    static QString PropertyTypeWord(TDatabaseItemPropertyType aPropertyType);

    // Every accessor checks its index and raises "<class>: Getting <kind> property N out of range"
    // (or "Setting ..."); the integer messages are the system's historical ones.
    virtual quint8 GetByteProperty(int aIndex) const;
    virtual int GetIntegerProperty(int aIndex) const;
    virtual qint64 GetInt64Property(int aIndex) const;
    virtual bool GetBooleanProperty(int aIndex) const;
    virtual Currency GetCurrencyProperty(int aIndex) const;
    virtual double GetFloatProperty(int aIndex) const;
    virtual double GetDoubleProperty(int aIndex) const;
    virtual TDateTime GetDateTimeProperty(int aIndex) const;
    virtual QString GetStringProperty(int aIndex) const;
    virtual int GetStringLength(int aIndex) const;
    virtual Variant GetVariantProperty(int aIndex) const;
    virtual TDatabaseItem *GetDatabaseItemProperty(int aIndex) const;
    virtual TBasicPersistent *GetPersistentProperty(int aIndex) const;
    virtual TDatabaseItemList *GetObjectListProperty(int aIndex) const;

    virtual void SetByteProperty(int aIndex, quint8 aValue);
    virtual void SetIntegerProperty(int aIndex, int aValue);
    virtual void SetInt64Property(int aIndex, qint64 aValue);
    virtual void SetBooleanProperty(int aIndex, bool aValue);
    virtual void SetCurrencyProperty(int aIndex, Currency aValue);
    virtual void SetFloatProperty(int aIndex, double aValue);
    virtual void SetDoubleProperty(int aIndex, double aValue);
    virtual void SetDateTimeProperty(int aIndex, TDateTime aValue);
    virtual void SetStringProperty(int aIndex, const QString &aValue);
    virtual void SetStringLength(int aIndex, int aLength);
    virtual void SetVariantProperty(int aIndex, const Variant &aValue);
    // Assigns aValue into the sub-item (an owned one is created in an empty slot).
    virtual void SetDatabaseItemProperty(int aIndex, const TDatabaseItem *aValue);
    // Puts aObject into the slot; with aOwned the item takes ownership of it.
    virtual void ReplaceDatabaseItemProperty(int aIndex, TDatabaseItem *aObject, bool aOwned);
    virtual void SetPersistentProperty(int aIndex, const TBasicPersistent *aValue);

    bool IsDatabaseItemPropertyOwned(int aIndex) const;
    const TMetaClass *GetDatabaseItemPropertyType(int aIndex) const;
    const TMetaClass *GetPersistentPropertyType(int aIndex) const;
    const TMetaClass *GetTObjectListItemType(int aIndex) const;
    void SetTObjectListItemType(int aIndex, const TMetaClass *aItemType);

    // --- sub-objects ---
    TDatabaseItem *CreateDatabaseItemProperty(const TMetaClass &aClass, int ix);
    TDatabaseItem *CreateDatabaseItemProperty(const TMetaClass &aClass, int ix, const TVariantArray &aParams);
    TDatabaseItem *CreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner);
    TDatabaseItem *CreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner,
                                              const TVariantArray &aParams);
    TDatabaseItem *SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix);
    TDatabaseItem *SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix, const TVariantArray &aParams);
    TDatabaseItem *SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner);
    TDatabaseItem *SafeCreateDatabaseItemProperty(const TMetaClass &aClass, int ix, TDatabaseItem *aOwner,
                                                  const TVariantArray &aParams);
    TBasicPersistent *CreatePersistentProperty(const TMetaClass &aClass, int ix);
    TBasicPersistent *CreatePersistentProperty(const TMetaClass &aClass, int ix, const TVariantArray &aParams);
    TDatabaseItemList *CreateObjectList(const TMetaClass &aClass, int ix);
    TDatabaseItemList *SafeCreateObjectList(const TMetaClass &aClass, int ix);
    void AddObjectList(const TMetaClass &aClass, int ix, std::unique_ptr<TDatabaseItemList> aList);
    virtual std::unique_ptr<TDatabaseItem> CreateObjectListItem(int ix);
    virtual std::unique_ptr<TDatabaseItem> CreateOwnedObjectListItem(int ix);

    void FreeAndNilDatabaseItemProperties(int index);
    void FreeDatabaseItems();
    void FreePersistent();
    void FreeList();
    void CreateList();
    // Frees the attached object when the item owns it, and clears it either way.
    void FreeDataObject();

    // --- copy, comparison, clearing ---
    void Clear() override;
    virtual void ClearItems();
    virtual void AssignBase(const TBasicPersistent *Source);
    void Assign(const TBasicPersistent *Source) override;
    virtual std::unique_ptr<TDatabaseItem> Clone() const;
    virtual std::unique_ptr<TDatabaseItem> Clone(TDatabaseItem *AOwner) const;
    bool IsEqual(const TBasicPersistent *aItem) const override;
    bool IsChanged() const;
    void ClearID();
    void ClearObjectListDeleted(int ix);
    void SetListPositionToTag();
    virtual void TrimStringProperties();

    // --- object JSON and the id tree ---
    // Fills the base fields and typed arrays from the item's object JSON, directly (no change
    // marks); sub-items, persistents and lists are left to the entity classes. Raises on text
    // that is not a JSON object, lacks a key or holds an array shorter than the item's.
    virtual void FromJsonStr(const QString &str);
    // The same on parsed JSON; entity classes extend this one to read their own keys.
    virtual void FromJsonObject(const QJsonObject &aJson);
    // The base fields and typed arrays aJson holds read into the item; what it lacks (a missing
    // or null key, the tail of a shorter array) keeps the item's values.
    void ReadJsonKeeping(const QJsonObject &aJson);
    void JSONPrepare(bool aFreeDatabaseItems, bool aFreePersistent, bool aClearDmMain, bool aFreeDbActions,
                     bool aFreeList, bool aClearOwner);
    void JSONPrepare(const TJSONPrepareOptions &aPrepare);
    // {"Tag","id","Items":[...],"Lists":[[...]]}; {} for an item not yet stored.
    QJsonObject GetObjectIdList() const;
    // Applies the id tree a save returned to the item graph.
    void SetObjectIdFromList(const QString &StringObject);
    // Splits a change-list line "field;new;old".
    static void StringFieldCompare(const QString &aString, QString &aFieldName, QString &aNewValue, QString &aOldValue);

    // --- persistence and user-interface operations ---
    // The base refuses with "No implementation for method <text> in <class>" or forwards to
    // DBActions; entity classes override. The "class" operations need no state of the item.
    virtual void Restore(int aSourceID);
    [[nodiscard]] virtual bool DeleteFromDatabase(int Id, TdmMain *dmMain);
    [[nodiscard]] virtual bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain);
    [[nodiscard]] virtual bool DeleteFromDatabase(TDateTime ValidDate, TdmMain *dmMain);
    virtual bool CanDeleteFromDatabase(TObject *ASource);
    virtual bool CanDeleteFromDatabase(int aId, TdmMain *admMain, QString &aMessage);
    [[nodiscard]] virtual bool ReadFromDatabase(int Id);
    [[nodiscard]] virtual bool ReadFromDatabase(const TVariantArray &AParams);
    [[nodiscard]] virtual bool ReadBaseFromDatabase(int Id);
    [[nodiscard]] virtual bool ReadFromDatabase(TDateTime ValidDate);
    [[nodiscard]] virtual bool ReadDatabaseItemsFromDatabase();
    [[nodiscard]] virtual bool WriteToDatabaseSQL();
    [[nodiscard]] virtual bool WriteToDatabase();
    [[nodiscard]] virtual bool WriteToDatabase(int &ResultIndex, const QString &Guid);
    [[nodiscard]] virtual bool WriteToDatabase(int &ResultIndex, const QString &Guid, const TVariantArray &AParams);
    [[nodiscard]] virtual bool WriteToDatabase(const TVariantArray &AParams);
    [[nodiscard]] virtual bool WriteToDatabaseFromJSON(const QString &AObj);
    [[nodiscard]] virtual bool WriteToDatabaseFromJSON(const QJsonObject &AObj);
    [[nodiscard]] virtual bool RunProc(int AProcID, TObject *AOwner, const TVariantArray &AParams);
    // The change list: one "field;new;old" line per changed field; the base has none (nullptr).
    virtual std::unique_ptr<TStringList> Compare(int id);
    virtual std::unique_ptr<TStringList> Compare(const TDatabaseItem *aObject);
    virtual void Filter(TFilterList *AFilter);
    virtual void Filters(TFilterList *AFilter, TdmMain *dmMain);
    virtual void Filters(TFilterList *AFilter, const TVariantArray &aParams, TdmMain *dmMain);
    virtual bool CanCopy();
    virtual bool UserCopy(const TVariantArray &AParams, int ATop, int ALeft);
    virtual bool UserEdit(const TVariantArray &AParams, int ATop, int ALeft);
    virtual bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft);
    virtual void UserShowProperty(const TVariantArray &AParams, int ATop, int ALeft);
    virtual void UserShowHistory(const TVariantArray &AParams, int ATop, int ALeft);
    virtual bool UserShowDuplicate(const TVariantArray &AParams, int ATop, int ALeft);
    virtual bool UserChoice(const TVariantArray &AParams, int ATop, int ALeft);
    virtual bool UserGetFromRemote();
    virtual bool IsType(const TVariantArray &AParams);
    virtual QString DisplayTypeName(const Variant &AType);
    virtual QString DisplayTypeName();
    virtual QString GetBeforeInsertParams();
    virtual void SetBeforeInsertParams(const TVariantArray &AParams);
    virtual bool GetParamsBeforeInsert();
    // Trace names: "TClass(12)" and "List[3]".
    QString LogID() const;
    static QString LogListName(int AIndex);

protected:
    TDatabaseItem();

    void AfterCreate(const TCreateArgs &aArgs) override;
    virtual void InitClass();
    virtual void InitPropertyArrays() {}
    virtual void CreateProperties() {}
    virtual void CreateDBActions() {}
    virtual void InitPropertyValues() {}
    virtual void IdChanging(int aOldId, int aNewId);
    virtual void PropertyChanging(TDatabaseItemPropertyType aKind, int aIndex, const Variant &aOldValue,
                                  const Variant &aNewValue);

    [[noreturn]] void RangeError(const char *aAccess, const char *aKind, int aIndex) const;
    void WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const override;
    // The actions object of a forwarding operation; raises when the item has none.
    TDBActions &RequireDBActions() const;
    // "Błędnie zainicjowany obiekt <class>": the item lacks what its class must create.
    [[noreturn]] void RaiseBadlyInitialised() const;

private:
    // FromJsonObject's reading; aKeepMissing as ReadJsonKeeping.
    void ReadJsonFields(const QJsonObject &aJson, bool aKeepMissing);
    struct TSubItemSlot
    {
        TDatabaseItem *Item = nullptr;
        const TMetaClass *Type = nullptr;
        bool Owned = false;
    };
    struct TPersistentSlot
    {
        std::unique_ptr<TBasicPersistent> Item;
        const TMetaClass *Type = nullptr;
    };
    struct TListSlot
    {
        std::unique_ptr<TDatabaseItemList> List;
        const TMetaClass *Type = nullptr;
    };

    template <class V>
    void CheckIndex(const std::vector<V> &aArray, int aIndex, const char *aAccess, const char *aKind) const
    {
        if (aIndex < 0 || static_cast<size_t>(aIndex) >= aArray.size())
            RangeError(aAccess, aKind, aIndex);
    }
    TDatabaseItem *PutNewSubItem(const TMetaClass &aClass, int ix, const TCreateArgs &aArgs);
    void CheckSafeSubItemSlot(const TMetaClass &aClass, int ix) const;
    void FreeSubItem(TSubItemSlot &aSlot);
    bool IsEqualContents(const TDatabaseItem &aOther) const;
    bool IsChangedIgnoringNoWrite() const;
    void ClearContained(); // raises; Clear and ClearItems report
    void AssignSubItems(const TDatabaseItem &aSource);
    void AssignLists(const TDatabaseItem &aSource);
    void ApplyObjectIdTree(const QJsonObject &aTree);

    bool fMemoryRead = false;
    int FId = 0;
    int FMasterId = 0;
    QString FObjectName;
    TDateTime FCreated;
    TDateTime FModified;
    std::unique_ptr<TDBActions> FDBActions;
    bool fToDelete = false;
    bool fChanged = false;
    int fFlags = 0;
    TDatabaseItemState fState;
    int fTag = 0;
    bool fDoLog = false;
    TNotifyEvent FOnNotifyDestroy;
    TdmMain *fdmMain = nullptr;
    std::unique_ptr<TStringList> fMessages;
    std::vector<quint8> fByteProperties;
    std::vector<qint64> fInt64Properties;
    std::vector<Currency> fCurrencyProperties;
    std::vector<double> fFloatProperties;
    int fCurrentUser_ID = 0;
    QString fChangeDescription;
    std::vector<Variant> fVariantProperties;
    std::vector<TSubItemSlot> fDatabaseItemProperties;
    std::vector<TPersistentSlot> fPersistentProperties;
    std::vector<TListSlot> fTObjectListProperties;
    TReadParams FReadParams;
    TWriteParams FWriteParams;
    int fProtectIntPropertyIndex = -1;
    TObject *fData = nullptr;
    std::unique_ptr<TObject> fOwnedData; // fData when the item owns it, else empty
    TDatabaseItem *fOwner = nullptr;
    std::vector<TDateTime> fDateTimeProperties;
    std::vector<int> fIntegerProperties;
    std::vector<bool> fBooleanProperties;
    std::vector<QString> fStringProperties;
    std::vector<int> fStringLengths;
};

// Registers TBasicPersistent and TDatabaseItem with the class registry.
void RegisterBasicClasses();
