#pragma once

// Small data-object classes for the data-object tests: a list/sub item, a persistent value and
// an item that has every kind of property.
#include "core/objects/BasicClasses.h"

class TTestPersistent : public TBasicPersistent
{
    DECLARE_PERSISTENT_CLASS(TTestPersistent)

public:
    QString Value;
    void Clear() override { Value.clear(); }
    bool IsEqual(const TBasicPersistent *Obj) const override;
    void Assign(const TBasicPersistent *Source) override;

protected:
    TTestPersistent() = default;
};

class TTestSub : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TTestSub)

public:
    enum TStringIndex
    {
        strName,
        strCount
    };
    enum TIntegerIndex
    {
        intValue,
        intCount
    };
    enum TObjectListIndex
    {
        listChildren,
        listCount
    };

    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    TDatabaseItemList *Children() const { return GetObjectListProperty(listChildren); }
    static int Alive; // instances not yet destroyed
    ~TTestSub() override { --Alive; }

protected:
    TTestSub() { ++Alive; }
    void InitPropertyArrays() override;
    void CreateProperties() override;
};

class TTestItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TTestItem)

public:
    // Every scalar kind, byte to variant, has Count slots; the names tell the roles some play.
    static constexpr int Count = 3;
    enum TByteIndex
    {
        byteFirst,
        byteSecond,
        byteThird,
        byteCount
    };
    enum TIntegerIndex
    {
        intFirst,
        intSecond,
        intPreset, // starts at 7
        intCount
    };
    enum TInt64Index
    {
        int64First,
        int64Second,
        int64Third,
        int64Count
    };
    enum TBooleanIndex
    {
        boolFirst,
        boolSecond,
        boolThird,
        boolCount
    };
    enum TCurrencyIndex
    {
        curFirst,
        curSecond,
        curThird,
        curCount
    };
    enum TFloatIndex
    {
        floatFirst,
        floatSecond,
        floatThird,
        floatCount
    };
    enum TDateTimeIndex
    {
        dtFirst,
        dtSecond,
        dtThird,
        dtCount
    };
    enum TStringIndex
    {
        strFirst,
        strLimited, // holds at most 10 characters
        strThird,
        strCount
    };
    enum TVariantIndex
    {
        varFirst,
        varSecond,
        varThird,
        varCount
    };
    // itemSub is created, owned, with the item; itemSpare starts empty.
    enum TDatabaseItemIndex
    {
        itemSub,
        itemSpare,
        itemCount
    };
    enum TPersistentIndex
    {
        persValue,
        persCount
    };
    enum TObjectListIndex
    {
        listSubs,
        listCount
    };

    QStringList Steps; // initialisation steps in the order they ran
    TVariantArray ReceivedParams;
    QList<int> IntegerChanges; // indexes PropertyChanging was called for
    static bool FailInCreateProperties;

    TTestSub *Sub() const { return static_cast<TTestSub *>(GetDatabaseItemProperty(itemSub)); }
    TDatabaseItemList *Subs() const { return GetObjectListProperty(listSubs); }
    TTestPersistent *Persistent() const { return static_cast<TTestPersistent *>(GetPersistentProperty(persValue)); }

protected:
    TTestItem() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateProperties() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;
    void PropertyChanging(TDatabaseItemPropertyType aKind, int aIndex, const Variant &aOld,
                          const Variant &aNew) override;
};

void RegisterTestItems();
