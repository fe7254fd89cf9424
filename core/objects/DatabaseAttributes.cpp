/*
 * Flattens the attribute tables along a class's ancestry into one list of pointers into those
 * tables.
 */
#include "core/objects/DatabaseAttributes.h"

std::vector<const TPropertyAttributes *> ClassProperties(const TMetaClass &aClass)
{
    std::vector<const TMetaClass *> chain;
    for (const TMetaClass *meta = &aClass; meta; meta = meta->ClassParent())
        chain.push_back(meta);
    std::vector<const TPropertyAttributes *> result;
    // The chain runs from class to root, so walking it backwards puts ancestors first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const TAttributeTable *table = (*it)->Attributes())
            for (std::size_t i = 0; i < table->Count; ++i)
                result.push_back(&table->Items[i]);
    return result;
}
