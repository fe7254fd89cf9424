/*
 * Keeps one table of item traits by class name, filled at registration and searched by an item's
 * class, with no result for unregistered ones.
 */
#include "core/objects/ItemTraits.h"

#include "core/objects/ClassNameTable.h"

namespace {

TClassNameTable<TItemTraits> &ItemTraitsSeam()
{
    static TClassNameTable<TItemTraits> seam;
    return seam;
}

} // namespace

void RegisterItemTraits(const QString &aClassName, const TItemTraits &aTraits)
{
    SetClassNameEntry(ItemTraitsSeam(), aClassName, aTraits);
}

std::optional<TItemTraits> FindItemTraits(const TDatabaseItem &aItem)
{
    return FindClassNameEntry(ItemTraitsSeam(), aItem);
}
