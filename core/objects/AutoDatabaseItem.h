#pragma once

#include "core/objects/BasicClasses.h"
#include "core/objects/DatabaseAttributes.h"

class TClientDataSet;

// A data item whose typed arrays are sized from its class's property-attribute table (declared
// with IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS) and whose actions (TAutoDBTransActions) copy a
// data-set row into it property by property.
class TAutoDatabaseItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TAutoDatabaseItem)

public:
    bool WizardAsWindow() const { return FWizardAsWindow; }
    void SetWizardAsWindow(bool aValue) { FWizardAsWindow = aValue; }
    bool IsNew() const { return Id() == 0; }

    void Assign(const TBasicPersistent *Source) override;
    void FromJsonObject(const QJsonObject &aJson) override;
    using TDatabaseItem::ReadFromDatabase;
    // Reads through the actions object; raises "Błędnie zainicjowany obiekt <class>" without one.
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    // Always raises: reading a row goes through the actions' CopyFromDatabase.
    [[nodiscard]] bool ReadFromDatabase(TClientDataSet *ADS);

protected:
    TAutoDatabaseItem() = default;
    void AfterCreate(const TCreateArgs &aArgs) override;
    // Each kind's array gets one slot per attributed property of that kind that is not pmWrite
    // (inherited ones included); a pmWrite property's slot is the entity's own to add.
    void InitPropertyArrays() override;
    void WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const override;

private:
    bool FWizardAsWindow = false;
};
