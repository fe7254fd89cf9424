#include "core/objects/ItemScreens.h"

#include "core/objects/ClassNameTable.h"

namespace {

TClassNameTable<TItemScreens> &ItemScreensSeam()
{
    static TClassNameTable<TItemScreens> seam;
    return seam;
}

} // namespace

void RegisterItemScreens(const QString &aClassName, TItemScreens aScreens)
{
    const bool remove = !aScreens;
    SetClassNameEntry(ItemScreensSeam(), aClassName, std::move(aScreens), remove);
}

TItemScreens FindItemScreens(const TDatabaseItem &aItem)
{
    return FindClassNameEntry(ItemScreensSeam(), aItem).value_or(TItemScreens());
}
