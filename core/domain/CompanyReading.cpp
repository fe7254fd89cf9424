/*
 * Reads one company by id through the shared object reader.
 */
#include "core/domain/CompanyReading.h"

#include "core/domain/ObjectReading.h"
#include "core/objects/Companies.h"

bool ReadCompanyFromServer(TCustomCompany &aCompany, int aId)
{
    return ReadObjectFromServer(aCompany, aId);
}
