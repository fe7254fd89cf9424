#include "core/objects/ItemScreens.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/MetaClass.h"
#include "platform/seam/Seam.h"

#include <QHash>

namespace {

using TScreensByClass = QHash<QString, TItemScreens>;

TSeam<TScreensByClass> &ItemScreensSeam()
{
    static TSeam<TScreensByClass> seam;
    return seam;
}

} // namespace

void RegisterItemScreens(const QString &aClassName, TItemScreens aScreens)
{
    TScreensByClass screens = ItemScreensSeam().Get();
    if (aScreens)
        screens.insert(aClassName, std::move(aScreens));
    else
        screens.remove(aClassName);
    ItemScreensSeam().Set(std::move(screens));
}

TItemScreens FindItemScreens(const TDatabaseItem &aItem)
{
    const TScreensByClass screens = ItemScreensSeam().Get();
    if (screens.isEmpty())
        return {};
    for (const TMetaClass *cls = &aItem.ClassType(); cls; cls = cls->ClassParent())
        if (const auto found = screens.constFind(cls->ClassName()); found != screens.constEnd())
            return *found;
    return {};
}
