#include "core/lpc/LPCPaginationCountParameters.h"

#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/users/UserSettings.h"
#include "platform/exceptions/Exceptions.h"

int TLPCPaginationCountParameters::PaginationElementsCount() const
{
    return ReadPaginationCount();
}

void TLPCPaginationCountParameters::SetPaginationElementsCount(int aValue)
{
    WritePaginationCount(aValue);
}

bool TLPCPaginationCountParameters::FiltersCount() const
{
    return ReadFiltersDefault();
}

void TLPCPaginationCountParameters::SetFiltersCount(bool aValue)
{
    WriteFiltersDefault(aValue);
}

std::unique_ptr<TLPCPaginationCountParameters> CreatePaginationCountParameters()
{
    auto set = std::make_unique<TLPCPaginationCountParameters>();
    try {
        LoadLPCParameters(*set);
    } catch (const Exception &) {
        // Nothing of the set is read from its document: the page size still comes from the file.
    }
    return set;
}
