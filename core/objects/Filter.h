#pragma once

#include "core/objects/FilterList.h"

#include <QString>

#include <memory>

// One named entry of a list's filter tree. Entries of one Group are alternatives (OR); groups
// are combined with AND. Data objects fill filter lists; the list frames show them.
class TFilter
{
public:
    TFilter();
    ~TFilter();
    TFilter(const TFilter &) = delete;
    TFilter &operator=(const TFilter &) = delete;

    QString Caption;
    // The expression in the client data set's filter syntax ("GetBlock=1 and DriverType_ID=60");
    // empty for an entry that only groups children.
    QString Filter;
    int Id = -1;
    int Group = 0;
    bool IsDefault = false;
    int Tag = 0;
    int Tag1 = 0;
    int Tag2 = 0;

    TFilterList &Children() const { return *FChildren; }

    // Caption and Filter empty, Id -1, Group 0, IsDefault false, Children emptied; tags kept.
    void Clear();
    // Copies Id, Caption, Filter, Group, IsDefault and a deep copy of Children (not the tags).
    void Assign(const TFilter *Source);

private:
    std::unique_ptr<TFilterList> FChildren;
};
