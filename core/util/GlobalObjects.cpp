/*
 * Keeps one process-wide vector of records and finds them by a linear search on both texts.
 * Readers get a const reference to it, and changes go through the functions here, with no locking.
 */
#include "core/util/GlobalObjects.h"

namespace {

TGlobalDatabaseItemList &Registry()
{
    // Built on the first call, so it exists even when another static initialiser asks for it.
    static TGlobalDatabaseItemList registry;
    return registry;
}

} // namespace

const TGlobalDatabaseItemList &GlobalDatabaseItemList()
{
    return Registry();
}

void SetGlobalDatabaseItem(const QString &ALocalization, const QString &AClassName, int AID)
{
    int index = -1;
    if (FindGlobalDatabaseItem(ALocalization, AClassName, index))
        Registry()[static_cast<std::size_t>(index)].ID = AID;
    else
        AddGlobalDatabaseItem(ALocalization, AClassName, AID);
}

bool FindGlobalDatabaseItem(const QString &ALocalization, const QString &AClassName, int &AIndex)
{
    const TGlobalDatabaseItemList &registry = Registry();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        if (registry[i].Localization == ALocalization && registry[i].ClassName == AClassName) {
            // Set on a hit only; a miss leaves AIndex as it was.
            AIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void AddGlobalDatabaseItem(const QString &ALocalization, const QString &AClassName, int AID)
{
    // Does not look for an equal pair first; of duplicates the search reaches only the earliest.
    Registry().push_back(TGlobalDatabaseItemRec{ALocalization, AClassName, AID});
}

void ClearGlobalDatabaseItems()
{
    Registry().clear();
}
