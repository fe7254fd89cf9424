#pragma once

#include "core/objects/Filter.h"

#include <QString>

#include <memory>

// A filter-tree entry as the server lists one: caption, filter text, group, ID and whether it is
// the entry chosen at first.
inline std::unique_ptr<TFilter> FilterEntry(const char *aCaption, const char *aFilter, int aGroup, int aId,
                                            bool aDefault = false)
{
    auto entry = std::make_unique<TFilter>();
    entry->Caption = QString::fromUtf8(aCaption);
    entry->Filter = QString::fromUtf8(aFilter);
    entry->Group = aGroup;
    entry->Id = aId;
    entry->IsDefault = aDefault;
    return entry;
}
