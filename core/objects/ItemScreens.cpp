/*
 * Keeps two tables, one of screen functions by class name and one of notice functions by name.
 * Registration writes them, and the find and show functions read them, with an empty function or a
 * plain message as the fallback.
 */
#include "core/objects/ItemScreens.h"

#include "core/objects/ClassNameTable.h"
#include "core/util/UserMessages.h"

namespace {

TClassNameTable<TItemScreens> &ItemScreensSeam()
{
    static TClassNameTable<TItemScreens> seam;
    return seam;
}

TClassNameTable<TItemNotice> &ItemNoticesSeam()
{
    static TClassNameTable<TItemNotice> seam;
    return seam;
}

} // namespace

void RegisterItemScreens(const QString &aClassName, TItemScreens aScreens)
{
    // Emptiness is tested before the call, because the function is moved into it and could not be
    // relied on afterwards.
    const bool remove = !aScreens;
    SetClassNameEntry(ItemScreensSeam(), aClassName, std::move(aScreens), remove);
}

TItemScreens FindItemScreens(const TDatabaseItem &aItem)
{
    return FindClassNameEntry(ItemScreensSeam(), aItem).value_or(TItemScreens());
}

void RegisterItemNotice(const QString &aName, TItemNotice aNotice)
{
    const bool remove = !aNotice;
    SetClassNameEntry(ItemNoticesSeam(), aName, std::move(aNotice), remove);
}

void ShowItemNotice(const QString &aName, const QString &aText)
{
    if (const TItemNotice notice = ItemNoticesSeam().Get().value(aName))
        notice(aText);
    else
        UserMessages().ShowInformation(aText);
}
