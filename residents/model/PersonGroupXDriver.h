#pragma once

#include "core/objects/BasicClasses.h"

#include <memory>

// A resident's membership of one resident group. Kept in the person's membership list and saved
// with the person; a removed membership travels marked deleted. Server class path
// "PersonGroupXDriver.TPersonGroupXDriver".
class TPersonGroupXDriver : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TPersonGroupXDriver)

public:
    enum TIntegerIndex
    {
        intPerson_ID,      // column "Driver_ID"
        intPersonGroup_ID, // the resident group
        intCount
    };

    int Person_ID() const { return GetIntegerProperty(intPerson_ID); }
    void SetPerson_ID(int aValue) { SetIntegerProperty(intPerson_ID, aValue); }
    int PersonGroup_ID() const { return GetIntegerProperty(intPersonGroup_ID); }
    void SetPersonGroup_ID(int aValue) { SetIntegerProperty(intPersonGroup_ID, aValue); }

    static std::unique_ptr<TPersonGroupXDriver> CreateFromJSON(const QString &aText, TDatabaseItem *aOwner = nullptr);

    // Read into a fresh membership (same data module, rpNoList kept) that this one then assigns.
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, const QString &Guid, TdmMain *dmMain) override;

    // A membership is never written in a transaction of its own (the person's save carries it):
    // both answer False and send nothing.
    [[nodiscard]] bool ReadDatabaseItemsFromDatabase() override;
    using TDatabaseItem::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(int &ResultIndex, const QString &Guid) override;

    // The membership's own Changed flag (it has no sub-items).
    virtual bool AnyChanged() const { return Changed(); }
    void IsNotChanged() { SetChanged(false); }

protected:
    TPersonGroupXDriver() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
};
