#pragma once

#include "core/lpc/BaseLPCParameters.h"

#include <memory>

// Parameter set 228: the page size of paged lists and whether filter lists count their records.
// Both belong to the user and the workstation, so they live in the user's own settings file
// ([PAGINATION] and [FILTERS], key DefaultCount), never in the set's document; every write goes
// to the file at once.
class TLPCPaginationCountParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 228;

    QString ClassName() const override { return QStringLiteral("TLPCPaginationCountParameters"); }
    int ParamID() const override { return ID; }

    // Rows per page; 20 when the file has no value. 0 asks for all rows on one page.
    int PaginationElementsCount() const;
    void SetPaginationElementsCount(int aValue);
    // Whether filter lists show the number of matching records beside each entry; False by default.
    bool FiltersCount() const;
    void SetFiltersCount(bool aValue);
};

// The set, loaded through the parameter store when the server has it. The properties do not come
// from the document, so a set that cannot be loaded is returned all the same.
std::unique_ptr<TLPCPaginationCountParameters> CreatePaginationCountParameters();
