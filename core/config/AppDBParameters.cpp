/*
 * Describes the date-limits record to the persistence layer: the attribute table ties each date
 * property to its database column, and CreateDBActions gives the record its database actions.
 */
#include "core/config/AppDBParameters.h"

namespace {

const TPropertyAttributes AppDBParamsAttributes[] = {
    {"MaxDate", TAppDBParams::dtMaxDate, DatabasePropertyType(diptDateTime), DatabaseFieldName("MaxDate")},
    {"MaxCalendarDate", TAppDBParams::dtMaxCalendarDate, DatabasePropertyType(diptDateTime),
     DatabaseFieldName("MaxCalendarDate")},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TAppDBParams, TAutoDatabaseItem, "AppDBParameters", AppDBParamsAttributes)

void TAppDBParams::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBAppDBParams>(this));
}
