/*
 * Gives the least company record its property arrays and neutral answers to lookups, reads and
 * writes, which a derived class overrides to reach a server.
 */
#include "core/objects/CompanyBase.h"

IMPLEMENT_PERSISTENT_CLASS(TCompanyBase, TDatabaseItem, "Companies")

void TCompanyBase::InitPropertyArrays()
{
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptString, strCount);
}

QString TCompanyBase::LookupCompanyName(int, TdmMain *)
{
    return {};
}

int TCompanyBase::LookupProvinceId(int, const QString &, TdmMain *)
{
    return 0;
}

int TCompanyBase::LookupIdFromCompanyCode(const QString &, TdmMain *, int)
{
    return 0;
}

bool TCompanyBase::ReadFromDatabase(int)
{
    return false;
}

bool TCompanyBase::WriteToDatabase()
{
    return false;
}
