/*
 * Ties a reduction's values to their data set columns through the attribute table and gives each
 * object its arrays and database actions. The table covers the mapped values, while
 * InitPropertyArrays makes room for the two that have no column. Deleting directly is refused.
 */
#include "residents/model/PersonReduction.h"

#include "residents/model/DBClassesPersonReduction.h"

namespace {

// CardOrder and MifareSymbol have no column of their own: the reading sets them.
const TPropertyAttributes PersonReductionAttributes[] = {
    {"Driver_ID", TPersonReduction::intDriver_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("Driver_ID", true)},
    {"Reduction_ID", TPersonReduction::intReduction_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("FarePriceReduction_ID")},
    {"ValidFrom", TPersonReduction::dtValidFrom, DatabasePropertyType(diptDateTime), DatabaseFieldName("ValidFrom")},
    {"ValidTo", TPersonReduction::dtValidTo, DatabasePropertyType(diptDateTime), DatabaseFieldName("ValidTo")},
    {"RedValidFrom", TPersonReduction::dtRedValidFrom, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("RedValidFrom")},
    {"RedValidTo", TPersonReduction::dtRedValidTo, DatabasePropertyType(diptDateTime), DatabaseFieldName("RedValidTo")},
    {"Description", TPersonReduction::strDescription, DatabasePropertyType(diptString),
     DatabaseFieldName("Description")},
    {"ReductionName", TPersonReduction::strReductionName, DatabasePropertyType(diptString),
     DatabaseFieldName("ReductionName")},
    {"GroupName", TPersonReduction::strGroupName, DatabasePropertyType(diptString), DatabaseFieldName("GroupName")},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TPersonReduction, TAutoDatabaseItem, "PersonReduction", PersonReductionAttributes)

void TPersonReduction::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    // Only creation with an owner takes over the owner's data module; other kinds keep what the
    // base class set up.
    if (aArgs.Kind == TCreateKind::Owner && aArgs.Owner)
        SetdmMain(aArgs.Owner->dmMain());
}

// The lengths come from the enums. Only two integers are mapped, but intCardOrder has index 2 and
// needs intCount = 3; likewise three strings are mapped and strMifareSymbol, index 3, needs
// strCount = 4.
void TPersonReduction::InitPropertyArrays()
{
    // The attributes size the arrays without the two unmapped values; the full lengths are the
    // server's index order.
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SetStringLength(strDescription, 500);
}

void TPersonReduction::CreateDBActions()
{
    // The item owns its actions object, which gets a pointer back to the item.
    SetDBActions(std::make_unique<TDBPersonReduction>(this));
}

bool TPersonReduction::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}
