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
    QString Name() const { return GetStringProperty(0); }
    void SetName(const QString &aValue) { SetStringProperty(0, aValue); }
    TDatabaseItemList *Children() const { return GetObjectListProperty(0); }
    static int Alive;  // instances not yet destroyed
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
    static constexpr int Count = 3;  // elements of every scalar kind
    QStringList Steps;                // initialisation steps in the order they ran
    TVariantArray ReceivedParams;
    QList<int> IntegerChanges;        // indexes PropertyChanging was called for
    static bool FailInCreateProperties;

    TTestSub *Sub() const { return static_cast<TTestSub *>(GetDatabaseItemProperty(0)); }
    TDatabaseItemList *Subs() const { return GetObjectListProperty(0); }
    TTestPersistent *Persistent() const { return static_cast<TTestPersistent *>(GetPersistentProperty(0)); }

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
