#include "core/objects/ItemTraits.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/MetaClass.h"
#include "platform/seam/Seam.h"

#include <QHash>

namespace {

using TTraitsByClass = QHash<QString, TItemTraits>;

TSeam<TTraitsByClass> &ItemTraitsSeam()
{
    static TSeam<TTraitsByClass> seam;
    return seam;
}

} // namespace

void RegisterItemTraits(const QString &aClassName, const TItemTraits &aTraits)
{
    TTraitsByClass traits = ItemTraitsSeam().Get();
    traits.insert(aClassName, aTraits);
    ItemTraitsSeam().Set(std::move(traits));
}

std::optional<TItemTraits> FindItemTraits(const TDatabaseItem &aItem)
{
    const TTraitsByClass traits = ItemTraitsSeam().Get();
    if (traits.isEmpty())
        return std::nullopt;
    for (const TMetaClass *cls = &aItem.ClassType(); cls; cls = cls->ClassParent())
        if (const auto found = traits.constFind(cls->ClassName()); found != traits.constEnd())
            return *found;
    return std::nullopt;
}
