#include "core/config/AppDBParameters.h"

namespace {

const TPropertyAttributes AppDBParamsAttributes[] = {
    {"MaxDate", 0, DatabasePropertyType(diptDateTime), DatabaseFieldName("MaxDate")},
    {"MaxCalendarDate", 1, DatabasePropertyType(diptDateTime), DatabaseFieldName("MaxCalendarDate")},
};

}  // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TAppDBParams, TAutoDatabaseItem, "AppDBParameters", AppDBParamsAttributes)

void TAppDBParams::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBAppDBParams>(this));
}
